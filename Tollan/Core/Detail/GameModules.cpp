#include "Tollan/Core/Detail/GameModules.h"

#include "Engine/Core/Object.h"

#include <string>

// Modules are being written alongside; each call compiles against the module once its header exists.
#if __has_include("Tollan/Modules/ScoreSystem/ScoreManager.h")
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#define TOLLAN_HAS_SCORES 1
#endif
#if __has_include("Tollan/Modules/WalletSystem/WalletsManager.h")
#include "Tollan/Modules/WalletSystem/WalletsManager.h"
#define TOLLAN_HAS_WALLETS 1
#endif
#if __has_include("Tollan/Modules/LevelsSystem/LevelsManager.h")
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#define TOLLAN_HAS_LEVELS 1
#endif
#if __has_include("Tollan/Modules/SoundSystem/SoundManager.h")
#include "Tollan/Modules/SoundSystem/SoundManager.h"
#define TOLLAN_HAS_SOUND 1
#endif
#if __has_include("Tollan/Modules/ColorSystem/ColorManager.h")
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#define TOLLAN_HAS_COLORS 1
#endif

namespace Tollan::Core::Detail::GameModules {

namespace {
[[noreturn, maybe_unused]] void Missing(const char* module) {
    throw Engine::MissingReferenceError(std::string("The framework module ") + module +
                                        " is not set up: add it under the bootstrap object");
}
} // namespace

void ResetAllScores() {
#ifdef TOLLAN_HAS_SCORES
    Modules::ScoreSystem::ScoreManager::Instance().ResetAllScores();
#else
    Missing("ScoreManager");
#endif
}

void ResetCurrentGameAmount() {
#ifdef TOLLAN_HAS_WALLETS
    Modules::WalletSystem::WalletsManager::Instance().ResetCurrentGameAmount();
#else
    Missing("WalletsManager");
#endif
}

void StartCurrentLevel() {
#ifdef TOLLAN_HAS_LEVELS
    Modules::LevelsSystem::LevelsManager::Instance().StartCurrentLevel();
#else
    Missing("LevelsManager");
#endif
}

void WinCurrentLevel(int stars) {
#ifdef TOLLAN_HAS_LEVELS
    Modules::LevelsSystem::LevelsManager::Instance().WinCurrentLevel(stars);
#else
    (void)stars;
    Missing("LevelsManager");
#endif
}

void LoseCurrentLevel() {
#ifdef TOLLAN_HAS_LEVELS
    Modules::LevelsSystem::LevelsManager::Instance().LoseCurrentLevel();
#else
    Missing("LevelsManager");
#endif
}

void EndCurrentLevel() {
#ifdef TOLLAN_HAS_LEVELS
    Modules::LevelsSystem::LevelsManager::Instance().EndCurrentLevel();
#else
    Missing("LevelsManager");
#endif
}

void TryPlaySound(std::string_view soundName) {
#ifdef TOLLAN_HAS_SOUND
    Modules::SoundSystem::SoundManager::Instance().TryPlay(std::string(soundName));
#else
    (void)soundName;
    Missing("SoundManager");
#endif
}

void NextPalette() {
#ifdef TOLLAN_HAS_COLORS
    Modules::ColorSystem::ColorManager::Instance().NextPalette();
#else
    Missing("ColorManager");
#endif
}

} // namespace Tollan::Core::Detail::GameModules
