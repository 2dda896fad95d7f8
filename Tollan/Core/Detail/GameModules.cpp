/*
 * Forwards each call to the one manager that handles it and returns nothing to the caller. The
 * manager is looked up through Instance() on every call, so no pointer is kept here that could
 * outlive a module.
 */
#include "Tollan/Core/Detail/GameModules.h"

#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include <string>

namespace Tollan::Core::Detail::GameModules {

using namespace Tollan::Modules;

void ResetAllScores() {
    ScoreSystem::ScoreManager::Instance().ResetAllScores();
}
void ResetCurrentGameAmount() {
    WalletSystem::WalletsManager::Instance().ResetCurrentGameAmount();
}
void StartCurrentLevel() {
    LevelsSystem::LevelsManager::Instance().StartCurrentLevel();
}
void WinCurrentLevel(int stars) {
    LevelsSystem::LevelsManager::Instance().WinCurrentLevel(stars);
}
void LoseCurrentLevel() {
    LevelsSystem::LevelsManager::Instance().LoseCurrentLevel();
}
void EndCurrentLevel() {
    LevelsSystem::LevelsManager::Instance().EndCurrentLevel();
}
// The view is copied into an owning string, so it needs no terminating null and its buffer need
// not outlive the call.
void TryPlaySound(std::string_view soundName) {
    SoundSystem::SoundManager::Instance().TryPlay(std::string(soundName));
}
void NextPalette() {
    ColorSystem::ColorManager::Instance().NextPalette();
}

} // namespace Tollan::Core::Detail::GameModules
