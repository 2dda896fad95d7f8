#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Tollan/Core/ISave.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Modules/SaveValueSystem/BaseSaveValue.h"

#include <vector>

namespace Tollan::Modules::SaveValueSystem {

// Loads every save value at boot and writes the changed ones at each framework save.
class SaveValueManager : public Engine::Component, public Core::ISetup, public Core::ISave {
    ENGINE_OBJECT(SaveValueManager)
public:
    std::vector<Engine::Ref<BaseSaveValue>> saveValues;

    static void DeclareFields(Engine::FieldList<SaveValueManager>& f) {
        f("saveValues", &SaveValueManager::saveValues);
    }

    void Setup(Core::TollanManager& tollanManager) override;
    void Save() override;
    std::vector<std::string> Validate() const override;
};

} // namespace Tollan::Modules::SaveValueSystem
