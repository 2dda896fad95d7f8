/*
 * Logs a level's progress and keeps its best star count, read from the preferences at construction
 * and written when a win beats it.
 */
#include "Tollan/Modules/LevelsSystem/LevelData.h"
#include "Tollan/Modules/Shared/StoreKey.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Preferences.h"

namespace Tollan::Modules::LevelsSystem {

using Engine::Storage::Preferences;

LevelData::LevelData(std::string levelName, std::int32_t levelIndex)
    : _levelName(std::move(levelName)), _levelIndex(levelIndex) {
    // The key is built from the name, which is already set by the initialiser list; a level
    // without a stored entry starts at 0 stars.
    _levelStars = Preferences::GetInt(StarsKey(), 0);
    _levelPlayed = _levelStars > 0;
}

// These lines are written whatever the debug mode: they mark the player's progress in the log.
void LevelData::StartLevel() {
    Engine::Log::Info("Start Level {}", _levelName);
}
void LevelData::LoseLevel() {
    Engine::Log::Info("Lose Level {}", _levelName);
}
void LevelData::EndLevel() {
    Engine::Log::Info("End Level {}", _levelName);
}

void LevelData::WinLevel(std::int32_t stars) {
    Engine::Log::Info("Win Level {}", _levelName);
    // With 2 stars stored, a win with 1 or 2 is logged but not stored, while 3 is.
    if (_levelStars >= stars) return;
    _levelStars = stars;
    Preferences::SetInt(Modules::StoreKey(StarsKeyPrefix, _levelName), _levelStars);
}

} // namespace Tollan::Modules::LevelsSystem
