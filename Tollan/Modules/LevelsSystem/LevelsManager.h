#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Tollan/Core/ISave.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/LevelsSystem/LevelData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tollan::Modules::LevelsSystem {

// The player's progress through the numbered levels: which level is next, how far they came in total
// (never wraps), and each level's stars. Records the starts, losses, restarts and wins of the game manager.
class LevelsManager : public Engine::Component, public Core::ISetup, public Core::ISave {
    ENGINE_OBJECT(LevelsManager)
public:
    static constexpr const char* CurrentLevelKey = "CurrentLevelKey";
    static constexpr const char* CurrentContinuesLevelKey = "CurrentContinuesLevelKey";
    // The highest level number kept (far beyond any play; the stored numbers stop here instead of
    // overflowing).
    static constexpr std::int32_t MaxLevelNumber = 1'000'000'000;

    std::string mainSceneName = "Game";
    std::string levelPrefix = "Level ";
    std::int32_t levelsCount = 100;
    bool endless = false;
    bool useOneScene = true;

    static void DeclareFields(Engine::FieldList<LevelsManager>& f) {
        f("mainSceneName", &LevelsManager::mainSceneName)("levelPrefix", &LevelsManager::levelPrefix)(
            "levelsCount", &LevelsManager::levelsCount)("endless", &LevelsManager::endless)(
            "useOneScene", &LevelsManager::useOneScene);
    }

    static LevelsManager& Instance() { return Core::ModuleInstance<LevelsManager>::Get("LevelsManager"); }

    Engine::Event<std::int32_t> OnCurrentLevelIndexChanged;
    Engine::Event<std::int32_t> OnCurrentContinuesLevelIndexChanged;

    void Setup(Core::TollanManager& tollanManager) override;
    void Save() override;

    std::int32_t CurrentLevelIndex() const { return _currentLevelIndex; }
    std::int32_t CurrentContinuesLevelIndex() const { return _currentContinuesLevelIndex; }
    bool Endless() const { return endless; }
    bool UseOneScene() const { return useOneScene; }
    const std::string& MainSceneName() const { return mainSceneName; }

    // The level list, entry i being level i + 1; empty in endless mode.
    const std::vector<std::shared_ptr<LevelData>>& GetAllLevels() const { return _allLevels; }
    // The level that counts as current: the picked one when set, else the list entry of CurrentLevelIndex
    // (clamped into the list). In endless mode a new object on every call. With an empty list (levelsCount
    // below 1) there is no current level: InvalidOperationError naming the problem.
    std::shared_ptr<LevelData> GetCurrentLevel() const;

    // A level picked in the levels menu: played instead of the current one, without moving the indices.
    void OpenCustomLevel(const std::shared_ptr<LevelData>& customLevel);
    // Loads the main scene (one-scene mode) or the scene named after the current level. `useSlider` is
    // accepted for interface bindings and has no effect.
    void OpenCurrentLevel(bool useSlider);

    void StartCurrentLevel();
    void LoseCurrentLevel();
    void EndCurrentLevel();
    void WinCurrentLevel(std::int32_t stars);

    bool HasCustomLevelToOpen() const { return _hasCustomLevelToOpen; }

private:
    void SetCurrentLevelIndex(std::int32_t value);
    void SetCurrentContinuesLevelIndex(std::int32_t value);
    std::string LevelNameOf(std::int32_t number) const { return levelPrefix + std::to_string(number); }
    // False, with an error line, when there is no level to act on.
    bool HasLevels(const char* operation) const;

    std::int32_t _currentLevelIndex = 1;
    std::int32_t _currentContinuesLevelIndex = 1;
    std::vector<std::shared_ptr<LevelData>> _allLevels;
    bool _hasCustomLevelToOpen = false;
    std::shared_ptr<LevelData> _customLevelToOpen;
};

} // namespace Tollan::Modules::LevelsSystem
