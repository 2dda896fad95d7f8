// The game manager's state machine: guards and their warnings, effects on the modules, pausing, focus,
// restart and the debug keys.
#include "Tollan/Support/TollanFixture.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/GameManager.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

#include <gtest/gtest.h>

using namespace Tollan::Core;
using Engine::KeyCode;
using Tollan::Modules::LevelsSystem::LevelsManager;
using TollanTest::Journal;
using TollanTest::JournalModule;
using TollanTest::JournalWith;

namespace {

// A game that replaces the start slot, to show every caller goes through it.
class CustomGameManager : public GameManager {
    ENGINE_OBJECT(CustomGameManager)
public:
    // Adds no field of its own; it only passes the base's declaration on.
    static void DeclareFields(Engine::FieldList<CustomGameManager>& f) { f.Base<GameManager>(); }
    void StartGame() override {
        // Written before the base acts, so the entry is there even if the base refuses to start.
        // It has no "L:" prefix, so JournalWith("L:") and JournalWith("custom") pick out separate
        // entries.
        Journal().push_back("custom start");
        GameManager::StartGame();
    }
};
ENGINE_REGISTER_COMPONENT(CustomGameManager)

class GameManagerTest : public ::testing::Test {
protected:
    // Boots with a listening module "L", loads "Game" and runs its first frame.
    void Start(bool debugMode = true, bool debugControl = true, bool custom = false) {
        // The three flags are independent: debugMode and debugControl go into the boot options,
        // while custom only decides which manager the "Game" scene holds.
        TollanTest::BootOptions options;
        options.debugMode = debugMode;
        options.debugControl = debugControl;
        options.build = [](Engine::GameObject& root) {
            auto* l = TollanTest::TollanWorld::AddModule<JournalModule>(root, "L");
            // The label becomes the prefix of this module's journal entries, which is how the
            // tests filter for broadcasts with JournalWith("L:").
            l->label = "L";
            l->listen = true;
        };
        world.Boot(options);
        // Both branches have to provide a scene that LoadNow can find as "Game", so they come
        // before the load.
        if (custom)
            world.RegisterScene("Game", [](Engine::Scene& s) {
                Engine::GameObject::Create("GameManager", &s)->AddComponent<CustomGameManager>();
            });
        else
            world.RegisterGameScene();
        world.LoadNow("Game");
        world.Frames(1);
        // Subscribed only after the first frame, and the journal is cleared last, so palette
        // changes and broadcasts from booting and from the manager's creation do not count in any
        // test.
        Tollan::Modules::ColorSystem::ColorManager::Instance().OnPaletteChanged.Subscribe(
            [this](auto&) { ++paletteChanges; });
        Journal().clear();
    }
    // Looks the instance up on each call. A scene reload replaces the manager, so a reference kept
    // across one must not be used afterwards.
    GameManager& Manager() { return GameManager::Instance(); }
    TollanTest::TollanWorld world;
    // Running count since Start; tests that change state during their setup compare against a
    // value read just before the step they measure.
    int paletteChanges = 0;
};

enum class Op { Start, Win, Lose };
// One row: bring the manager to `from`, apply `op` once, then expect `to`. A refused operation has
// `to` equal to `from`, a warning, no broadcasts and zero for both numbers.
struct GuardCase {
    const char* name;
    GameState from;
    Op op;
    GameState to;
    const char* warning; // null: the operation acts
    std::vector<std::string> broadcasts;
    // Change in the level index caused by the operation alone, not the index itself; `palettes` is
    // likewise a difference.
    int levelAfter;
    int palettes;
};

// Lets GoogleTest print the row's name in a failure message instead of the raw bytes of the
// struct.
void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.name;
}

class GameManagerGuardTest : public GameManagerTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GameManagerGuardTest, OperationActsOnlyFromItsState) {
    const auto& p = GetParam();
    Start(/*debugMode=*/false); // warnings are never gated
    auto& m = Manager();
    // Win and Lose can only be entered from InGame, so every state but PreGame is reached through
    // StartGame first.
    if (p.from != GameState::PreGame) m.StartGame();
    if (p.from == GameState::Win) m.WinGame();
    if (p.from == GameState::Lose) m.Lose();
    // Stops here if the setup did not arrive, since the checks below would then be about another
    // state.
    ASSERT_EQ(m.CurrentState(), p.from);
    // Baselines come after the setup because a setup win moves both numbers. In LoseAfterWin the
    // first WinGame adds 1 to each, yet the refused Lose must still measure 0 and 0.
    const int levelBefore = LevelsManager::Instance().CurrentLevelIndex();
    const int palettesBefore = paletteChanges;
    Journal().clear();

    // Capturing starts after the setup, so only lines written by the operation under test are
    // compared.
    Engine::LogCapture log;
    switch (p.op) {
    case Op::Start:
        m.StartGame();
        break;
    case Op::Win:
        m.WinGame();
        break;
    case Op::Lose:
        m.Lose();
        break;
    }
    EXPECT_EQ(m.CurrentState(), p.to);
    // Compares the whole list, so an extra broadcast fails as well as a missing one, and the state
    // must be announced before the action.
    EXPECT_EQ(JournalWith("L:"), p.broadcasts);
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning),
              p.warning ? std::vector<std::string>{p.warning} : std::vector<std::string>{});
    // Debug mode is off: none of the framework's marked-up debug lines (the levels module's own lines are
    // written always).
    for (auto& line : log.Texts(Engine::LogSeverity::Information))
        EXPECT_EQ(line.find("<color="), std::string::npos) << line;
    EXPECT_EQ(LevelsManager::Instance().CurrentLevelIndex() - levelBefore, p.levelAfter);
    EXPECT_EQ(paletteChanges - palettesBefore, p.palettes);
}

// Compared in full with the logged warning, so a change of wording in the manager has to be
// repeated here. One text serves all refusals of an operation: kStart is expected both in InGame
// and after Win.
const char* const kStart = "Can't Start, the game has already been started || Lost || Won";
const char* const kWin = "Can't Win, the game hasn't started yet || Lost";
const char* const kLose = "Can't Lose, the game hasn't started yet || Won";
using S = GameState;

// WinInGame is the only row that moves the numbers: one level on and one new palette. The last
// argument turns each row's name into the test's name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    States, GameManagerGuardTest,
    ::testing::Values(
        GuardCase{"StartInPreGame",
                  S::PreGame,
                  Op::Start,
                  S::InGame,
                  nullptr,
                  {"L:InGame<-PreGame", "L:StartGame"},
                  0,
                  0},
        GuardCase{"WinInPreGame", S::PreGame, Op::Win, S::PreGame, kWin, {}, 0, 0},
        GuardCase{"LoseInPreGame", S::PreGame, Op::Lose, S::PreGame, kLose, {}, 0, 0},
        GuardCase{"StartTwice", S::InGame, Op::Start, S::InGame, kStart, {}, 0, 0},
        GuardCase{"WinInGame", S::InGame, Op::Win, S::Win, nullptr, {"L:Win<-InGame", "L:WinGame"}, 1, 1},
        GuardCase{
            "LoseInGame", S::InGame, Op::Lose, S::Lose, nullptr, {"L:Lose<-InGame", "L:LoseGame"}, 0, 0},
        GuardCase{"LoseAfterWin", S::Win, Op::Lose, S::Win, kLose, {}, 0, 0},
        GuardCase{"WinAfterWin", S::Win, Op::Win, S::Win, kWin, {}, 0, 0},
        GuardCase{"StartAfterWin", S::Win, Op::Start, S::Win, kStart, {}, 0, 0},
        GuardCase{"WinAfterLose", S::Lose, Op::Win, S::Lose, kWin, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, CreationBroadcastsPreGameAndWinCanSkipThePalette) {
    Start();
    EXPECT_EQ(Manager().CurrentState(), GameState::PreGame);
    EXPECT_FALSE(Manager().IsPaused());
    // Has to be off before WinGame runs. With the setting left alone, the same start and win give
    // one palette change, as the WinInGame row expects.
    Manager().generateRandomColorPalette = false;
    Manager().StartGame();
    Manager().WinGame();
    EXPECT_EQ(paletteChanges, 0);
}

TEST_F(GameManagerTest, PauseIsIdempotentAndGoesThroughTheTimeScale) {
    Start();
    auto& m = Manager();
    // Leaves no entry: the six calls in this test give only four, one for the first Pause, two for
    // StartGame and one for the first effective UnPause.
    m.UnPause(); // not paused: nothing
    m.Pause();
    m.Pause();
    EXPECT_TRUE(m.IsPaused());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    // Pausing is independent of the state.
    m.StartGame();
    EXPECT_EQ(m.CurrentState(), GameState::InGame);
    m.UnPause();
    m.UnPause();
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(JournalWith("L:"),
              (std::vector<std::string>{"L:Pause", "L:InGame<-PreGame", "L:StartGame", "L:UnPause"}));
}

struct FocusCase {
    const char* name;
    GameState state;
    bool autoPause;
    // Expected result, for the paused flag and the time scale alike.
    bool pauses;
};

void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << c.name;
}

class GameManagerFocusTest : public GameManagerTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(GameManagerFocusTest, FocusLossPausesOnlyWhilePlayingWithAutoPause) {
    const auto& c = GetParam();
    Start();
    auto& m = Manager();
    m.autoPauseOnLoseFocus = c.autoPause;
    // Win and Lose pass through InGame on the way, but focus is lost only afterwards, so the state
    // at that moment decides, not the ones before it.
    if (c.state != S::PreGame) m.StartGame();
    if (c.state == S::Win) m.WinGame();
    if (c.state == S::Lose) m.Lose();
    world.Runtime().SetFocus(false);
    EXPECT_EQ(m.IsPaused(), c.pauses);
    EXPECT_EQ(Engine::Time::TimeScale(), c.pauses ? 0.0f : 1.0f);
    world.Runtime().SetFocus(true); // regaining the focus does not resume
    EXPECT_EQ(m.IsPaused(), c.pauses);
}

INSTANTIATE_TEST_SUITE_P(Focus, GameManagerFocusTest,
                         ::testing::Values(FocusCase{"InGame", S::InGame, true, true},
                                           FocusCase{"InGameNoAutoPause", S::InGame, false, false},
                                           FocusCase{"PreGame", S::PreGame, true, false},
                                           FocusCase{"Win", S::Win, true, false},
                                           FocusCase{"Lose", S::Lose, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, RestartWhilePausedUnpausesThenReloadsIntoPreGame) {
    Start();
    // Kept only to show that the reload made another object; once the new scene is in, the pointer
    // is compared but never followed.
    GameManager* first = &Manager();
    first->StartGame();
    first->Pause();
    first->WinGame();
    Journal().clear();
    // The unpause happens inside this call, while the reload is still under way afterwards.
    // Without it the new scene would start with time stopped, because a new manager does not lift
    // a pause it finds.
    first->RestartGame();
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(JournalWith("L:"), std::vector<std::string>{"L:UnPause"});
    EXPECT_TRUE(Tollan::Modules::SceneLoaderSystem::SceneLoader::Instance().IsTransitioning());

    // Gives the transition time to finish and the new scene's manager time to announce itself.
    world.RunFor(1.5f);
    ASSERT_TRUE(GameManager::HasInstance());
    EXPECT_NE(&Manager(), first);
    EXPECT_EQ(Manager().CurrentState(), GameState::PreGame);
    // The old state is global to the run: the new scene's first broadcast hands on the last one.
    EXPECT_EQ(JournalWith("L:"), (std::vector<std::string>{"L:UnPause", "L:PreGame<-Win", "L:SceneLoaded"}));
    // The win before the restart accounts for one step, from 1 to 2, and the restart adds none.
    EXPECT_EQ(LevelsManager::Instance().CurrentLevelIndex(), 2);
}

TEST_F(GameManagerTest, NewManagerLeavesAForeignPauseAlone) {
    Start();
    Manager().Pause();
    world.LoadNow("Game"); // not through RestartGame
    // The paused flag belongs to each manager and starts false, whereas the time scale outlives
    // the scene. The two can therefore disagree after a direct load.
    EXPECT_FALSE(Manager().IsPaused());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
}

TEST_F(GameManagerTest, DebugKeysActOneAtATimeThroughTheSlots) {
    Start(true, true, /*custom=*/true);
    // If both keys acted in this frame, S would start the game and W would win it at once, ending
    // in Win; InGame proves that only one was handled.
    world.PressTogether({KeyCode::S, KeyCode::W}, {KeyCode::LeftShift});
    EXPECT_EQ(Manager().CurrentState(), GameState::InGame); // S wins over W
    // The entry comes from the override, so the key calls the virtual StartGame and not a path of
    // its own.
    EXPECT_EQ(JournalWith("custom"), std::vector<std::string>{"custom start"});
    world.Press(KeyCode::W); // without Left Shift: nothing
    EXPECT_EQ(Manager().CurrentState(), GameState::InGame);
    world.Press(KeyCode::W, {KeyCode::LeftShift});
    EXPECT_EQ(Manager().CurrentState(), GameState::Win);
}

TEST_F(GameManagerTest, DebugKeysNeedDebugControl) {
    // Debug mode stays on, which shows that it does not enable the keys by itself.
    Start(true, /*debugControl=*/false);
    world.Press(KeyCode::S, {KeyCode::LeftShift});
    EXPECT_EQ(Manager().CurrentState(), GameState::PreGame);
}

} // namespace
