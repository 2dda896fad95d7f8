#pragma once
#include "Tollan/Modules/SaveValueSystem/SaveValueFloat.h"
#include "Tollan/UI/TlSlider.h"

namespace Tollan::Modules::SaveValueSystem {

// A slider bound to a persisted number: its range is the save value's, it shows the stored value each
// time it is enabled, and every move is stored at once (and marked for saving).
class SaveValueSlider : public Tollan::UI::TlSlider {
    ENGINE_OBJECT(SaveValueSlider)
public:
    // Group "Save Value".
    Engine::Ref<SaveValueFloat> saveValueFloat;

    static void DeclareFields(Engine::FieldList<SaveValueSlider>& f) {
        f.Base<Tollan::UI::TlSlider>()("saveValueFloat", &SaveValueSlider::saveValueFloat);
    }

    void Awake() override;
    void OnEnable() override;
    void UpdateValue(float newValue) override;

    std::vector<std::string> Validate() const override;

private:
    // Set while the slider takes the save value's range: a value the widget clamps then is not a move.
    bool _applyingRange = false;
};

} // namespace Tollan::Modules::SaveValueSystem
