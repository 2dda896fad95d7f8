// Boots the shipped content headless: the splash scene sets up the framework and loads the game scene,
// which starts in PreGame; a won game restarts into the next level behind the scene loader's cover.
#include "Tollan/Core/GameManager.h"
#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Core/TollanManager.h"
#include "Tollan/Core/TollanTimeManager.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

using namespace Tollan::Core;
namespace Modules = Tollan::Modules;

namespace {

// Reads the name afresh on each call, so a predicate handed to RunUntil notices a scene change as
// frames go by.
std::string ActiveScene() {
    return Engine::SceneManager::GetActiveScene().Name();
}

// Headless: sound goes to the recording backend, so the test sees what was played.
class BootEndToEnd : public ::testing::Test {
protected:
    // Runs once, before any test in the suite builds its Runtime; the teardown below puts default
    // options back so later suites do not inherit the recorder.
    static void SetUpTestSuite() {
        Engine::Audio::AudioSystem::Configure({Engine::Audio::BackendChoice::Recorder, {}});
    }
    static void TearDownTestSuite() { Engine::Audio::AudioSystem::Configure({}); }
};

// Checks done() before each frame, so a condition that already holds costs no frame. The default
// of 600 frames at 1/60 s gives 10 simulated seconds. Running out of frames is not reported, so
// callers assert the condition again afterwards.
void RunUntil(Engine::Runtime& rt, const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i)
        rt.Frame(1.0f / 60.0f);
}

TEST_F(BootEndToEnd, SplashSetsUpTheFrameworkAndReachesPreGame) {
    // Declared ahead of the runtime, so it is destroyed after it and covers the whole boot,
    // including the first scene load.
    Engine::LogCapture log;
    Engine::Runtime rt(
        {.contentDir = VENNOR_DEFAULT_CONTENT_DIR, .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1});
    ASSERT_TRUE(Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0)));
    // No frame has run yet: the splash scene and the framework's managers must be in place as soon
    // as LoadScene returns.
    EXPECT_EQ(ActiveScene(), "Splash");
    ASSERT_TRUE(TollanManager::HasInstance());
    ASSERT_NE(TollanManager::Instance().Settings(), nullptr);
    EXPECT_EQ(TollanManager::Instance().Settings()->GameName(), "Vennor");
    // Every module the game scene relies on is set up.
    EXPECT_NO_THROW({
        TollanTimeManager::Instance();
        Modules::SceneLoaderSystem::SceneLoader::Instance();
        Modules::LevelsSystem::LevelsManager::Instance();
        Modules::ScoreSystem::ScoreManager::Instance();
        Modules::WalletSystem::WalletsManager::Instance();
        Modules::ColorSystem::ColorManager::Instance();
        Modules::SoundSystem::SoundManager::Instance();
    });

    RunUntil(rt, [] { return ActiveScene() == "Game"; });
    ASSERT_EQ(ActiveScene(), "Game");
    ASSERT_TRUE(GameManager::HasInstance());
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::PreGame);
    // The text is matched literally, tag case included: the closing tag here is </Color>, while
    // the scene message below ends in </color>.
    EXPECT_TRUE(log.ContainsSubstring(
        "New State => <color=White>PreGame</Color> Old State => <color=White>None</Color>"));
    EXPECT_TRUE(log.Contains("On Scene Loaded <color=White>Game</color> load mode => Single"));
    // Comparing with an empty vector instead of testing for emptiness makes a failure print the
    // offending messages.
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Error), std::vector<std::string>{});
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning), std::vector<std::string>{});
}

TEST_F(BootEndToEnd, WonGameRestartsIntoTheNextLevelWhilePaused) {
    Engine::Runtime rt(
        {.contentDir = VENNOR_DEFAULT_CONTENT_DIR, .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1});
    ASSERT_TRUE(Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0)));
    RunUntil(rt, [] { return ActiveScene() == "Game"; });
    ASSERT_TRUE(GameManager::HasInstance());
    auto& levels = Modules::LevelsSystem::LevelsManager::Instance();
    // Kept as the baseline, so the check after the win does not depend on which level a fresh
    // start picks.
    const int level = levels.CurrentLevelIndex();

    // Once the scene reloads, this pointer serves only for an address comparison and must not be
    // dereferenced.
    GameManager* first = &GameManager::Instance();
    first->StartGame();
    // Pausing first makes the win and the restart happen from a paused game. No frame runs until
    // RunUntil below, so the level index, the win sound and the time scale must all change within
    // these calls.
    first->Pause();
    first->WinGame();
    EXPECT_EQ(levels.CurrentLevelIndex(), level + 1);
    EXPECT_EQ(Engine::Audio::AudioSystem::Get().RequireRecorder().Count(
                  Engine::Audio::RecorderBackend::CallKind::Play, "WinClip"),
              1);
    first->RestartGame();
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    // HasInstance() comes first because the old manager may be gone before the new one exists; the
    // short circuit keeps Instance() from being called in between.
    RunUntil(rt, [&] { return GameManager::HasInstance() && &GameManager::Instance() != first; });
    ASSERT_TRUE(GameManager::HasInstance());
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::PreGame);
    // Unlike the first boot, where the old state is logged as None, a restart leaves PreGame as
    // both old and current state.
    EXPECT_EQ(GameStateEvent::OldState(), GameState::PreGame);
    // The new manager can appear while the cover is still up, so the end of the transition gets
    // its own wait with a fresh frame budget.
    RunUntil(rt, [] { return !Modules::SceneLoaderSystem::SceneLoader::Instance().IsTransitioning(); });
    EXPECT_FALSE(Modules::SceneLoaderSystem::SceneLoader::Instance().IsTransitioning());
}

} // namespace
