// The shipped popup objects (content/snippets/popups.json) under a bootstrap object: they pass the content
// checker and both modules work with them.
#include "Tollan/Core/TollanManager.h"
#include "Tollan/Modules/AskSystem/AskManager.h"
#include "Tollan/Modules/AskSystem/AskPopup.h"
#include "Tollan/Modules/NotificationSystem/NotificationManager.h"
#include "Tollan/Modules/NotificationSystem/NotificationPopup.h"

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

namespace NotificationTests {
namespace {

namespace fs = std::filesystem;
using namespace Tollan::Modules;

// A content folder whose only scene is a bootstrap object holding the snippet's objects as children.
fs::path MakeContent() {
    // Reads the file from the default content folder, so the test covers the objects as they ship
    // and not a copy of them.
    std::ifstream in(fs::path(VENNOR_DEFAULT_CONTENT_DIR) / "snippets" / "popups.json");
    // The true after the null callback keeps exceptions on: a missing or malformed snippet stops
    // the test here. Comments in the JSON are accepted.
    nlohmann::json snippet = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    // In these nested braces a list of string-keyed pairs becomes an object and other lists become
    // arrays. The result is one root named Tollan with two components and the snippet's objects as
    // its children.
    nlohmann::json scene = {{"objects",
                             {{{"name", "Tollan"},
                               {"components", {{{"type", "TollanManager"}}, {{"type", "TollanTimeManager"}}}},
                               {"children", snippet["objects"]}}}}};
    // The process ID keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("popups-" + std::to_string(::getpid()));
    // The folders must exist first: neither copy_file nor ofstream creates missing parents.
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "resources");
    fs::copy_file(fs::path(VENNOR_DEFAULT_CONTENT_DIR) / "resources" / "Settings.json",
                  dir / "resources" / "Settings.json", fs::copy_options::overwrite_existing);
    // The interface art and the display font the popups use.
    fs::create_directories(dir / "assets");
    // Overwriting lets a folder left behind by an aborted run with the same process ID be filled
    // again.
    const auto copyAll = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(fs::path(VENNOR_DEFAULT_CONTENT_DIR) / "assets" / "ui", dir / "assets" / "ui", copyAll);
    fs::copy(fs::path(VENNOR_DEFAULT_CONTENT_DIR) / "fonts", dir / "fonts", copyAll);
    // Each temporary stream is flushed and closed at the end of its statement, so both files are
    // complete before the runtime opens them.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Boot"]})";
    std::ofstream(dir / "scenes" / "Boot.json") << scene.dump(2);
    return dir;
}

TEST(PopupSnippet, LoadsCleanAndDrivesBothModules) {
    fs::path dir = MakeContent();
    {
        // Lives in an inner scope so that the runtime is destroyed before remove_all deletes its
        // content folder.
        Engine::Runtime rt{{.contentDir = dir, .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1}};
        for (auto& f : Engine::ContentChecker().Run())
            ADD_FAILURE() << f.Text();

        // Captures from before the scene loads until the last check, so an error from loading or
        // from either module fails the test.
        Engine::LogCapture cap;
        Engine::SceneManager::LoadScene("Boot");
        EXPECT_TRUE(cap.Texts(Engine::LogSeverity::Error).empty());
        auto& notifications = NotificationSystem::NotificationManager::Instance();
        auto& popup = *notifications.notificationPopup;
        EXPECT_FALSE(popup.GetGameObject().ActiveSelf());

        notifications.Notify("Hello", 1);
        EXPECT_TRUE(popup.GetGameObject().ActiveSelf());
        EXPECT_EQ(popup.text->GetText(), "Hello");
        // The 1 s message must still be busy after 60 frames and gone after 120, which leaves
        // about 1 s for the shipped entrance and exit together.
        for (int i = 0; i < 60; ++i)
            rt.Frame(1 / 60.f);
        EXPECT_TRUE(notifications.IsNotifying());
        for (int i = 0; i < 60; ++i)
            rt.Frame(1 / 60.f);
        EXPECT_FALSE(notifications.IsNotifying());
        EXPECT_FALSE(popup.GetGameObject().ActiveSelf());

        auto& ask = AskSystem::AskManager::Instance();
        int yes = 0;
        ask.Ask(AskSystem::Question(
                    "Ready?", {AskSystem::QuestionAnswer("Yes", Engine::Color(0, 1, 0, 1), [&] { ++yes; }),
                               AskSystem::QuestionAnswer("No", Engine::Color(1, 0, 0, 1))}),
                true);
        // Fatal on a mismatch, because Buttons()[0] is used below.
        ASSERT_EQ(ask.askPopup->Buttons().size(), 2u);
        for (int i = 0; i < 30; ++i)
            rt.Frame(1 / 60.f);
        // Buttons keep the order of the answers, so this is "Yes". Its callback runs inside Press,
        // which is why the count is checked before another frame.
        ask.askPopup->Buttons()[0]->Press();
        EXPECT_EQ(yes, 1);
        EXPECT_EQ(Engine::Time::TimeScale(), 1);
        // The popup has half a second to close after the answer.
        for (int i = 0; i < 30; ++i)
            rt.Frame(1 / 60.f);
        EXPECT_FALSE(ask.askPopup->GetGameObject().ActiveSelf());
        EXPECT_TRUE(cap.Texts(Engine::LogSeverity::Error).empty());
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace NotificationTests
