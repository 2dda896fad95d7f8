/*
 * Sinks the button on pointer down and undoes that in Release. Pointer up, pointer exit and
 * disabling may all call Release for one press, so _pressed lets the first through and stops the
 * rest; otherwise the children would be raised more than once.
 */
#include "Tollan/UI/PressedLook.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/UI/Selectable.h"

namespace Tollan::UI {

ENGINE_REGISTER_COMPONENT(PressedLook)

void PressedLook::Awake() {
    if (!image) image = GetComponent<Engine::UI::Image>();
}

void PressedLook::OnPointerDown(Engine::UI::PointerEventData&) {
    if (_pressed) return;
    // A control that cannot be used does not sink.
    if (auto* control = GetComponent<Engine::UI::Selectable>(); control && !control->IsInteractable()) return;
    _pressed = true;
    if (auto* picture = image.Get()) {
        // Read at each press, so a sprite changed between presses is the one restored.
        _restingSprite = picture->GetSprite();
        if (auto* pressed = pressedSprite.Get()) picture->SetSprite(pressed);
    }
    _sunk.clear();
    for (auto& child : GetGameObject().Children())
        if (auto* rect = child->GetRectTransform()) {
            rect->SetAnchoredPosition(rect->AnchoredPosition() - Engine::Vector2(0.0f, sink));
            // Listing the moved children keeps Release from raising one that was added during the
            // press.
            _sunk.emplace_back(child.get());
        }
}

void PressedLook::Release() {
    if (!_pressed) return;
    _pressed = false;
    if (auto* picture = image.Get(); picture && pressedSprite) picture->SetSprite(_restingSprite.Get());
    for (auto& child : _sunk)
        if (auto* o = child.Get())
            if (auto* rect = o->GetRectTransform())
                rect->SetAnchoredPosition(rect->AnchoredPosition() + Engine::Vector2(0.0f, sink));
    _sunk.clear();
}

} // namespace Tollan::UI
