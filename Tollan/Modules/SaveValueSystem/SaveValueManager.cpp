/*
 * Passes the framework's setup and save calls on to the listed save values, in list order. Each
 * value decides for itself whether it needs writing.
 */
#include "Tollan/Modules/SaveValueSystem/SaveValueManager.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"

namespace Tollan::Modules::SaveValueSystem {

ENGINE_REGISTER_COMPONENT(SaveValueManager)

void SaveValueManager::Setup(Core::TollanManager&) {
    for (size_t i = 0; i < saveValues.size(); ++i) {
        // An empty slot is reported and skipped, so the settings after it still load.
        if (auto* value = saveValues[i].Get())
            value->Setup();
        else
            Engine::Log::Error("SaveValueManager: saveValues[{}] is empty; that setting is not loaded", i);
    }
}

void SaveValueManager::Save() {
    // Empty slots are passed over silently here, as Setup has already logged them.
    for (auto& ref : saveValues)
        if (auto* value = ref.Get()) value->Save();
}

std::vector<std::string> SaveValueManager::Validate() const {
    std::vector<std::string> errors;
    for (size_t i = 0; i < saveValues.size(); ++i)
        if (!saveValues[i]) errors.push_back("saveValues[" + std::to_string(i) + "] is empty");
    return errors;
}

} // namespace Tollan::Modules::SaveValueSystem
