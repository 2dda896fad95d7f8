// The bootstrap: single instance, settings, module setup in hierarchy order, focus and quit saves,
// scene-load actions, the debug gate and the debug reload key.
#include "Tollan/Support/TollanFixture.h"

#include "Tollan/Core/TollanTimeManager.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"

#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"

#include <gtest/gtest.h>

using namespace Tollan::Core;
using Engine::GameObject;
using TollanTest::BootOptions;
using TollanTest::Journal;
using TollanTest::JournalModule;
using TollanTest::JournalWith;
using TollanTest::TollanWorld;

namespace {

// Adds a recording module on a child named after its label. In the journal, "A.Save" is a call
// made on module A itself, while "A:Save" is a broadcast it received, which needs listen to be
// true.
JournalModule* AddJournal(GameObject& parent, const std::string& name, bool listen = false) {
    auto* m = TollanWorld::AddModule<JournalModule>(parent, name);
    m->label = name;
    m->listen = listen;
    return m;
}

// Root "Tollan" with a module on itself, then A (listening), an inactive Sleeper, and B with a child B1.
BootOptions Tree(bool debugMode = true) {
    // The standard modules stay out so that the counts of setups and saves below depend on this
    // tree alone. The frame rate of 30 is there to be checked after the boot.
    BootOptions o;
    o.debugMode = debugMode;
    o.standardModules = false;
    o.frameRate = 30;
    o.build = [](GameObject& root) {
        auto* own = root.AddComponent<JournalModule>();
        own->label = "R";
        AddJournal(root, "A", true);
        // Switched off right after it is added, before the boot goes on. It shows that setup and
        // saving reach inactive modules although they do not wake.
        AddJournal(root, "Sleeper")->GetGameObject().SetActive(false);
        // B carries no module itself, so B1 is found only if the search goes on below an object
        // without one.
        auto* b = GameObject::Create("B", root);
        AddJournal(*b, "B1");
    };
    return o;
}

// Checks that a module's Setup can count on running before any module's Awake, and that the order
// follows the hierarchy: the root, then its children from first to last.
TEST(TollanManagerTest, BootSetsUpEveryModuleInHierarchyOrderBeforeTheyWake) {
    TollanWorld world;
    TollanManager& manager = world.Boot(Tree());

    // Four setups, but three awakes, because Sleeper is inactive. The scene-loaded broadcast comes
    // last, when every active module is awake to hear it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Setup", "A.Setup", "Sleeper.Setup", "B1.Setup",
                                                   "R.Awake", "A.Awake", "B1.Awake", "A:SceneLoaded"}));
    ASSERT_EQ(manager.Setups().size(), 5u); // the time manager first, on the manager's own object
    // Five setups are the four journal modules plus the time manager. The time manager is not
    // among the saves, which is why that count is four.
    EXPECT_EQ(dynamic_cast<TollanTimeManager*>(manager.Setups()[0].Get()), &TollanTimeManager::Instance());
    EXPECT_EQ(manager.Saves().size(), 4u);

    // Living in the persistent scene is what lets the manager and its modules survive later scene
    // loads.
    EXPECT_EQ(manager.GetGameObject().GetScene(), &Engine::World::Current().PersistentScene());
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 30);
    EXPECT_TRUE(TollanManager::DebugMode());
    EXPECT_TRUE(TollanManager::DebugControl());
    ASSERT_NE(manager.Settings(), nullptr);
    EXPECT_EQ(manager.Settings()->GameName(), "Test Game");
}

// The log capture is created before the world so that it also sees the messages of the boot.
TEST(TollanManagerTest, MissingSettingsStillBootsAndSaysSoEachTime) {
    Engine::LogCapture log;
    TollanWorld world(std::filesystem::path(VENNOR_TEST_DATA_DIR) / "tollan" / "no-content-here");
    TollanManager& manager = world.Boot(Tree());
    EXPECT_EQ(log.Count(TollanManager::MissingSettingsError), 1);
    EXPECT_EQ(
        log.Texts(Engine::LogSeverity::Error),
        std::vector<std::string>{"Settings Not found in resources folder!, please insure you have the Tollan "
                                 "settings in the resources folder"});
    EXPECT_EQ(JournalWith("B1.").size(), 2u); // set up and awake like the rest

    std::vector<std::string> opened;
    // The launcher holds a reference to the local list, so it has to be taken out again before the
    // test ends.
    Engine::Application::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_EQ(manager.Settings(), nullptr);
    manager.OpenPrivacyPolicy();
    // One error from the boot, one from Settings() and one from OpenPrivacyPolicy() make three:
    // the failed lookup is reported on each use, not just the first.
    EXPECT_EQ(log.Count(TollanManager::MissingSettingsError), 3);
    EXPECT_TRUE(opened.empty());
    Engine::Application::SetUrlLauncher(nullptr);
}

// The counterpart of the test above: with settings present, the address reaches the launcher
// exactly once and unchanged.
TEST(TollanManagerTest, PrivacyPolicyOpensTheSettingsAddress) {
    TollanWorld world;
    TollanManager& manager = world.Boot(Tree());
    std::vector<std::string> opened;
    Engine::Application::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    manager.OpenPrivacyPolicy();
    Engine::Application::SetUrlLauncher(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/test-privacy"});
}

// Order matters here: listeners hear of the lost focus before the modules save, and the save
// broadcast goes out after the last module is done.
TEST(TollanManagerTest, FocusLossBroadcastsThenSavesEveryModuleThenBroadcastsSave) {
    TollanWorld world;
    world.Boot(Tree());
    world.Frames(1);
    // Removes the boot's entries so that the lists below can be compared whole.
    Journal().clear();

    world.Runtime().SetFocus(false);
    // The inactive module is saved too.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:LostFocus", "R.Save", "A.Save", "Sleeper.Save",
                                                   "B1.Save", "A:Save"}));
    Journal().clear();
    world.Runtime().SetFocus(true);
    EXPECT_EQ(Journal(), std::vector<std::string>{"A:RegainFocus"});

    Journal().clear();
    // Quitting runs the same save sequence, but without a focus broadcast in front of it.
    world.Runtime().Quit();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Save", "A.Save", "Sleeper.Save", "B1.Save", "A:Save"}));
}

// An error in one module ends the loop, so the modules after it are skipped. What differs is where
// the error ends up: during setup the engine logs it, while a direct call to Save passes it on to
// the caller.
TEST(TollanManagerTest, FailingModuleStopsTheSetupOrSaveLoop) {
    for (bool inSetup : {true, false}) {
        SCOPED_TRACE(inSetup ? "setup" : "save");
        TollanWorld world;
        BootOptions o = Tree();
        // Replaces just the tree's build step and keeps its other options. F sits between A and B,
        // so the journal shows both what ran before the failure and what did not run after it.
        o.build = [inSetup](GameObject& root) {
            AddJournal(root, "A", true);
            auto* f = AddJournal(root, "F");
            (inSetup ? f->failSetup : f->failSave) = true;
            AddJournal(root, "B");
        };
        if (inSetup) {
            // The engine logs an error escaping a creation step and goes on; the loop itself stopped.
            Engine::LogCapture log;
            world.Boot(o);
            EXPECT_TRUE(log.ContainsSubstring("Awake of TollanManager")) << "the failure is reported";
            EXPECT_EQ(JournalWith("B.Setup"), std::vector<std::string>{}); // never set up
            continue;
        }
        world.Boot(o);
        Journal().clear();
        EXPECT_THROW(TollanManager::Instance().Save(), std::runtime_error);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"A.Save", "F.Save"})); // no B, no Save action
        Engine::FindObjectByName("F")->GetComponent<JournalModule>()->failSave = false; // quit saves again
    }
}

TEST(TollanManagerTest, DebugModeGatesTheFrameworkLines) {
    for (bool debugMode : {true, false}) {
        SCOPED_TRACE(debugMode ? "debug mode on" : "debug mode off");
        TollanWorld world;
        world.Boot(Tree(debugMode));
        world.RegisterScene("Next", [](Engine::Scene& s) { GameObject::Create("Thing", &s); });
        // Starts after the boot, so that the lines of the boot itself do not get into the exact
        // comparison at the end.
        Engine::LogCapture log;
        Journal().clear();
        world.LoadNow("Next");
        TollanManager::Instance().Save();
        // Recorded as "PreGame<-None", the new state first and the old one after the arrow.
        GameStateEvent::Trigger(GameState::PreGame, true);
        // The broadcasts go out either way; only the lines depend on the debug mode.
        EXPECT_EQ(JournalWith("A:"),
                  (std::vector<std::string>{"A:SceneLoaded", "A:Save", "A:PreGame<-None"}));
        // Stays empty with debug mode off, which then demands that no information line at all is
        // logged. With it on, one Save call accounts for two lines, the save itself and the action
        // broadcast.
        std::vector<std::string> expected;
        if (debugMode)
            expected = {"On Scene Loaded <color=White>Next</color> load mode => Single",
                        "<color=White>Save</color>", "Action => <color=White>Save</Color>",
                        "New State => <color=White>PreGame</Color> Old State => <color=White>None</Color>"};
        EXPECT_EQ(log.Texts(Engine::LogSeverity::Information), expected);
    }
}

// A second bootstrap arriving with a later scene must give way without touching what the first one
// set up, including settings and listeners that are shared by the whole program.
TEST(TollanManagerTest, LaterBootstrapDestroysItselfWithoutSettingUp) {
    TollanWorld world;
    TollanManager& first = world.Boot(Tree());
    auto* a = Engine::FindObjectByName("A")->GetComponent<JournalModule>();
    world.RegisterScene("Later", [](Engine::Scene& scene) {
        BootOptions copy;
        // The copy's values differ from the first bootstrap's on purpose, false against true and
        // 10 against 30, so that any value it applied would show below.
        copy.debugMode = false;
        copy.debugControl = false;
        copy.standardModules = false;
        copy.frameRate = 10;
        copy.build = [](GameObject& root) { AddJournal(root, "Copy", true); };
        TollanWorld::BuildBootstrap(scene, copy);
    });
    Journal().clear();
    world.LoadNow("Later");
    // One more frame gives the copy time to be gone before the managers are counted.
    world.Frames(1);

    EXPECT_EQ(&TollanManager::Instance(), &first);
    EXPECT_EQ(Engine::FindObjectsOfType<TollanManager>(true).size(), 1u);
    EXPECT_TRUE(JournalWith("Copy").empty()); // neither set up nor woken
    EXPECT_EQ(a->setupCount, 1);
    // Nothing was applied or reset by the copy.
    EXPECT_TRUE(TollanManager::DebugMode());
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 30);
    // A still listens, so the copy did not clear the event's listeners on its way out. The single
    // entry below also shows that A hears the load once, not twice.
    EXPECT_TRUE(GameActionEvent::HasListener(a));
    EXPECT_EQ(JournalWith("A:"), std::vector<std::string>{"A:SceneLoaded"});
}

// A manager placed without its time manager repairs itself during the load: one warning is logged,
// an instance exists afterwards, and validation has nothing left to report.
TEST(TollanManagerTest, MissingTimeManagerIsAddedWithAWarning) {
    TollanWorld world;
    world.RegisterScene("Bare", [](Engine::Scene& scene) {
        GameObject::Create("Tollan", &scene)->AddComponent<TollanManager>();
    });
    Engine::LogCapture log;
    world.LoadNow("Bare");
    EXPECT_TRUE(TollanTimeManager::HasInstance());
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning).size(), 1u);
    EXPECT_TRUE(TollanManager::Instance().Validate().empty());
}

// Both conditions are needed together. Taking away either one must leave the loader idle and the
// journal without a reload entry.
TEST(TollanManagerTest, ReloadKeyNeedsDebugControlAndShift) {
    struct Case {
        bool debugControl;
        bool shift;
        bool reloads;
    };
    for (auto c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(::testing::Message() << "debugControl " << c.debugControl << " shift " << c.shift);
        TollanWorld world;
        BootOptions o = Tree();
        o.debugControl = c.debugControl;
        // Tree leaves the standard modules out, but this test needs the scene loader among them.
        o.standardModules = true;
        world.Boot(o);
        world.Frames(1);
        Journal().clear();
        if (c.shift)
            world.Press(Engine::KeyCode::R, {Engine::KeyCode::LeftShift});
        else
            world.Press(Engine::KeyCode::R);
        auto& loader = Tollan::Modules::SceneLoaderSystem::SceneLoader::Instance();
        // Pressing the key starts a transition rather than an immediate load, so the loader's
        // state shows the effect straight away.
        EXPECT_EQ(loader.IsTransitioning(), c.reloads);
        EXPECT_EQ(JournalWith("A:"),
                  c.reloads ? std::vector<std::string>{"A:ReloadCurrentScene"} : std::vector<std::string>{});
    }
}

} // namespace
