/*
 * Connects a slider widget to a persisted float in both directions. Awake gives the widget the
 * saved range, OnEnable shows the saved value, and UpdateValue sends later moves back to the save
 * value.
 */
#include "Tollan/Modules/SaveValueSystem/SaveValueSlider.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Tollan::Modules::SaveValueSystem {

ENGINE_REGISTER_COMPONENT(SaveValueSlider)

void SaveValueSlider::Awake() {
    TlSlider::Awake();
    auto* saved = saveValueFloat.Get();
    if (!saved) {
        Engine::Log::Error("SaveValueSlider on \"{}\": saveValueFloat is not set; moves are not stored",
                           GetGameObject().Path());
        return;
    }
    if (auto* s = slider.Get()) {
        // The widget clamps its value into a new range and announces it; that must not overwrite the
        // stored value before the slider has even shown it.
        _applyingRange = true;
        s->SetMinValue(saved->MinValue());
        s->SetMaxValue(saved->MaxValue());
        _applyingRange = false;
    }
}

void SaveValueSlider::OnEnable() {
    auto* saved = saveValueFloat.Get();
    auto* s = slider.Get();
    if (!saved) {
        // Without a save value the component behaves as its base slider.
        TlSlider::OnEnable();
        return;
    }
    if (s) s->SetValue(saved->CurrentValue());
    // With a widget present this also sets the save value again, which raises its change event and
    // marks it changed.
    UpdateValue(saved->CurrentValue());
}

void SaveValueSlider::UpdateValue(float newValue) {
    TlSlider::UpdateValue(newValue);
    // The base class has already handled the new value; only storing is skipped.
    if (_applyingRange) return;
    auto* saved = saveValueFloat.Get();
    auto* s = slider.Get();
    // Stores what the widget holds, not the argument.
    if (saved && s) saved->SetValue(s->Value());
}

std::vector<std::string> SaveValueSlider::Validate() const {
    auto errors = TlSlider::Validate();
    if (!saveValueFloat.Get()) errors.push_back("saveValueFloat is not set");
    return errors;
}

} // namespace Tollan::Modules::SaveValueSystem
