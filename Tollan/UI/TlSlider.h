#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Selectable.h"

#include <string>

namespace Tollan::UI {

// Shows a slider's value as a whole percentage of its maximum ("40%") in an optional label. The
// minimum plays no part: a slider from 0.5 to 1 standing at 0.5 shows "50%".
class TlSlider : public Engine::Component {
    ENGINE_OBJECT(TlSlider)
public:
    Engine::Ref<Engine::UI::Slider> slider;
    Engine::Ref<Engine::UI::Text> currentValueText;

    static void DeclareFields(Engine::FieldList<TlSlider>& f) {
        f("slider", &TlSlider::slider)("currentValueText", &TlSlider::currentValueText);
    }

    void OnFieldsLoaded() override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Called by the slider's change notification.
    virtual void UpdateValue(float newValue);

    // "40%" for 0.4 of a maximum of 1; "0%" when the maximum is 0.
    static std::string PercentText(float value, float maxValue);

    std::vector<std::string> Validate() const override;

private:
    void OnSliderChanged(float value) { UpdateValue(value); }
    Engine::Ref<Engine::UI::Slider> _bound;
};

} // namespace Tollan::UI
