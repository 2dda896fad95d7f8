/*
 * Scales a control in response to pointer events. The handlers share one tween handle, and each
 * kills the tween in it before storing its own, so two scale tweens started here do not compete.
 */
#include "Tollan/UI/ButtonAnimation.h"
#include "Engine/Content/RegisterType.h"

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
    _tween.Kill();
    _tween =
        Tw::ScaleTo(GetTransform(), Engine::Vector3(1.0f), 0.2f).SetEase(Tw::Ease::InBack).SetUpdate(true);
}

void ButtonAnimation::OnPointerClick(Engine::UI::PointerEventData&) {
    _tween.Kill(true);
    _tween = Tw::PunchScale(GetTransform(), Engine::Vector3(0.1f), 0.2f, 10, 1.0f).SetUpdate(true);
}

void ButtonAnimation::OnDisable() {
    // Without this the tween could go on scaling the object after the component is disabled.
    _tween.Kill();
}

} // namespace Tollan::UI
