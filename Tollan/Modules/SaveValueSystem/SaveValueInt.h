/*
 * Supplies the range and the storage steps for a 32-bit integer, while TypedSaveValue keeps the
 * current value, the change event and the dirty flag. Both storage steps must use the same key, or
 * a saved value would not be found at the next load.
 */
#pragma once
#include "Tollan/Modules/SaveValueSystem/BaseSaveValue.h"

#include <cstdint>

namespace Tollan::Modules::SaveValueSystem {

// A whole number in [min, max], stored under "SaveItemKeyInt" + itemID.
class SaveValueInt : public TypedSaveValue<std::int32_t> {
    ENGINE_OBJECT(SaveValueInt)
public:
    static constexpr const char* KeyPrefix = "SaveItemKeyInt";

    std::int32_t min = 0;
    std::int32_t max = 10;
    // Used when nothing is stored yet, and clamped like any other value: 15 in the range 0 to 10
    // starts as 10.
    std::int32_t startValue = 5;

    static void DeclareFields(Engine::FieldList<SaveValueInt>& f) {
        f.Base<BaseSaveValue>()("min", &SaveValueInt::min)("max", &SaveValueInt::max)(
            "startValue", &SaveValueInt::startValue);
    }

    std::vector<std::string> Validate() const override;

protected:
    std::string GetStoreKey() const override { return KeyPrefix + itemID; }
    std::int32_t Clamp(std::int32_t value) const override;
    std::int32_t LoadStored() const override {
        return Engine::Storage::SaveStore::LoadInt(GetStoreKey(), startValue);
    }
    void Store(std::int32_t value) const override {
        Engine::Storage::SaveStore::SaveInt(GetStoreKey(), value);
    }
};

} // namespace Tollan::Modules::SaveValueSystem
