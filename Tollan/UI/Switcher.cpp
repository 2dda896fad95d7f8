/*
 * Turns taps and drags into an on/off value and slides a handle to match. Both inputs end in
 * SetValue, which stores the value through SetIsOn, where the event is raised, and then lets
 * UpdateUI place or tween the handle. Awake must have measured the widgets first, since UpdateUI
 * relies on the offset computed there.
 */
#include "Tollan/UI/Switcher.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Tween/Tween.h"

#include <cmath>

namespace Tollan::UI {

ENGINE_REGISTER_COMPONENT(Switcher)

void Switcher::SetIsOn(bool value) {
    if (_isOn == value) return;
    _isOn = value;
    OnValueChanged.Invoke(value);
}

void Switcher::Awake() {
    if (auto* c = container.Get())
        _containerWidth = c->Rect().Size().x;
    else
        Engine::Log::Error("Switcher on \"{}\": container is not set", GetGameObject().Path());
    if (auto* h = handle.Get())
        _handleWidth = h->Rect().Size().x;
    else
        Engine::Log::Error("Switcher on \"{}\": handle is not set", GetGameObject().Path());
    // A container 200 wide, a handle 60 wide and an offset of 20 give 100 - 30 - 20 = 50: x is 50
    // when on, -50 when off.
    _handlePos = _containerWidth * 0.5f - _handleWidth * 0.5f - posOffSet;
}

void Switcher::OnEnable() {
    Setup(initValue);
}

void Switcher::Setup(bool value) {
    SetValue(value, true);
}

void Switcher::SetValue(bool newValue, bool force) {
    if (!force && newValue == _isOn) return;
    // A forced call with an unchanged value raises no event here, but the handle is still placed.
    SetIsOn(newValue);
    UpdateUI(force);
}

void Switcher::Toggle() {
    SetValue(!_isOn, false);
    if (clickSound) Modules::SoundSystem::SoundManager::Instance().Click();
}

void Switcher::UpdateUI(bool force) {
    Engine::UI::Image* h = handle.Get();
    if (!h) return;
    Engine::Color color = _isOn ? onColor : offColor;
    float x = _isOn ? _handlePos : -_handlePos;
    // A newer update replaces the running one, so two quick toggles never fight over the handle.
    _colorTween.Kill();
    _moveTween.Kill();
    Engine::RectTransform& rect = h->Rect();
    if (force) {
        h->SetColor(color);
        rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
        return;
    }
    _colorTween = Engine::Tween::ColorTo(*h, color, colorFadeDuration);
    _moveTween = Engine::Tween::AnchorPosXTo(rect, x, moveDuration).SetEase(moveEase);
}

void Switcher::OnPointerClick(Engine::UI::PointerEventData&) {
    Toggle();
}

void Switcher::OnDrag(Engine::UI::PointerEventData& e) {
    float d = e.pressPosition.x - e.position.x;
    // Dragging from x 100 to 220 gives d = -120, past the threshold of 100 for a width of 200, so
    // it switches on. Further events of the same drag stop at SetValue's equality check.
    if (std::fabs(d) > _containerWidth * 0.5f) SetValue(d <= 0.0f, false);
}

std::vector<std::string> Switcher::Validate() const {
    std::vector<std::string> errors;
    if (!container.Get()) errors.push_back("container is not set");
    if (!handle.Get()) errors.push_back("handle is not set");
    // Negating the range also catches NaN, which fails both comparisons.
    if (!(colorFadeDuration >= 0 && colorFadeDuration <= 1))
        errors.push_back("colorFadeDuration must be in [0, 1]");
    if (!(moveDuration >= 0 && moveDuration <= 1)) errors.push_back("moveDuration must be in [0, 1]");
    return errors;
}

} // namespace Tollan::UI
