#include "Tollan/UI/ButtonAnimation.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Tween/Tween.h"

namespace Tollan::UI {

ENGINE_REGISTER_COMPONENT(ButtonAnimation)

namespace Tw = Engine::Tween;

void ButtonAnimation::OnPointerEnter(Engine::UI::PointerEventData&) {
    _tween.Kill();
    _tween =
        Tw::ScaleTo(GetTransform(), Engine::Vector3(1.1f), 0.2f).SetEase(Tw::Ease::OutBack).SetUpdate(true);
}

void ButtonAnimation::OnPointerExit(Engine::UI::PointerEventData&) {
    // A finger sliding off lets the button up, as lifting it would.
    SetPressed(false);
    _tween.Kill();
    _tween =
        Tw::ScaleTo(GetTransform(), Engine::Vector3(1.0f), 0.2f).SetEase(Tw::Ease::InBack).SetUpdate(true);
}

void ButtonAnimation::OnPointerDown(Engine::UI::PointerEventData&) {
    SetPressed(true);
}

void ButtonAnimation::OnPointerUp(Engine::UI::PointerEventData&) {
    SetPressed(false);
}

void ButtonAnimation::OnPointerClick(Engine::UI::PointerEventData&) {
    _tween.Kill(true);
    _tween = Tw::PunchScale(GetTransform(), Engine::Vector3(0.1f), 0.2f, 10, 1.0f).SetUpdate(true);
}

void ButtonAnimation::OnDisable() {
    _tween.Kill();
    SetPressed(false);
}

void ButtonAnimation::SetPressed(bool pressed) {
    if (pressed == _pressed) return;
    _pressed = pressed;
    if (pressedSprite) {
        if (auto* image = GetComponent<Engine::UI::Image>()) {
            if (pressed) {
                _restSprite = image->GetSprite();
                image->SetSprite(pressedSprite.Get());
            } else {
                image->SetSprite(_restSprite.Get());
            }
        }
    }
    if (sinkDistance == 0.0f) return;
    const float dy = pressed ? -sinkDistance : sinkDistance;
    for (const auto& child : GetGameObject().Children())
        if (auto* rect = child->GetRectTransform())
            rect->SetAnchoredPosition(rect->AnchoredPosition() + Engine::Vector2(0.0f, dy));
}

} // namespace Tollan::UI
