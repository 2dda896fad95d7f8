/*
 * Sets up and saves the listed achievements and relays their completions. Setup hands each entry
 * this manager, which Achievement::Complete later calls back through OnAchievementCompleted. Empty
 * entries are logged at setup and passed over when saving.
 */
#include "Tollan/Modules/AchievementSystem/AchievementManager.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"

namespace Tollan::Modules::AchievementSystem {

ENGINE_REGISTER_COMPONENT(AchievementManager)

void AchievementManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<AchievementManager>::Set(this);
    for (size_t i = 0; i < allAchievements.size(); ++i) {
        if (Achievement* a = allAchievements[i].Get())
            a->Setup(*this);
        else
            Engine::Log::Error("AchievementManager: allAchievements[{}] is empty", i);
    }
}

void AchievementManager::Save() {
    for (auto& ref : allAchievements)
        if (Achievement* a = ref.Get()) a->Save();
}

void AchievementManager::OnAchievementCompleted(Achievement& achievement) {
    Engine::Log::Info("Complete " + achievement.AchievementName());
    // Complete has already marked the achievement achieved, so listeners see IsAchieved() return
    // true; its own OnAchieved is raised only after they return.
    OnAnyAchievementCompleted.Invoke(achievement);
}

std::vector<std::string> AchievementManager::Validate() const {
    std::vector<std::string> errors;
    for (size_t i = 0; i < allAchievements.size(); ++i)
        if (!allAchievements[i]) errors.push_back("allAchievements[" + std::to_string(i) + "] is empty");
    return errors;
}

} // namespace Tollan::Modules::AchievementSystem
