/*
 * Keeps a switch and a persisted flag in step. A change made here goes to the flag first, and the
 * flag's event updates the switch; a change made elsewhere arrives through the same event while
 * the switch is enabled.
 */
#include "Tollan/Modules/SaveValueSystem/SaveValueSwitcher.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Tollan::Modules::SaveValueSystem {

ENGINE_REGISTER_COMPONENT(SaveValueSwitcher)

void SaveValueSwitcher::OnEnable() {
    if (auto* value = saveValueBool.Get()) {
        value->OnValueChanged.Subscribe(this, &SaveValueSwitcher::OnSaveValueChanged);
        // Remembers the flag actually subscribed to, so OnDisable detaches from it even if
        // saveValueBool has been reassigned.
        _subscribed = value;
    } else {
        Engine::Log::Error(
            "SaveValueSwitcher on \"{}\": saveValueBool is not set; it works as a plain switch",
            GetGameObject().Path());
    }
    Switcher::OnEnable();
}

void SaveValueSwitcher::OnDisable() {
    if (auto* value = _subscribed.Get())
        value->OnValueChanged.Unsubscribe(this, &SaveValueSwitcher::OnSaveValueChanged);
    _subscribed = nullptr;
}

void SaveValueSwitcher::Setup(bool value) {
    if (auto* saved = saveValueBool.Get())
        SetValue(saved->CurrentValue(), true);
    else
        Switcher::Setup(value);
}

void SaveValueSwitcher::OnSaveValueChanged(bool) {
    // Sets the state directly, since SetValue would write to the flag and raise this event again.
    if (auto* saved = saveValueBool.Get()) SetIsOn(saved->CurrentValue());
    UpdateUI(false);
}

void SaveValueSwitcher::SetValue(bool newValue, bool force) {
    if (!force && newValue == _isOn) return;
    // Runs OnSaveValueChanged at once while subscribed.
    if (auto* saved = saveValueBool.Get()) saved->SetValue(newValue);
    // Needed when no subscription is active or no flag is set; otherwise it repeats what the
    // handler did.
    SetIsOn(newValue);
    UpdateUI(force);
}

std::vector<std::string> SaveValueSwitcher::Validate() const {
    auto errors = Switcher::Validate();
    if (!saveValueBool.Get()) errors.push_back("saveValueBool is not set");
    return errors;
}

} // namespace Tollan::Modules::SaveValueSystem
