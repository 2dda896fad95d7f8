// A won game, then a fresh process on the same data directory: progress, balance, best score and palette
// come back from the real save file.
#include "Tollan/Core/GameManager.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tollan::Core;
namespace Modules = Tollan::Modules;

namespace {

// The child sends this struct through a pipe as raw bytes and the parent reads it back with the
// same layout. Keep its fields plain values: a string or pointer member would hold an address that
// means nothing in the other process.
struct Progress {
    int level = 0, palette = 0, balance = 0, best = 0, stars = 0;
};

// Gives up silently after 600 frames, ten seconds of game time, so a boot that never reaches
// PreGame shows up only in the checks that follow. HasInstance is asked first because the manager
// may not exist yet in the early frames.
void BootToPreGame(Engine::Runtime& rt) {
    Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0));
    for (int i = 0; i < 600 && !(GameManager::HasInstance() && GameManager::Instance().CurrentState() == GameState::PreGame); ++i)
        rt.Frame(1.0f / 60.0f);
}

Progress Read() {
    Progress p;
    auto& levels = Modules::LevelsSystem::LevelsManager::Instance();
    p.level = levels.CurrentLevelIndex();
    p.palette = Modules::ColorSystem::ColorManager::Instance().CurrentPaletteIndex();
    p.balance = Modules::WalletSystem::WalletsManager::Instance().Money().CurrentAmount();
    p.best = Modules::ScoreSystem::ScoreManager::Instance().MainScore().BestScore();
    // Stars come from the first level in the list, not the current one, since after the win the
    // current level has moved on. An empty list reads as 0.
    p.stars = levels.GetAllLevels().empty() ? 0 : levels.GetAllLevels().front()->LevelStars();
    return p;
}

TEST(RestartEndToEnd, TheNextProcessStartsAtTheNextLevelWithEverythingKept) {
    Engine::Audio::AudioSystem::Configure({Engine::Audio::BackendChoice::Recorder, {}});
    // The path is built before the fork, so both processes use the same directory; getpid called
    // in the child would give another number.
    auto dir = std::filesystem::temp_directory_path() / ("vennor-restart-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The fork comes before the parent creates a Runtime, so the second run starts without state
    // left in memory by the first.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first run: win level 1 with some money and a score, then quit through the normal path.
        Engine::Log::SetConsoleEnabled(false);
        Progress before;
        {
            // The inner scope destroys the runtime before _exit, which runs no destructors.
            Engine::Runtime rt({.dataDir = dir, .randomSeed = 3});
            BootToPreGame(rt);
            before = Read();
            Modules::WalletSystem::WalletsManager::Instance().Money().Add(7);
            Modules::ScoreSystem::ScoreManager::Instance().MainScore().Add(42);
            GameManager::Instance().StartGame();
            rt.Frame(1.0f / 60.0f);
            GameManager::Instance().WinGame();
            for (int i = 0; i < 10; ++i) rt.Frame(1.0f / 60.0f);
            // Only the balance is brought up to date. Level and palette keep their values from
            // before the win, which the parent needs to see that both changed.
            before.balance += 7;
        }
        ssize_t written = write(pipeFds[1], &before, sizeof before);
        // Leaves at once, so the child never goes on into the parent's half of the test or the
        // test runner's own exit work.
        _exit(written == sizeof before ? 0 : 1);
    }
    // With the parent's copy of the write end closed, read returns 0 if the child dies before
    // writing, instead of blocking forever.
    close(pipeFds[1]);
    Progress first;
    ASSERT_EQ(read(pipeFds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(first.level, 1) << "a fresh save starts at level 1";

    Engine::Runtime rt({.dataDir = dir, .randomSeed = 4});
    BootToPreGame(rt);
    Progress next = Read();
    EXPECT_EQ(next.level, 2);
    EXPECT_EQ(next.stars, 1) << "the won level's star";
    EXPECT_EQ(next.balance, first.balance) << "the balance is kept";
    EXPECT_EQ(next.best, 42) << "the best score is kept";
    EXPECT_NE(next.palette, first.palette) << "a win moves to another palette";
    std::filesystem::remove_all(dir);
}

} // namespace
