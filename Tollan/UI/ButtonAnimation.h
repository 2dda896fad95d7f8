#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Tween/TweenHandle.h"
#include "Engine/UI/PointerEvents.h"

namespace Tollan::UI {

// A scale response for any control, on real time: grows to 1.1 when the pointer enters (out-back),
// punches by 0.1 on a tap and shrinks back to 1 when the pointer leaves (in-back). Each response
// replaces the one running: a tap first finishes a grow or shrink still under way, so the punch springs
// around the resting size; entering or leaving stops the running tween where it is and starts from there.
class ButtonAnimation : public Engine::Component,
                        public Engine::UI::IPointerEnterHandler,
                        public Engine::UI::IPointerExitHandler,
                        public Engine::UI::IPointerClickHandler {
    ENGINE_OBJECT(ButtonAnimation)
public:
    static void DeclareFields(Engine::FieldList<ButtonAnimation>&) {}

    void OnPointerEnter(Engine::UI::PointerEventData& eventData) override;
    void OnPointerExit(Engine::UI::PointerEventData& eventData) override;
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    Engine::Tween::TweenHandle _tween;
};

} // namespace Tollan::UI
