/*
 * Checks which level the analytics log names for the start, win and loss of a game. Boot stores
 * level 4 and creates the levels and analytics modules; the tests then send game states and read
 * the captured log. The level reported is the one analytics remembers, not the current one in
 * LevelsManager.
 */
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Modules/AnalyticsSystem/AnalyticsManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"

#include "Engine/Storage/SaveStore.h"

namespace ModuleTests {
namespace {

using Tollan::Core::GameState;
using Tollan::Core::GameStateEvent;
using Tollan::Modules::AnalyticsSystem::AnalyticsManager;
using Tollan::Modules::LevelsSystem::LevelsManager;

class AnalyticsTest : public ::testing::Test {
protected:
    ModuleWorld world;
    Engine::LogCapture log;
    AnalyticsManager* analytics = nullptr;
    LevelsManager* levels = nullptr;

    void Boot(bool debugMode) {
        // Must come before the boot, where LevelsManager picks up its stored level.
        Engine::Storage::SaveStore::SaveInt("CurrentLevelKey", 4);
        world.BootWith([&](Engine::GameObject& root) {
            levels = ModuleWorld::AddModule<LevelsManager>(root, "Levels");
            analytics = ModuleWorld::AddModule<AnalyticsManager>(root, "Analytics");
            analytics->debugMode = debugMode;
        });
    }
};

TEST_F(AnalyticsTest, WinAndLossNameTheLevelRememberedAtTheStart) {
    Boot(true);
    GameStateEvent::Trigger(GameState::PreGame, false);
    GameStateEvent::Trigger(GameState::InGame, false);
    levels->WinCurrentLevel(1); // the game manager moves the level on before it broadcasts the win
    GameStateEvent::Trigger(GameState::Win, false);
    EXPECT_EQ(levels->CurrentLevelIndex(), 5);
    EXPECT_TRUE(log.Contains("Track <color=White>Start</color> Game Progression Level 4"));
    EXPECT_TRUE(log.Contains("Track <color=White>Win</color> Game Progression Level 4"));

    log.Clear();
    // The levels module is at 5 by now, yet the loss below is still logged for level 4.
    GameStateEvent::Trigger(GameState::PreGame, false); // a reloaded scene keeps the remembered level
    EXPECT_TRUE(log.Texts().empty());
    GameStateEvent::Trigger(GameState::Lose, false);
    EXPECT_TRUE(log.Contains("Track <color=White>Lose</color> Game Progression Level 4"));
}

TEST_F(AnalyticsTest, ItsOwnSwitchSilencesItWhateverTheFrameworkDebugMode) {
    Boot(false);
    GameStateEvent::Trigger(GameState::InGame, false);
    GameStateEvent::Trigger(GameState::Lose, false);
    EXPECT_FALSE(log.ContainsSubstring("Track "));
    // Only the log is silenced: the level is remembered even with debugMode off, and here without
    // a PreGame state.
    EXPECT_EQ(analytics->CurrentLevel()->LevelName(), "Level 4");
}

} // namespace
} // namespace ModuleTests
