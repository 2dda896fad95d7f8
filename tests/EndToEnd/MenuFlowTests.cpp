// The shipped game scene's start menu opens the garage (the shop) and the levels menu with real taps, and
// their Back buttons close them again.
#include "Tollan/Core/GameManager.h"
#include "Tollan/UI/MenuSystem/Menu.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/UI/Projection.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tollan::Core;
using Tollan::UI::MenuSystem::Menu;
using Tollan::UI::MenuSystem::MenuManager;

namespace {

// Each test gets its own runtime with storage in memory and a fixed random seed, so no save or
// earlier test changes what the menus show. The audio backend is configured before the runtime is
// built and put back only after it is destroyed.
class MenuFlow : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Audio::AudioSystem::Configure({Engine::Audio::BackendChoice::Recorder, {}});
        rt = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{.inMemoryStorage = true, .randomSeed = 2});
        Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0));
        // HasInstance is tested first, so Instance is not asked for while the scene is still
        // coming up.
        RunUntil([] { return GameManager::HasInstance() && GameManager::Instance().CurrentState() == GameState::PreGame; });
        Frames(90); // the start menu's opening animation
    }
    void TearDown() override {
        rt.reset();
        Engine::Audio::AudioSystem::Configure({});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Frame(1.0f / 60.0f);
    }
    void RunUntil(const std::function<bool()>& done) {
        // The condition is tested before each frame, and the wait gives up silently after 600
        // frames, 10 seconds of game time. A timeout therefore shows up in the test's own first
        // assertion.
        for (int i = 0; i < 600 && !done(); ++i) rt->Frame(1.0f / 60.0f);
    }
    // A tap at the centre of an interface object, through the real input queue.
    void Tap(const char* path) {
        Engine::GameObject* target = Engine::SceneManager::GetActiveScene().Find(path);
        ASSERT_NE(target, nullptr) << path;
        auto* rect = target->GetRectTransform();
        ASSERT_NE(rect, nullptr) << path;
        auto point = Engine::UI::PivotScreenPosition(*rect);
        ASSERT_TRUE(point.has_value()) << path;
        auto& input = rt->GetInput();
        input.QueuePointerPosition(*point);
        input.QueueMouseButton(0, true);
        // The press needs frames of its own before the release is queued, so the two are seen as
        // separate events. The 40 frames after the release, about 0.67 seconds, let the menu
        // finish opening or closing before the caller looks.
        Frames(2);
        input.QueueMouseButton(0, false);
        Frames(40);
    }
    bool IsOpen(const char* name) {
        Menu* menu = nullptr;
        // An unknown menu name reads as closed, so only the check for an open menu proves that the
        // name exists.
        return MenuManager::Instance().TryGetMenu(name, menu) && menu && menu->IsOpen();
    }
    std::unique_ptr<Engine::Runtime> rt;
};

TEST_F(MenuFlow, TheStartMenuOpensTheGarageAndTheLevelsAndBackClosesThem) {
    ASSERT_TRUE(IsOpen("Start"));
    struct Case {
        const char* button;
        const char* menu;
        const char* back;
    } cases[] = {{"Canvas/Menus/Start/ShopButton", "Shop", "Canvas/Menus/ShopCanvas/Panel/BackButton"},
                 {"Canvas/Menus/Start/LevelsButton", "Levels", "Canvas/Menus/LevelsCanvas/Panel/BackButton"}};
    // The second round starts from whatever the first left behind, so Back must also leave the
    // start menu's other button usable.
    for (auto& c : cases) {
        EXPECT_FALSE(IsOpen(c.menu)) << c.menu;
        Tap(c.button);
        EXPECT_TRUE(IsOpen(c.menu)) << c.button;
        EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::PreGame) << "a menu tap does not start the chase";
        Tap(c.back);
        EXPECT_FALSE(IsOpen(c.menu)) << c.back;
    }
}

} // namespace
