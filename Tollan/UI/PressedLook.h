#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/PointerEvents.h"

#include <vector>

namespace Tollan::UI {

// The pressed look of a sliced button: while a finger holds an interactable control on this object the
// image shows pressedSprite (the same button sunk by `sink` pixels, its lip gone) and the children (label,
// icon) sink with it; the release, the finger sliding off, or the control going away restores both.
class PressedLook : public Engine::Component,
                    public Engine::UI::IPointerDownHandler,
                    public Engine::UI::IPointerUpHandler,
                    public Engine::UI::IPointerExitHandler {
    ENGINE_OBJECT(PressedLook)
public:
    // Unset: the image on this object.
    Engine::Ref<Engine::UI::Image> image;
    Engine::Ref<Engine::UI::Sprite> pressedSprite;
    float sink = 4.0f;

    static void DeclareFields(Engine::FieldList<PressedLook>& f) {
        f("image", &PressedLook::image)("pressedSprite", &PressedLook::pressedSprite)("sink",
                                                                                      &PressedLook::sink);
    }

    void Awake() override;
    void OnDisable() override { Release(); }

    void OnPointerDown(Engine::UI::PointerEventData& eventData) override;
    void OnPointerUp(Engine::UI::PointerEventData& eventData) override { Release(); }
    // A finger sliding off lets the button up, as lifting it would.
    void OnPointerExit(Engine::UI::PointerEventData& eventData) override { Release(); }

    bool IsPressed() const { return _pressed; }

private:
    void Release();

    Engine::Ref<Engine::UI::Sprite> _restingSprite;
    std::vector<Engine::Ref<Engine::GameObject>> _sunk;
    bool _pressed = false;
};

} // namespace Tollan::UI
