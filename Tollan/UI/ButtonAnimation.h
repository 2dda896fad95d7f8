#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Tween/TweenHandle.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/PointerEvents.h"

namespace Tollan::UI {

// A scale response for any control, on real time: grows to 1.1 when the pointer enters (out-back),
// punches by 0.1 on a tap and shrinks back to 1 when the pointer leaves (in-back). Each response
// replaces the one running: a tap first finishes a grow or shrink still under way, so the punch springs
// around the resting size; entering or leaving stops the running tween where it is and starts from there.
// While a finger holds it down the button can show its pressed art: the image on this object takes
// pressedSprite and the children (the label, an icon) sink by sinkDistance, as the face of the art does.
class ButtonAnimation : public Engine::Component,
                        public Engine::UI::IPointerEnterHandler,
                        public Engine::UI::IPointerExitHandler,
                        public Engine::UI::IPointerDownHandler,
                        public Engine::UI::IPointerUpHandler,
                        public Engine::UI::IPointerClickHandler {
    ENGINE_OBJECT(ButtonAnimation)
public:
    Engine::Ref<Engine::UI::Sprite> pressedSprite; // empty: the image keeps its sprite
    float sinkDistance = 0.0f;                     // canvas units the children move down while pressed

    static void DeclareFields(Engine::FieldList<ButtonAnimation>& f) {
        f("pressedSprite", &ButtonAnimation::pressedSprite)("sinkDistance", &ButtonAnimation::sinkDistance);
    }

    bool IsPressed() const { return _pressed; }

    void OnPointerEnter(Engine::UI::PointerEventData& eventData) override;
    void OnPointerExit(Engine::UI::PointerEventData& eventData) override;
    void OnPointerDown(Engine::UI::PointerEventData& eventData) override;
    void OnPointerUp(Engine::UI::PointerEventData& eventData) override;
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void SetPressed(bool pressed);

    Engine::Tween::TweenHandle _tween;
    bool _pressed = false;
    Engine::Ref<Engine::UI::Sprite> _restSprite;
};

} // namespace Tollan::UI
