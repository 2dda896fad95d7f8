/*
 * Supplies the boolean load and store steps that TypedSaveValue calls from Setup and Save. Both
 * build the same key, so changing itemID leaves the value stored under the old key unread.
 */
#pragma once
#include "Tollan/Modules/SaveValueSystem/BaseSaveValue.h"

namespace Tollan::Modules::SaveValueSystem {

// An on/off setting, stored under "SaveItemKeyBool" + itemID.
class SaveValueBool : public TypedSaveValue<bool> {
    ENGINE_OBJECT(SaveValueBool)
public:
    static constexpr const char* KeyPrefix = "SaveItemKeyBool";

    bool initValue = true;

    static void DeclareFields(Engine::FieldList<SaveValueBool>& f) {
        f.Base<BaseSaveValue>()("initValue", &SaveValueBool::initValue);
    }

    // Goes through SetValue, so listeners hear it and the next Save writes it.
    void Toggle() { SetValue(!_currentValue); }

protected:
    std::string GetStoreKey() const override { return KeyPrefix + itemID; }
    bool LoadStored() const override {
        return Engine::Storage::SaveStore::LoadBool(GetStoreKey(), initValue);
    }
    void Store(bool value) const override { Engine::Storage::SaveStore::SaveBool(GetStoreKey(), value); }
};

} // namespace Tollan::Modules::SaveValueSystem
