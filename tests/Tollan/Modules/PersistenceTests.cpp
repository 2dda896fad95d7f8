// The modules' persisted state survives a restart on a real save file: a framework save at focus loss,
// the runtime closed, a new runtime on the same data folder.
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/AchievementSystem/AchievementManager.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueManager.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include <unistd.h>

namespace ModuleTests {
namespace {

using namespace Tollan::Modules;

// One run of the game's persisting modules with the same designer assets each time.
struct GameRun {
    // The assets are made before the boot because the build function hands them to the modules.
    // Both runs must use the same IDs, or the second would not find what the first one stored.
    explicit GameRun(const std::filesystem::path& dir) : world(dir) {
        sound = world.MakeAsset<SaveValueSystem::SaveValueBool>("Sound");
        sound->itemID = "Sound";
        score = world.MakeAsset<ScoreSystem::ScoreData>("Main");
        score->scoreID = "Main";
        money = world.MakeAsset<WalletSystem::Wallet>("Money");
        money->walletID = "Money";
        jump = world.MakeAsset<AchievementSystem::JumpAchievement>("Jump");
        jump->achievementName = "Jumper";
        // The two AddJump calls in the test are just enough to earn it.
        jump->jumpCount = 2;
        std::vector<Engine::Ref<ColorSystem::ColorPalette>> palettes;
        // With three palettes one step from the first lands on index 1; a single palette would
        // leave nowhere to go.
        for (int i = 0; i < 3; ++i)
            palettes.emplace_back(world.MakeAsset<ColorSystem::ColorPalette>("P" + std::to_string(i)));

        world.BootWith([&](Engine::GameObject& root) {
            ModuleWorld::AddModule<SaveValueSystem::SaveValueManager>(root, "SaveValues")->saveValues = {
                sound};
            levels = ModuleWorld::AddModule<LevelsSystem::LevelsManager>(root, "Levels");
            auto* scores = ModuleWorld::AddModule<ScoreSystem::ScoreManager>(root, "Scores");
            scores->mainScore = score;
            scores->scores = {score};
            auto* wallets = ModuleWorld::AddModule<WalletSystem::WalletsManager>(root, "Wallets");
            wallets->money = money;
            wallets->wallets = {money};
            ModuleWorld::AddModule<AchievementSystem::AchievementManager>(root, "Achievements")
                ->allAchievements = {jump};
            colors = ModuleWorld::AddModule<ColorSystem::ColorManager>(root, "Colors");
            colors->palettes = palettes;
        });
        world.Frames(1);
    }

    // Declared first, so it is destroyed last. The raw pointers below own nothing: assets belong
    // to the content database, modules to their scene objects.
    ModuleWorld world;
    SaveValueSystem::SaveValueBool* sound;
    ScoreSystem::ScoreData* score;
    WalletSystem::Wallet* money;
    AchievementSystem::JumpAchievement* jump;
    LevelsSystem::LevelsManager* levels = nullptr;
    ColorSystem::ColorManager* colors = nullptr;
};

TEST(PersistenceTest, ASavedRunComesBackAfterARestart) {
    const auto dir = std::filesystem::temp_directory_path() / ("tollan-modules-" + std::to_string(getpid()));
    // Clears what an earlier run may have left, since the values expected below assume that the
    // first run is a fresh install.
    std::filesystem::remove_all(dir);
    {
        // The scope closes this runtime before the second one opens the same save file.
        GameRun first(dir);
        first.sound->Toggle();
        first.score->Add(30);
        first.money->Add(5);
        first.levels->WinCurrentLevel(1);
        first.colors->NextPalette();
        first.jump->AddJump();
        first.jump->AddJump();
        first.world.LoseFocus(); // the framework saves every module, then the runtime commits
        first.world.Frames(1);
    }
    {
        GameRun second(dir);
        // The value is true on a fresh install, so false can only come from the stored toggle.
        EXPECT_FALSE(second.sound->CurrentValue());
        EXPECT_EQ(second.score->BestScore(), 30);
        // The best score of 30 is kept, while the current score belongs to one run and starts at 0
        // again. The wallet likewise keeps its total but not the amount earned in the run.
        EXPECT_EQ(second.score->CurrentScore(), 0);
        EXPECT_EQ(second.money->CurrentAmount(), 15);
        EXPECT_EQ(second.money->CurrentGameAmount(), 0);
        // Winning the first level moves the current level to 2, while its star is found at list
        // position 0: level indexes count from 1, the list from 0.
        EXPECT_EQ(second.levels->CurrentLevelIndex(), 2);
        EXPECT_EQ(second.levels->CurrentContinuesLevelIndex(), 2);
        EXPECT_EQ(second.levels->GetAllLevels()[0]->LevelStars(), 1);
        EXPECT_EQ(second.colors->CurrentPaletteIndex(), 1);
        EXPECT_TRUE(second.jump->IsAchieved());
        // The achieved state comes back, the two jumps that led to it do not.
        EXPECT_EQ(second.jump->JumpedCount(), 0);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace ModuleTests
