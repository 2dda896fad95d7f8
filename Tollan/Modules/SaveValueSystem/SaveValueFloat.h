/*
 * Supplies the range and the storage steps for a float, while TypedSaveValue decides when they
 * run. Values from the store and from callers pass through the same Clamp before listeners see
 * them.
 */
#pragma once
#include "Tollan/Modules/SaveValueSystem/BaseSaveValue.h"

namespace Tollan::Modules::SaveValueSystem {

// A number in [minValue, maxValue] (a volume), stored under "SaveItemKeyFloat" + itemID.
class SaveValueFloat : public TypedSaveValue<float> {
    ENGINE_OBJECT(SaveValueFloat)
public:
    static constexpr const char* KeyPrefix = "SaveItemKeyFloat";

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float initValue = 1.0f;

    static void DeclareFields(Engine::FieldList<SaveValueFloat>& f) {
        f.Base<BaseSaveValue>()("minValue", &SaveValueFloat::minValue)("maxValue", &SaveValueFloat::maxValue)(
            "initValue", &SaveValueFloat::initValue);
    }

    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }

    std::vector<std::string> Validate() const override;

protected:
    std::string GetStoreKey() const override { return KeyPrefix + itemID; }
    float Clamp(float value) const override;
    // Returns the raw value; Setup clamps it afterwards. With a maximum of 1, a stored 1.5 becomes
    // 1 in memory, and the store keeps 1.5 until a SetValue is followed by a Save.
    float LoadStored() const override {
        return Engine::Storage::SaveStore::LoadFloat(GetStoreKey(), initValue);
    }
    void Store(float value) const override { Engine::Storage::SaveStore::SaveFloat(GetStoreKey(), value); }
};

} // namespace Tollan::Modules::SaveValueSystem
