/*
 * Checks which level a levels manager considers current, how wins move its progress, and how
 * stars, picked levels and endless mode behave. Progress is two numbers: the current index, which
 * wraps inside the level list, and the continues index, which keeps counting past the end of the
 * list up to a fixed bound. Both are read from SaveStore at boot, so tests store them first, and
 * they are checked there again after Save. Stars take another path: a level writes them to
 * Preferences as soon as a win improves them. A picked level stands in for the current one until
 * it is won or lost, and leaves both numbers alone.
 */
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"

#include "Engine/Storage/Preferences.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Canvas.h"

namespace ModuleTests {
namespace {

using namespace Tollan::Modules::LevelsSystem;
using Engine::Storage::Preferences;
using Engine::Storage::SaveStore;

class LevelsTest : public ::testing::Test {
protected:
    // The builder passed to BootWith fills the levels pointer and applies configure while the
    // modules are being added, so settings such as levelsCount or endless are in place before the
    // manager is used.
    LevelsManager& Boot(std::function<void(LevelsManager&)> configure = {}) {
        LevelsManager* levels = nullptr;
        world.BootWith([&](Engine::GameObject& root) {
            // The scene loader opens picked levels; it covers the screen with a fade group.
            auto* loader =
                ModuleWorld::AddModule<Tollan::Modules::SceneLoaderSystem::SceneLoader>(root, "Loader");
            loader->fadeGroup = Engine::GameObject::Create("Cover", loader->GetGameObject(), true)
                                    ->AddComponent<Engine::UI::CanvasGroup>();
            levels = ModuleWorld::AddModule<LevelsManager>(root, "Levels");
            if (configure) configure(*levels);
        });
        return *levels;
    }

    ModuleWorld world;
    Engine::LogCapture log;
};

TEST_F(LevelsTest, FirstRunStartsAtLevelOneWithNoStars) {
    auto& levels = Boot();
    EXPECT_EQ(levels.CurrentLevelIndex(), 1);
    EXPECT_EQ(levels.CurrentContinuesLevelIndex(), 1);
    // No configure is passed here, so this pins the default count of 100. Level numbers start at 1
    // while positions in the list start at 0.
    ASSERT_EQ(levels.GetAllLevels().size(), 100u);
    auto current = levels.GetCurrentLevel();
    EXPECT_EQ(current->LevelName(), "Level 1");
    EXPECT_EQ(current->LevelIndex(), 1);
    EXPECT_EQ(current->LevelStars(), 0);
    EXPECT_FALSE(current->LevelPlayed());
}

// Stored indices, including numbers outside the list (the count was lowered or the save is damaged):
// those play the nearest level, and the next win moves on from there by the wrap rule.
TEST(LevelsWinTest, AWinAdvancesBothIndicesAndWrapsPastTheLastLevel) {
    // The fields after count are the expected results: the current level once booted, both numbers
    // after one win, and whether booting warns about a stored value.
    struct Case {
        int stored, storedContinues, count;
        int current, afterWin, continuesAfterWin;
        bool warns;
    };
    // Stored 150 of 100 plays level 100, wraps to 1 on the win, and the continues number still
    // goes from 150 to 151. Stored -7 is read as 1 for both numbers, so both become 2. In {3, 8,
    // 3} a continues number of 8 with only 3 levels is normal progress and gives no warning.
    const Case cases[] = {
        {1, 1, 100, 1, 2, 2, false}, {100, 100, 100, 100, 1, 101, false}, {150, 150, 100, 100, 1, 151, true},
        {0, 4, 100, 1, 2, 5, true},  {-7, -7, 5, 1, 2, 2, true},          {3, 8, 3, 3, 1, 9, false},
        // The running number never overflows: stored past the bound it is read as the bound, and stays.
        {3, 2147483647, 100, 3, 4, LevelsManager::MaxLevelNumber, true},
        {1, LevelsManager::MaxLevelNumber, 100, 1, 2, LevelsManager::MaxLevelNumber, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " of " << c.count);
        ModuleWorld local;
        Engine::LogCapture lines;
        // The key names are spelled out here, so changing them in the manager, which would lose
        // players' progress, makes this test fail.
        SaveStore::SaveInt("CurrentLevelKey", c.stored);
        SaveStore::SaveInt("CurrentContinuesLevelKey", c.storedContinues);
        auto& levels = local.Boot<LevelsManager>([&](LevelsManager& m) { m.levelsCount = c.count; });

        EXPECT_EQ(levels.CurrentLevelIndex(), c.current);
        EXPECT_EQ(levels.GetCurrentLevel()->LevelIndex(), c.current);
        // Checked before the win, so only warnings from booting and from reading the current level
        // count.
        EXPECT_EQ(!lines.Texts(Engine::LogSeverity::Warning).empty(), c.warns);

        levels.WinCurrentLevel(1);
        EXPECT_EQ(levels.CurrentLevelIndex(), c.afterWin);
        EXPECT_EQ(levels.CurrentContinuesLevelIndex(), c.continuesAfterWin);
        // The log must name the level that was won, not the one the win moved on to. "Level"
        // appears twice because the level's own name is "Level 1".
        EXPECT_TRUE(lines.Contains("Win Level Level " + std::to_string(c.current)));

        levels.Save();
        // The fallback 0 matches no expected value, so a key that was never written fails the
        // check.
        EXPECT_EQ(SaveStore::LoadInt("CurrentLevelKey", 0), c.afterWin);
        EXPECT_EQ(SaveStore::LoadInt("CurrentContinuesLevelKey", 0), c.continuesAfterWin);
    }
}

TEST_F(LevelsTest, StarsAreWrittenAtOnceOnlyWhenTheyGrow) {
    auto& levels = Boot([](LevelsManager& m) { m.levelsCount = 3; });
    auto first = levels.GetAllLevels()[0];
    // Wins the level directly, without the manager. The key is "Stars" followed by the level name,
    // hence "StarsLevel 1".
    first->WinLevel(1);
    EXPECT_EQ(Preferences::GetInt("StarsLevel 1", 0), 1);

    // An equal or smaller result writes nothing (the removed key stays away) but still logs the win.
    Preferences::DeleteKey("StarsLevel 1");
    log.Clear();
    // The level already holds 1 star, so results of 1 and 0 do not improve it. With the key
    // deleted beforehand, any write would bring it back and be noticed.
    first->WinLevel(1);
    first->WinLevel(0);
    EXPECT_FALSE(Preferences::HasKey("StarsLevel 1"));
    EXPECT_EQ(log.Count("Win Level Level 1"), 2);

    first->WinLevel(3);
    EXPECT_EQ(first->LevelStars(), 3);
    EXPECT_EQ(Preferences::GetInt("StarsLevel 1", 0), 3);
    // A level made later reads its stars from the store.
    EXPECT_EQ(LevelData("Level 1", 1).LevelStars(), 3);
    // Nothing but the stored stars can make this new object count as played; on a first run, with
    // 0 stars, the same call returns false.
    EXPECT_TRUE(LevelData("Level 1", 1).LevelPlayed());
}

TEST_F(LevelsTest, StartLoseAndEndLogTheCurrentLevelWhateverTheDebugMode) {
    auto& levels = Boot();
    levels.StartCurrentLevel();
    levels.LoseCurrentLevel();
    levels.EndCurrentLevel();
    EXPECT_TRUE(log.Contains("Start Level Level 1"));
    EXPECT_TRUE(log.Contains("Lose Level Level 1"));
    EXPECT_TRUE(log.Contains("End Level Level 1"));
    // Starting, losing and ending only log; a win is what moves the index.
    EXPECT_EQ(levels.CurrentLevelIndex(), 1);
}

TEST_F(LevelsTest, APickedLevelIsPlayedInsteadWithoutMovingTheIndices) {
    Engine::SceneManager::RegisterScene("Game", [](Engine::Scene&) {});
    auto& levels = Boot([](LevelsManager& m) { m.levelsCount = 10; });
    auto all = levels.GetAllLevels();

    // Position 0 is level 1, which is already current, so the call leaves no pick pending.
    levels.OpenCustomLevel(all[0]); // already current
    EXPECT_FALSE(levels.HasCustomLevelToOpen());

    levels.OpenCustomLevel(all[6]);
    EXPECT_TRUE(levels.HasCustomLevelToOpen());
    EXPECT_EQ(levels.GetCurrentLevel(), all[6]);
    EXPECT_TRUE(Tollan::Modules::SceneLoaderSystem::SceneLoader::Instance().IsTransitioning());

    // The win goes to the picked level 7, which receives the star. Both indices stay at 1, the
    // pick is used up, and level 1 is current again.
    levels.WinCurrentLevel(1);
    EXPECT_EQ(all[6]->LevelStars(), 1);
    EXPECT_EQ(levels.CurrentLevelIndex(), 1);
    EXPECT_EQ(levels.CurrentContinuesLevelIndex(), 1);
    EXPECT_FALSE(levels.HasCustomLevelToOpen());
    EXPECT_EQ(levels.GetCurrentLevel(), all[0]);

    // A loss or a restart also drops the pick.
    levels.OpenCustomLevel(all[3]);
    levels.LoseCurrentLevel();
    EXPECT_EQ(levels.GetCurrentLevel(), all[0]);
}

TEST_F(LevelsTest, EndlessModeCountsOnWithoutAListOrPicks) {
    // With a list of 3 levels, 250 would be pulled back to 3. Endless mode ignores levelsCount and
    // keeps the number.
    SaveStore::SaveInt("CurrentLevelKey", 250);
    auto& levels = Boot([](LevelsManager& m) {
        m.endless = true;
        m.levelsCount = 3;
    });
    EXPECT_TRUE(levels.GetAllLevels().empty());
    auto a = levels.GetCurrentLevel();
    auto b = levels.GetCurrentLevel();
    // Each call builds a new level object, so two results are never the same handle and have to be
    // compared by name.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->LevelName(), b->LevelName());
    EXPECT_EQ(a->LevelName(), "Level 250");

    levels.OpenCustomLevel(a);
    EXPECT_FALSE(levels.HasCustomLevelToOpen());
    // The index goes from 250 to 251 without wrapping, while the continues number, not stored
    // here, starts at 1 and becomes 2. The star from this win is not written to Preferences.
    levels.WinCurrentLevel(1);
    EXPECT_EQ(levels.CurrentLevelIndex(), 251);
    EXPECT_EQ(levels.CurrentContinuesLevelIndex(), 2);
    EXPECT_FALSE(Preferences::HasKey("StarsLevel 250"));
}

TEST_F(LevelsTest, WithoutLevelsTheOperationsReportInsteadOfCrashing) {
    auto& levels = Boot([](LevelsManager& m) { m.levelsCount = 0; });
    // Asking for the level itself throws because there is none to return. Start and win must
    // instead log an error, return normally and leave the index at 1.
    EXPECT_THROW(levels.GetCurrentLevel(), Engine::InvalidOperationError);
    levels.StartCurrentLevel();
    levels.WinCurrentLevel(1);
    EXPECT_EQ(levels.CurrentLevelIndex(), 1);
    EXPECT_TRUE(log.ContainsSubstring("levelsCount is 0"));
    EXPECT_FALSE(log.Texts(Engine::LogSeverity::Error).empty());
}

TEST_F(LevelsTest, AnotherPrefixNamesTheLevelsAndTheirStarsKeys) {
    // Both prefixes have stars stored for their second level, with different values, so reading 1
    // and not 3 proves that the key follows the configured prefix.
    Preferences::SetInt("StarsLevel 2", 3);
    Preferences::SetInt("StarsStage 2", 1);
    auto& levels = Boot([](LevelsManager& m) {
        // The number is appended directly, so the trailing space belongs to the prefix: "Stage "
        // and 2 give "Stage 2".
        m.levelPrefix = "Stage ";
        m.levelsCount = 2;
    });
    EXPECT_EQ(levels.GetAllLevels()[1]->LevelName(), "Stage 2");
    EXPECT_EQ(levels.GetAllLevels()[1]->LevelStars(), 1);
}

} // namespace
} // namespace ModuleTests
