// The shipped menus (content/snippets/menus.json) under a canvas: they pass the content checker, start on
// "Start", follow the game states, and the settings controls are bound to the shipped save values.
#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueSlider.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueSwitcher.h"
#include "Tollan/UI/MenuSystem/Menu.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"

#include "Engine/Content/ContentChecker.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace UiTests {
namespace {

namespace fs = std::filesystem;
using namespace Tollan::UI::MenuSystem;

// A content folder whose only scene is the snippet below a root "Canvas", with the shipped save values,
// interface sprites and fonts.
fs::path MakeContent() {
    const fs::path shipped = VENNOR_DEFAULT_CONTENT_DIR;
    std::ifstream in(shipped / "snippets" / "menus.json");
    // Comments are legal in the snippet, so the parser is told to skip them. The third argument
    // keeps exceptions on: a missing or malformed file throws here instead of yielding a scene
    // without menus.
    nlohmann::json snippet = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    // The snippet's "objects" array becomes the Canvas's "children" unchanged, so every top-level
    // menu object sits directly below the canvas.
    nlohmann::json scene = {
        {"objects",
         {{{"name", "Canvas"},
           {"rect", nlohmann::json::object()},
           {"components",
            {{{"type", "Canvas"}},
             {{"type", "CanvasScaler"},
              {"fields", {{"uiScaleMode", "ScaleWithScreenSize"}, {"referenceResolution", {720, 1280}}}}},
             {{"type", "UIManager"}}}},
           {"children", snippet["objects"]}}}}};
    // The process id keeps test processes that run at the same time out of each other's folders. A
    // folder left behind under the same id is reused, which is why the copies below overwrite.
    fs::path dir = fs::temp_directory_path() / ("menus-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "resources");
    fs::create_directories(dir / "assets");
    fs::copy_file(shipped / "resources" / "Settings.json", dir / "resources" / "Settings.json",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(shipped / "assets" / "SaveValues.json", dir / "assets" / "SaveValues.json",
                  fs::copy_options::overwrite_existing);
    // The menus' art: the interface sprites and the display font.
    fs::copy(shipped / "assets" / "ui", dir / "assets" / "ui",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(shipped / "fonts", dir / "fonts", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Both streams are temporaries, closed at the end of their statements, so the files are
    // complete on disk before the folder is returned.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Game"]})";
    std::ofstream(dir / "scenes" / "Game.json") << scene.dump(2);
    return dir;
}

TEST(MenuSnippet, LoadsCleanStartsOnStartAndFollowsTheGame) {
    // The runtime lives in the inner block, so it is destroyed before the folder it reads from is
    // removed.
    fs::path dir = MakeContent();
    {
        Engine::Runtime rt{{.contentDir = dir, .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1}};
        for (auto& f : Engine::ContentChecker().Run())
            ADD_FAILURE() << f.Text();

        // Capturing starts before the load, so messages from loading and from the first frame both
        // count against the menus.
        Engine::LogCapture cap;
        Engine::SceneManager::LoadScene("Game");
        rt.Frame(1.0f / 60);
        EXPECT_TRUE(cap.Texts(Engine::LogSeverity::Error).empty());
        EXPECT_TRUE(cap.Texts(Engine::LogSeverity::Warning).empty());

        MenuManager& manager = MenuManager::Instance();
        auto menu = [&](const char* name) {
            Menu* m = nullptr;
            EXPECT_TRUE(manager.TryGetMenu(name, m)) << name;
            return m;
        };
        // Both flags are checked because they can differ: a menu that is closing already reports
        // not open while its object is still active.
        for (const char* name : {"Game", "Win", "Lose", "Pause", "Settings"}) {
            EXPECT_FALSE(menu(name)->IsOpen()) << name;
            EXPECT_FALSE(menu(name)->GetGameObject().ActiveSelf()) << name;
        }
        EXPECT_TRUE(menu("Start")->IsOpen());
        EXPECT_TRUE(menu("Start")->GetGameObject().ActiveSelf());

        // Advances whole frames of 1/60 s: 0.6 s gives 36 frames and 1.5 s gives 90.
        auto run = [&](float seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
                rt.Frame(1.0f / 60);
        };
        // The event is raised directly, without a game manager, so only the reaction of the menus
        // is tested.
        Tollan::Core::GameStateEvent::Trigger(Tollan::Core::GameState::InGame, false);
        run(0.6f);
        EXPECT_FALSE(menu("Start")->GetGameObject().ActiveSelf());
        EXPECT_TRUE(menu("Game")->GetGameObject().ActiveSelf());
        Tollan::Core::GameStateEvent::Trigger(Tollan::Core::GameState::Win, false);
        // The end screen opens about a second after the state change; 1.5 s covers that delay and
        // leaves time for its fade to reach full alpha.
        run(1.5f);
        EXPECT_FALSE(menu("Game")->GetGameObject().ActiveSelf());
        EXPECT_TRUE(menu("Win")->IsOpen());
        EXPECT_FLOAT_EQ(menu("Win")->fadeGroup->Alpha(), 1.0f);

        manager.TryOpen("Settings");
        auto switches = menu("Settings")
                            ->GetGameObject()
                            .GetComponentsInChildren<Tollan::Modules::SaveValueSystem::SaveValueSwitcher>();
        // Stops the test on a wrong count, since the lines below index into the list.
        ASSERT_EQ(switches.size(), 2u);
        EXPECT_EQ(switches[0]->saveValueBool->Name(), "SoundEffectsSetting");
        EXPECT_EQ(switches[1]->saveValueBool->Name(), "AmbientSoundSetting");
        // Measured from the track's centre: 160/2 - 60/2 - 20 = 30. Changing any of the three
        // sizes in the snippet moves this value.
        EXPECT_EQ(switches[0]->HandlePosition(), 30); // 160-wide track, 60-wide handle, 20 inset
        auto sliders = menu("Settings")
                           ->GetGameObject()
                           .GetComponentsInChildren<Tollan::Modules::SaveValueSystem::SaveValueSlider>();
        ASSERT_EQ(sliders.size(), 1u);
        EXPECT_EQ(sliders[0]->saveValueFloat->Name(), "VolumeSetting");
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace UiTests
