/*
 * Tracks which level is played, as a level number that wraps at the end of the list and a running
 * number that keeps counting. Setup repairs the stored numbers and builds the list; Open loads the
 * scene, Start, Lose, End and Win report to the current level, and Win alone moves the numbers on.
 * A custom level may stand in for the listed one until the attempt is lost, ended or won. Endless
 * mode has no list and makes a level object on demand.
 */
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/SaveStore.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"

#include <algorithm>

namespace Tollan::Modules::LevelsSystem {

using Engine::Storage::SaveStore;

ENGINE_REGISTER_COMPONENT(LevelsManager)

namespace {
// The number after `value`, staying at the bound rather than overflowing.
std::int32_t Next(std::int32_t value) {
    return value < LevelsManager::MaxLevelNumber ? value + 1 : LevelsManager::MaxLevelNumber;
}
} // namespace

void LevelsManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<LevelsManager>::Set(this);

    std::int32_t stored = SaveStore::LoadInt(CurrentLevelKey, 1);
    std::int32_t storedContinues = SaveStore::LoadInt(CurrentContinuesLevelKey, 1);
    // Stored numbers are the save file's word, not the program's: past the bound a win would overflow.
    if (stored > MaxLevelNumber) {
        Engine::Log::Warning("LevelsManager: the stored level number {} ({}) is above {}; {} is used", stored,
                             CurrentLevelKey, MaxLevelNumber, MaxLevelNumber);
        stored = MaxLevelNumber;
    }
    if (storedContinues > MaxLevelNumber) {
        Engine::Log::Warning("LevelsManager: the stored running level number {} ({}) is above {}; {} is used",
                             storedContinues, CurrentContinuesLevelKey, MaxLevelNumber, MaxLevelNumber);
        storedContinues = MaxLevelNumber;
    }

    // A stored number outside the list (the count was lowered, or the save is damaged) moves to the
    // nearest level, so that everything reading CurrentLevelIndex (the level content of one-scene mode)
    // sees a real level and the next win goes on by the wrap rule.
    std::int32_t lowest = 1;
    // In endless mode there is no upper limit but the bound, so the stored number serves as its
    // own. A stored -3 would then put the upper end below 1, which std::clamp does not allow; the
    // max below raises it to 1.
    std::int32_t highest = (endless || levelsCount < 1) ? stored : levelsCount;
    // With 10 levels a stored 14 becomes 10, and the next win wraps to 1.
    std::int32_t level = std::clamp(stored, lowest, std::max(lowest, highest));
    if (level != stored)
        Engine::Log::Warning("LevelsManager: the stored level number {} ({}) is outside 1 to {}; level {} is "
                             "played instead",
                             stored, CurrentLevelKey,
                             endless ? std::string("any") : std::to_string(levelsCount), level);
    if (storedContinues < 1) {
        Engine::Log::Warning("LevelsManager: the stored running level number {} ({}) is below 1; it restarts "
                             "at {}",
                             storedContinues, CurrentContinuesLevelKey, level);
        // The running number restarts from the repaired level rather than from 1, so it does not
        // fall behind it.
        storedContinues = level;
    }
    // Going through the setters tells listeners about the loaded numbers when they differ from the
    // present ones.
    SetCurrentLevelIndex(level);
    SetCurrentContinuesLevelIndex(storedContinues);

    _allLevels.clear();
    _hasCustomLevelToOpen = false;
    _customLevelToOpen.reset();
    // The list stays empty here; GetCurrentLevel builds the level from its number instead.
    if (endless) return;
    if (levelsCount < 1) {
        Engine::Log::Error(
            "LevelsManager: levelsCount is {}; at least one level is needed outside endless mode",
            levelsCount);
        return;
    }
    _allLevels.reserve(static_cast<size_t>(levelsCount));
    for (std::int32_t i = 0; i < levelsCount; ++i)
        _allLevels.push_back(std::make_shared<LevelData>(LevelNameOf(i + 1), i + 1));
}

void LevelsManager::Save() {
    SaveStore::SaveInt(CurrentContinuesLevelKey, _currentContinuesLevelIndex);
    SaveStore::SaveInt(CurrentLevelKey, _currentLevelIndex);
}

// In endless mode each call returns a new object that reads its stars again, so two results must
// not be compared by pointer.
std::shared_ptr<LevelData> LevelsManager::GetCurrentLevel() const {
    if (endless) return std::make_shared<LevelData>(LevelNameOf(_currentLevelIndex), _currentLevelIndex);
    if (_hasCustomLevelToOpen && _customLevelToOpen) return _customLevelToOpen;
    if (_allLevels.empty())
        throw Engine::InvalidOperationError(
            fmt::format("LevelsManager: there is no current level: the level list is empty (levelsCount {})",
                        levelsCount));
    auto last = static_cast<std::int32_t>(_allLevels.size()) - 1;
    // Level numbers start at 1 and list positions at 0, so level 7 is entry 6.
    return _allLevels[static_cast<size_t>(std::clamp(_currentLevelIndex - 1, 0, last))];
}

bool LevelsManager::HasLevels(const char* operation) const {
    if (endless || !_allLevels.empty()) return true;
    Engine::Log::Error("LevelsManager.{}: the level list is empty (levelsCount {}); nothing was recorded",
                       operation, levelsCount);
    return false;
}

void LevelsManager::OpenCustomLevel(const std::shared_ptr<LevelData>& customLevel) {
    if (endless) return;
    // Cleared before the comparison below, so that GetCurrentLevel returns the listed level and
    // not the previous custom one. Passing the listed level itself, or null, counts as normal
    // play, and a win then advances.
    _hasCustomLevelToOpen = false;
    _customLevelToOpen.reset();
    if (customLevel && (_allLevels.empty() || customLevel != GetCurrentLevel())) {
        _customLevelToOpen = customLevel;
        _hasCustomLevelToOpen = true;
    }
    OpenCurrentLevel(false);
}

void LevelsManager::OpenCurrentLevel(bool) {
    // In one-scene mode the level object is not looked up, so an empty list does not throw here.
    SceneLoaderSystem::SceneLoader::Instance().LoadScene(useOneScene ? mainSceneName
                                                                     : GetCurrentLevel()->LevelName());
}

void LevelsManager::StartCurrentLevel() {
    if (HasLevels("StartCurrentLevel")) GetCurrentLevel()->StartLevel();
}

void LevelsManager::LoseCurrentLevel() {
    // Reported before the custom level is dropped, since afterwards GetCurrentLevel would return
    // the listed level.
    if (HasLevels("LoseCurrentLevel")) GetCurrentLevel()->LoseLevel();
    _hasCustomLevelToOpen = false;
    _customLevelToOpen.reset();
}

void LevelsManager::EndCurrentLevel() {
    if (HasLevels("EndCurrentLevel")) GetCurrentLevel()->EndLevel();
    _hasCustomLevelToOpen = false;
    _customLevelToOpen.reset();
}

void LevelsManager::WinCurrentLevel(std::int32_t stars) {
    // Endless mode keeps no result: the stars are ignored and both numbers go up by one until they
    // reach the bound.
    if (endless) {
        SetCurrentLevelIndex(Next(_currentLevelIndex));
        SetCurrentContinuesLevelIndex(Next(_currentContinuesLevelIndex));
        return;
    }
    if (!HasLevels("WinCurrentLevel")) return;
    // The stars are recorded before the index moves, otherwise they would go to the next level.
    GetCurrentLevel()->WinLevel(stars);
    // Winning a custom level leaves both numbers where they were, so the player's place in the
    // list is kept.
    if (!_hasCustomLevelToOpen) {
        std::int32_t next = _currentLevelIndex + 1;
        // With 10 levels, winning level 10 gives 11 and wraps to 1. With a single level the index
        // stays 1 and only the running number changes.
        if (next > levelsCount) next = 1;
        // Listeners to this change still see the old running number, which is updated in the next
        // step.
        SetCurrentLevelIndex(next);
        SetCurrentContinuesLevelIndex(Next(_currentContinuesLevelIndex));
    }
    _hasCustomLevelToOpen = false;
    _customLevelToOpen.reset();
}

void LevelsManager::SetCurrentLevelIndex(std::int32_t value) {
    if (_currentLevelIndex == value) return;
    // Stored before the event is raised, so a listener that reads the index back gets the new
    // value.
    _currentLevelIndex = value;
    OnCurrentLevelIndexChanged.Invoke(value);
}

void LevelsManager::SetCurrentContinuesLevelIndex(std::int32_t value) {
    if (_currentContinuesLevelIndex == value) return;
    _currentContinuesLevelIndex = value;
    OnCurrentContinuesLevelIndexChanged.Invoke(value);
}

} // namespace Tollan::Modules::LevelsSystem
