/*
 * Follows the game state and logs the start, win and loss of a level. Enabling registers the
 * component as a GameStateEvent listener and disabling removes it. InGame stores the current
 * level, and Win and Lose read that stored pointer for the name.
 */
#include "Tollan/Modules/AnalyticsSystem/AnalyticsManager.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"
#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"

namespace Tollan::Modules::AnalyticsSystem {

using Core::GameState;

ENGINE_REGISTER_COMPONENT(AnalyticsManager)

void AnalyticsManager::OnEnable() {
    Core::GameStateEvent::AddListener(this);
}
void AnalyticsManager::OnDisable() {
    Core::GameStateEvent::RemoveListener(this);
}

void AnalyticsManager::OnGameStateChanged(GameState newState, GameState) {
    // A win or loss without a recorded start (a debug key, a scene that skipped InGame) reports no name.
    auto levelName = [this] { return _currentLevel ? std::string_view(_currentLevel->LevelName()) : std::string_view(); };
    switch (newState) {
    case GameState::InGame:
        // Stored whatever debugMode says, so CurrentLevel() is kept up to date with the log lines
        // switched off. Win and Lose then name this level even if the LevelsManager has moved on.
        _currentLevel = LevelsSystem::LevelsManager::Instance().GetCurrentLevel();
        if (debugMode) Engine::Log::Info("Track <color=White>Start</color> Game Progression {}", levelName());
        break;
    case GameState::Win:
        if (debugMode) Engine::Log::Info("Track <color=White>Win</color> Game Progression {}", levelName());
        break;
    case GameState::Lose:
        if (debugMode) Engine::Log::Info("Track <color=White>Lose</color> Game Progression {}", levelName());
        break;
    default:
        break;
    }
}

} // namespace Tollan::Modules::AnalyticsSystem
