#pragma once
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/UI/Switcher.h"

namespace Tollan::Modules::SaveValueSystem {

// A switch bound to a persisted flag: it always opens on the stored value (never initValue), writes
// every change through the save value (marking it for saving), and follows changes made elsewhere while
// it is enabled, with animation.
class SaveValueSwitcher : public Tollan::UI::Switcher {
    ENGINE_OBJECT(SaveValueSwitcher)
public:
    // Group "Save Value".
    Engine::Ref<SaveValueBool> saveValueBool;

    static void DeclareFields(Engine::FieldList<SaveValueSwitcher>& f) {
        f.Base<Tollan::UI::Switcher>()("saveValueBool", &SaveValueSwitcher::saveValueBool);
    }

    void OnEnable() override;
    void OnDisable() override;
    void Setup(bool value) override;
    void SetValue(bool newValue, bool force) override;

    std::vector<std::string> Validate() const override;

private:
    void OnSaveValueChanged(bool value);
    Engine::Ref<SaveValueBool> _subscribed;
};

} // namespace Tollan::Modules::SaveValueSystem
