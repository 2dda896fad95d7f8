/*
 * Keeps a percentage label in step with a slider. Awake finds the widget and subscribes to its
 * changes, which run through UpdateValue and PercentText into the label. OnEnable sends the
 * current value down the same path, so the label need not wait for a first change.
 */
#include "Tollan/UI/TlSlider.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

#include <cmath>

namespace Tollan::UI {

ENGINE_REGISTER_COMPONENT(TlSlider)

void TlSlider::OnFieldsLoaded() {
    if (!slider.Get()) slider = GetGameObject().GetComponent<Engine::UI::Slider>();
}

void TlSlider::Awake() {
    if (!slider.Get()) slider = GetGameObject().GetComponent<Engine::UI::Slider>();
    Engine::UI::Slider* s = slider.Get();
    if (!s) {
        Engine::Log::Error("TlSlider on \"{}\": no Slider widget is set or on the object",
                           GetGameObject().Path());
        return;
    }
    s->OnValueChanged().Subscribe(this, &TlSlider::OnSliderChanged);
    // Remembers the widget subscribed to, so OnDestroy unsubscribes from that one even if `slider`
    // has been changed since.
    _bound = s;
}

void TlSlider::OnEnable() {
    if (auto* s = slider.Get()) UpdateValue(s->Value());
}

void TlSlider::OnDestroy() {
    if (auto* s = _bound.Get()) s->OnValueChanged().Unsubscribe(this, &TlSlider::OnSliderChanged);
    _bound = nullptr;
}

std::string TlSlider::PercentText(float value, float maxValue) {
    float p = maxValue != 0.0f ? value / maxValue * 100.0f : 0.0f;
    // lround has no defined result for NaN or infinity, so such a ratio shows as 0%.
    if (!std::isfinite(p)) p = 0.0f;
    // The "0" format: no decimals, halves away from zero.
    return std::to_string(std::lround(p)) + "%";
}

void TlSlider::UpdateValue(float newValue) {
    auto* s = slider.Get();
    // Without a slider the maximum is passed as 0, which PercentText shows as 0%.
    if (auto* label = currentValueText.Get()) label->SetText(PercentText(newValue, s ? s->MaxValue() : 0.0f));
}

std::vector<std::string> TlSlider::Validate() const {
    if (!slider.Get() && !GetGameObject().GetComponent<Engine::UI::Slider>())
        return {"no Slider widget: set `slider` or add a Slider to the object"};
    return {};
}

} // namespace Tollan::UI
