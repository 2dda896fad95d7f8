// Scene transitions on unscaled time (cover, load, uncover, callback), restarts mid-way, the choice
// between alpha fades and circles, and the splash screen's first load with its progress.
#include "Tollan/Support/TollanFixture.h"

#include "Tollan/Core/SplashScreen.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SceneLoaderSystem/FadeAnimations.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Selectable.h"

#include <gtest/gtest.h>

using namespace Tollan::Core;
using namespace Tollan::Modules::SceneLoaderSystem;
using Engine::GameObject;
using TollanTest::TollanWorld;

namespace {

// Shared fixture for the scene loader tests. Each test boots its own world through Boot, then
// reads the names in loaded to see which scene loads happened and in what order.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scenes A and B build one object each, InA and InB. The builder captures name by value
        // because it runs at load time, after this loop has ended.
        for (const char* name : {"A", "B"})
            world.RegisterScene(
                name, [name](Engine::Scene& s) { GameObject::Create(std::string("In") + name, &s); });
        Engine::SceneManager::SceneLoaded().Subscribe(
            [this](Engine::Scene& s, Engine::LoadSceneMode) { loaded.push_back(s.Name()); });
    }
    // Boots with a loader that has, optionally, the two circle animations beside it.
    SceneLoader& Boot(bool circles, bool useCustomFadeAnimation = true) {
        // The build hook hands over the root of the bootstrap while it is being put together, so
        // the loader gets its flag and its circles during the boot, not after it.
        TollanTest::BootOptions options;
        options.build = [circles, useCustomFadeAnimation](GameObject& root) {
            auto& loader = *root.Child("SceneLoader")->GetComponent<SceneLoader>();
            loader.useCustomFadeAnimation = useCustomFadeAnimation;
            if (!circles) return;
            // The circle layer hangs below the loader, so it belongs to the bootstrap and not to a
            // scene that a transition replaces.
            auto* layer = GameObject::Create("CircleLayer", loader.GetGameObject(), true);
            // This is a separate group from the loader's own fadeGroup that Cover returns. The
            // tests rely on that when they expect the cover's alpha to stay 0 while the circle
            // does the covering.
            auto* group = layer->AddComponent<Engine::UI::CanvasGroup>();
            group->SetAlpha(0);
            auto* circle = GameObject::Create("Circle", *layer, true);
            auto* in = loader.GetGameObject().AddComponent<FadeInAnimation>();
            auto* out = loader.GetGameObject().AddComponent<FadeOutAnimation>();
            // The casts are needed because a braced list in a range-for must deduce a single
            // element type, and the two animations have different classes. Both share one group
            // and one circle, so the out animation carries on with the object the in animation
            // scaled.
            for (CircleAnimation* a :
                 {static_cast<CircleAnimation*>(in), static_cast<CircleAnimation*>(out)}) {
                a->fadeGroup = group;
                a->circle = circle;
            }
        };
        world.Boot(options);
        // Drops whatever the boot itself recorded, so a test's expected list holds just the loads
        // it asked for.
        loaded.clear();
        return SceneLoader::Instance();
    }
    Engine::UI::CanvasGroup& Cover() { return *SceneLoader::Instance().fadeGroup; }
    // Dereferences the lookup directly, so it needs a world booted with circles.
    float CircleScale() { return Engine::FindObjectByName("Circle")->GetTransform().LocalScale().x; }

    TollanWorld world;
    std::vector<std::string> loaded;
};

// Without a request the cover must be transparent and let input through, or it would block the
// game's own UI from the start.
TEST_F(SceneLoaderTest, SetupLeavesTheCoverIdle) {
    Boot(false);
    EXPECT_EQ(Cover().Alpha(), 0.0f);
    EXPECT_FALSE(Cover().interactable);
    EXPECT_FALSE(Cover().blocksRaycasts);
}

TEST_F(SceneLoaderTest, TransitionRunsOnRealTimeWhilePaused) {
    auto& loader = Boot(false);
    // Stopping scaled time after the boot makes the test strict: a fade or wait driven by scaled
    // time would never advance, and every later expectation would fail.
    Engine::Time::SetTimeScale(0);
    int called = 0;
    // A counter rather than a flag, so a callback that runs twice is caught as well as one that
    // never runs.
    loader.LoadScene("A", [&] { ++called; });
    // Input is blocked as soon as LoadScene returns, before a frame has run, which leaves no gap
    // for a second click.
    EXPECT_TRUE(Cover().interactable);
    EXPECT_TRUE(Cover().blocksRaycasts);

    world.RunFor(0.25f);
    EXPECT_GT(Cover().Alpha(), 0.0f);
    EXPECT_LT(Cover().Alpha(), 1.0f);
    EXPECT_TRUE(loaded.empty()); // the load starts only once the screen is covered

    world.RunFor(0.35f); // 0.6 s: covered, loading started and done
    EXPECT_EQ(loaded, std::vector<std::string>{"A"});
    // The callback belongs to the end of the uncovering, not to the end of the load, so it is
    // still pending here.
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(Cover().blocksRaycasts);

    world.RunFor(0.6f); // 1.2 s: uncovered
    EXPECT_EQ(Cover().Alpha(), 0.0f);
    EXPECT_FALSE(Cover().interactable);
    EXPECT_FALSE(Cover().blocksRaycasts);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(loader.IsTransitioning());
    // The transition must leave the time scale as it found it, so a paused game stays paused in
    // the new scene.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
}

// The second request arrives 0.25 s into the first, while the screen is still being covered. A has
// not begun to load by then, so it must not show up in loaded at all.
TEST_F(SceneLoaderTest, SecondRequestStartsOverAndDropsTheFirstCallback) {
    auto& loader = Boot(false);
    int first = 0, second = 0;
    loader.LoadScene("A", [&] { ++first; });
    world.RunFor(0.25f);
    // Asks by build index instead of by name, so both ways of naming a scene are exercised.
    loader.LoadScene(Engine::SceneManager::GetBuildIndexByName("B"), [&] { ++second; });
    EXPECT_TRUE(Cover().blocksRaycasts);
    // Counted from the second request, 2 s leaves ample room for a full transition, which is over
    // within 1.2 s in the test above.
    world.RunFor(2.0f);
    EXPECT_EQ(loaded, std::vector<std::string>{"B"});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(SceneLoaderTest, ReloadLoadsTheActiveSceneAgain) {
    auto& loader = Boot(false);
    world.LoadNow("A");
    // LoadNow has just recorded an A of its own. Clearing it means the one A expected below can
    // come from the reload alone.
    loaded.clear();
    loader.ReloadCurrentScene();
    world.RunFor(1.5f);
    EXPECT_EQ(loaded, std::vector<std::string>{"A"});
}

// One choice of covering animation. The circles are present in both cases; circleCovers is the
// expected outcome, not a setting passed to the loader.
struct CoverCase {
    const char* name;
    bool useCustomFadeAnimation;
    bool circleCovers;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of a
// dump of its bytes.
void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class SceneLoaderCoverTest : public SceneLoaderTest, public ::testing::WithParamInterface<CoverCase> {};

// The flag decides just how the screen is covered. After the cover phase both cases meet the same
// expectations, since the uncovering is done by the circle either way.
TEST_P(SceneLoaderCoverTest, CircleUncoversWheneverPresent) {
    const auto& p = GetParam();
    auto& loader = Boot(true, p.useCustomFadeAnimation);
    loader.LoadScene("A");
    world.RunFor(0.25f);
    // At 0.25 s the covering is half-way: the growing circle lies strictly between 0 and 50 while
    // the alpha cover stays out of it, or the other way round.
    if (p.circleCovers) {
        EXPECT_GT(CircleScale(), 0.0f);
        EXPECT_LT(CircleScale(), 50.0f);
        EXPECT_EQ(Cover().Alpha(), 0.0f);
    } else {
        EXPECT_EQ(CircleScale(), 1.0f); // untouched
        EXPECT_GT(Cover().Alpha(), 0.0f);
    }
    world.RunFor(0.4f); // covered; the shrinking circle uncovers either way
    EXPECT_LT(CircleScale(), 50.0f);
    EXPECT_GT(CircleScale(), 0.0f);
    // 1.25 s in total. The circle has shrunk to exactly 0, so nothing of it remains over the new
    // scene.
    world.RunFor(0.6f);
    EXPECT_EQ(CircleScale(), 0.0f);
    EXPECT_FALSE(loader.IsTransitioning());
    EXPECT_FALSE(Cover().blocksRaycasts);
    EXPECT_EQ(loaded, std::vector<std::string>{"A"});
}

// The lambda turns each case's name into the test name suffix, so names must be unique and free of
// spaces. The flag switched on without circles is covered by the tests that call Boot(false),
// where the alpha fade is used.
INSTANTIATE_TEST_SUITE_P(Choices, SceneLoaderCoverTest,
                         ::testing::Values(CoverCase{"CustomCircles", true, true},
                                           CoverCase{"AlphaCover", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- splash screen ---------------------------------------------------------------------------------

TEST(SplashProgressTest, ProgressIsScaledToNinetyPercentAndRounded) {
    // Raw load progress, the fraction shown on the slider, and the label made from it.
    struct Case {
        float progress;
        float shown;
        const char* text;
    };
    // The raw value is divided by 0.9 and clamped to 0..1: 0.45 gives 0.5, 1.0 would give 1.11 and
    // stays at 1, and -0.1 becomes 0. Rounding affects just the label: 0.8955 shows 0.995 on the
    // slider but reads 100.
    for (auto c :
         {Case{0.0f, 0.0f, "0 / 100"}, Case{0.45f, 0.5f, "50 / 100"}, Case{0.3f, 1.0f / 3.0f, "33 / 100"},
          Case{0.8955f, 0.995f, "100 / 100"}, Case{0.9f, 1.0f, "100 / 100"}, Case{1.0f, 1.0f, "100 / 100"},
          Case{-0.1f, 0.0f, "0 / 100"}}) {
        SCOPED_TRACE(c.progress);
        EXPECT_NEAR(SplashScreen::ShownProgress(c.progress), c.shown, 1e-5f);
        EXPECT_EQ(SplashScreen::ProgressText(c.progress), c.text);
    }
}

// A saved level and the settings that decide where the splash screen goes, with the scene it
// should end up in.
struct SplashCase {
    const char* name;
    SplashScreen::SplashScreenBehaviour behaviour;
    bool useOneScene;
    int savedLevel;
    const char* expected;
};
void PrintTo(const SplashCase& c, std::ostream* os) {
    *os << c.name;
}

class SplashScreenTest : public ::testing::TestWithParam<SplashCase> {
protected:
    // The splash scene: optionally the bootstrap, and a splash screen with its slider and label.
    void RegisterSplash(bool withBootstrap, SplashCase c) {
        // Both lambdas copy c because the scene is built later, when it is loaded, and not during
        // this call.
        world.RegisterScene("Splash", [withBootstrap, c](Engine::Scene& scene) {
            if (withBootstrap) {
                TollanTest::BootOptions options;
                options.build = [c](GameObject& root) {
                    root.Child("LevelsManager")
                        ->GetComponent<Tollan::Modules::LevelsSystem::LevelsManager>()
                        ->useOneScene = c.useOneScene;
                };
                // Built ahead of the canvas, so the bootstrap's objects exist before the splash
                // screen is added to the same scene.
                TollanWorld::BuildBootstrap(scene, options);
            }
            auto* canvas = GameObject::Create("Canvas", &scene, true);
            auto* splash = canvas->AddComponent<SplashScreen>();
            splash->behaviour = c.behaviour;
            splash->customSceneName = "Custom";
            splash->slider = GameObject::Create("Slider", *canvas, true)->AddComponent<Engine::UI::Slider>();
            splash->sliderText = GameObject::Create("Label", *canvas, true)->AddComponent<Engine::UI::Text>();
        });
        // All three possible targets are registered, so a wrong choice loads a wrong scene and
        // shows up by name.
        for (const char* name : {"Game", "Level 3", "Custom"})
            world.RegisterScene(name, [](Engine::Scene& s) { GameObject::Create("Marker", &s); });
    }
    TollanWorld world;
};

TEST_P(SplashScreenTest, LoadsTheChosenSceneShowingProgress) {
    const auto& c = GetParam();
    // Written before the scene loads, so the level is in place before any bootstrap or splash code
    // runs.
    Engine::Storage::SaveStore::SaveInt("CurrentLevelKey", c.savedLevel);
    RegisterSplash(true, c);
    world.LoadNow("Splash");
    // These pointers belong to the splash scene. They are used just while it is active; the last
    // check asks for the active scene instead.
    auto* label = Engine::FindObjectByName("Label")->GetComponent<Engine::UI::Text>();
    auto* slider = Engine::FindObjectByName("Slider")->GetComponent<Engine::UI::Slider>();
    world.Frames(1); // first frame: the load starts
    EXPECT_EQ(label->GetText(), "0 / 100");
    EXPECT_EQ(slider->MinValue(), 0.0f);
    EXPECT_EQ(slider->MaxValue(), 1.0f);
    world.Frames(1); // loaded, waiting for activation
    // A raw progress of 0.9 already reads as 100 / 100, so the display is full before the new
    // scene takes over on the next frame.
    EXPECT_EQ(label->GetText(), "100 / 100");
    EXPECT_EQ(slider->Value(), 1.0f);
    world.Frames(1);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().Name(), c.expected);
}

using B = SplashScreen::SplashScreenBehaviour;
// With one scene the saved level 3 does not affect the name and Game is loaded. Without it the
// level number goes into the name, giving Level 3. The custom behaviour uses customSceneName and
// ignores the level.
INSTANTIATE_TEST_SUITE_P(Choices, SplashScreenTest,
                         ::testing::Values(SplashCase{"OneScene", B::NextLevel, true, 3, "Game"},
                                           SplashCase{"LevelScene", B::NextLevel, false, 3, "Level 3"},
                                           SplashCase{"Custom", B::CustomScene, false, 3, "Custom"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no bootstrap in the world, the splash screen must report the problem and stay where it is,
// rather than load a scene that depends on it.
TEST(SplashScreenAloneTest, WithoutBootstrapItSaysSoAndStays) {
    TollanWorld world;
    world.RegisterScene("Splash", [](Engine::Scene& scene) {
        auto* canvas = GameObject::Create("Canvas", &scene, true);
        auto* splash = canvas->AddComponent<SplashScreen>();
        splash->behaviour = SplashScreen::SplashScreenBehaviour::CustomScene;
        splash->useSlider = false;
        splash->slider = GameObject::Create("Slider", *canvas, true)->AddComponent<Engine::UI::Slider>();
    });
    world.RegisterScene("Game", [](Engine::Scene& s) { GameObject::Create("Marker", &s); });
    world.LoadNow("Splash");
    Engine::LogCapture log;
    // The expected list holds a single line after five frames, so the message must not be repeated
    // every frame.
    world.Frames(5);
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"No TollanManager in the scene, please insure you have an "
                                       "instance of tollan in the splashScreen"});
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().Name(), "Splash");
    EXPECT_FALSE(Engine::FindObjectByName("Slider")->ActiveSelf()); // hidden with useSlider off
}

} // namespace
