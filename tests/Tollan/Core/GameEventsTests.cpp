// The two buses: registration rules, order, old state, debug lines, errors, nesting, and changes made to
// a list while it is being walked.
#include "Tollan/Support/TollanFixture.h"

#include "Engine/Core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Tollan::Core;
using TollanTest::Journal;
using TollanTest::JournalListener;

namespace {

class GameEventsTest : public ::testing::Test {
protected:
    void Boot(bool debugMode = true) {
        TollanTest::BootOptions options;
        options.debugMode = debugMode;
        options.standardModules = false;
        world.Boot(options);
        Journal().clear();
    }
    // A journal component on a fresh game object of that name.
    static TollanTest::JournalModule* JournalComponent(const char* objectName, const char* label) {
        auto* module = Engine::GameObject::Create(objectName)->AddComponent<TollanTest::JournalModule>();
        module->label = label;
        return module;
    }
    TollanTest::TollanWorld world;
};

TEST_F(GameEventsTest, OldStateStartsAtNoneAndFollowsCompletedBroadcasts) {
    Boot();
    JournalListener a("A");
    GameStateEvent::AddListener(&a);
    GameStateEvent::Trigger(GameState::PreGame, true);
    GameStateEvent::Trigger(GameState::InGame, true);
    // A failing broadcast leaves the old state where it was.
    a.onCall = [] { throw std::runtime_error("listener failed"); };
    EXPECT_THROW(GameStateEvent::Trigger(GameState::Win, true), std::runtime_error);
    EXPECT_EQ(GameStateEvent::OldState(), GameState::InGame);
    a.onCall = nullptr;
    GameStateEvent::Trigger(GameState::Lose, true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:PreGame<-None", "A:InGame<-PreGame", "A:Win<-InGame",
                                                   "A:Lose<-InGame"}));

    GameStateEvent::Reset();
    EXPECT_EQ(GameStateEvent::OldState(), GameState::None);
    EXPECT_EQ(GameStateEvent::ListenerCount(), 0);
    GameStateEvent::RemoveListener(&a);
}

TEST_F(GameEventsTest, RegistrationKeepsOrderAndEachListenerOnce) {
    Boot();
    JournalListener a("A"), b("B"), c("C");
    GameActionEvent::AddListener(&a);
    GameActionEvent::AddListener(&b);
    GameActionEvent::AddListener(&a); // already there: ignored
    GameActionEvent::AddListener(&c);
    GameActionEvent::RemoveListener(&b);
    GameActionEvent::AddListener(&b); // moves to the end
    GameActionEvent::RemoveListener(&b);
    GameActionEvent::RemoveListener(&b); // not registered: ignored
    GameActionEvent::AddListener(&b);
    GameActionEvent::AddListener(nullptr);
    GameActionEvent::Trigger(GameAction::Pause, false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Pause", "C:Pause", "B:Pause"}));

    Journal().clear();
    GameActionEvent::RemoveListener(&a);
    GameActionEvent::Trigger(GameAction::Pause, false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"C:Pause", "B:Pause"}));
    GameActionEvent::Reset();
}

struct DebugLineCase {
    bool debugMode;
    bool useDebug;
    bool expectLines;
};
void PrintTo(const DebugLineCase& c, std::ostream* os) {
    *os << "debugMode " << c.debugMode << " useDebug " << c.useDebug;
}

class GameEventsDebugLineTest : public GameEventsTest, public ::testing::WithParamInterface<DebugLineCase> {};

TEST_P(GameEventsDebugLineTest, LineOnlyWhenRequestedInDebugMode) {
    const auto p = GetParam();
    Boot(p.debugMode);
    Engine::LogCapture log;
    // No listeners: the line (when due) is still written and the old state still moves on.
    GameStateEvent::Trigger(GameState::PreGame, p.useDebug);
    GameStateEvent::Trigger(GameState::InGame, p.useDebug);
    GameActionEvent::Trigger(GameAction::StartGame, p.useDebug);
    EXPECT_EQ(GameStateEvent::OldState(), GameState::InGame);
    std::vector<std::string> expected;
    if (p.expectLines)
        expected = {"New State => <color=White>PreGame</Color> Old State => <color=White>None</Color>",
                    "New State => <color=White>InGame</Color> Old State => <color=White>PreGame</Color>",
                    "Action => <color=White>StartGame</Color>"};
    EXPECT_EQ(log.Texts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Gates, GameEventsDebugLineTest,
                         ::testing::Values(DebugLineCase{true, true, true}, DebugLineCase{true, false, false},
                                           DebugLineCase{false, true, false},
                                           DebugLineCase{false, false, false}));

TEST_F(GameEventsTest, ListenerErrorStopsTheWalkAndReachesTheCaller) {
    Boot();
    JournalListener a("A"), b("B"), c("C");
    b.onCall = [] { throw std::runtime_error("boom"); };
    for (auto* l : {&a, &b, &c}) {
        GameStateEvent::AddListener(l);
        GameActionEvent::AddListener(l);
    }
    Engine::LogCapture log;
    EXPECT_THROW(GameStateEvent::Trigger(GameState::PreGame, true), std::runtime_error);
    EXPECT_THROW(GameActionEvent::Trigger(GameAction::WinGame, true), std::runtime_error);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"A:PreGame<-None", "B:PreGame<-None", "A:WinGame", "B:WinGame"}));
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_EQ(GameStateEvent::OldState(), GameState::None);
    GameStateEvent::Reset();
    GameActionEvent::Reset();
}

TEST_F(GameEventsTest, NestedBroadcastCompletesFirstAndHandsItsStateOn) {
    Boot();
    JournalListener a("A"), b("B"), c("C");
    bool nested = false;
    b.onCall = [&] {
        if (nested) return;
        nested = true;
        GameStateEvent::Trigger(GameState::Lose, true);
        GameActionEvent::Trigger(GameAction::LoseGame, true);
    };
    for (auto* l : {&a, &b, &c})
        GameStateEvent::AddListener(l);
    Engine::LogCapture log;
    GameStateEvent::Trigger(GameState::InGame, true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:InGame<-None", "B:InGame<-None", "A:Lose<-None",
                                                   "B:Lose<-None", "C:Lose<-None", "C:InGame<-Lose"}));
    // Lines of nested broadcasts come before the line of the broadcast that caused them.
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{
                  "New State => <color=White>Lose</Color> Old State => <color=White>None</Color>",
                  "Action => <color=White>LoseGame</Color>",
                  "New State => <color=White>InGame</Color> Old State => <color=White>Lose</Color>"}));
    EXPECT_EQ(GameStateEvent::OldState(), GameState::InGame);
    GameStateEvent::Reset();
}

// What a listener in the middle of three does to the list it is being called from.
enum class Change {
    AddNew,
    RemoveSelf,
    RemoveEarlier,
    RemoveLater,
    AddAlreadyThere,
    RemoveUnknown,
    OtherBus
};
struct ChangeCase {
    const char* name;
    Change change;
    bool raises;
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class GameEventsChangeTest : public GameEventsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(GameEventsChangeTest, ChangeDuringBroadcastRaisesAtTheNextStep) {
    const auto p = GetParam();
    Boot();
    JournalListener a("A"), b("B"), c("C"), extra("X");
    b.onCall = [&] {
        switch (p.change) {
        case Change::AddNew:
            GameStateEvent::AddListener(&extra);
            break;
        case Change::RemoveSelf:
            GameStateEvent::RemoveListener(&b);
            break;
        case Change::RemoveEarlier:
            GameStateEvent::RemoveListener(&a);
            break;
        case Change::RemoveLater:
            GameStateEvent::RemoveListener(&c);
            break;
        case Change::AddAlreadyThere:
            GameStateEvent::AddListener(&a);
            break;
        case Change::RemoveUnknown:
            GameStateEvent::RemoveListener(&extra);
            break;
        case Change::OtherBus:
            GameActionEvent::AddListener(&extra);
            break;
        }
    };
    for (auto* l : {&a, &b, &c})
        GameStateEvent::AddListener(l);
    Engine::LogCapture log;
    if (p.raises) {
        EXPECT_THROW(GameStateEvent::Trigger(GameState::PreGame, true), Engine::InvalidOperationError);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"A:PreGame<-None", "B:PreGame<-None"}));
        EXPECT_EQ(GameStateEvent::OldState(), GameState::None);
        EXPECT_TRUE(log.Texts().empty());
    } else {
        EXPECT_NO_THROW(GameStateEvent::Trigger(GameState::PreGame, true));
        EXPECT_EQ(Journal(),
                  (std::vector<std::string>{"A:PreGame<-None", "B:PreGame<-None", "C:PreGame<-None"}));
        EXPECT_EQ(GameStateEvent::OldState(), GameState::PreGame);
    }
    GameStateEvent::Reset();
    GameActionEvent::Reset();
}

INSTANTIATE_TEST_SUITE_P(Changes, GameEventsChangeTest,
                         ::testing::Values(ChangeCase{"AddNew", Change::AddNew, true},
                                           ChangeCase{"RemoveSelf", Change::RemoveSelf, true},
                                           ChangeCase{"RemoveEarlier", Change::RemoveEarlier, true},
                                           ChangeCase{"RemoveLater", Change::RemoveLater, true},
                                           ChangeCase{"AddAlreadyThere", Change::AddAlreadyThere, false},
                                           ChangeCase{"RemoveUnknown", Change::RemoveUnknown, false},
                                           ChangeCase{"OtherBus", Change::OtherBus, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameEventsTest, ChangeByTheLastListenerStillRaises) {
    Boot();
    JournalListener a("A"), b("B");
    b.onCall = [&] { GameActionEvent::RemoveListener(&b); };
    GameActionEvent::AddListener(&a);
    GameActionEvent::AddListener(&b);
    EXPECT_THROW(GameActionEvent::Trigger(GameAction::Save, false), Engine::InvalidOperationError);
    // The change itself stands; the next broadcast walks the new list.
    Journal().clear();
    GameActionEvent::Trigger(GameAction::Save, false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Save"}));
    GameActionEvent::Reset();
}

TEST_F(GameEventsTest, DestroyedListenerThatNeverLeftIsDroppedNotCalled) {
    Boot();
    auto* forgetful = JournalComponent("Forgetful", "F");
    auto* object = &forgetful->GetGameObject();
    JournalListener a("A");
    GameActionEvent::AddListener(&a);
    GameActionEvent::AddListener(forgetful); // never removed
    Engine::DestroyImmediate(object);
    Journal().clear();
    Engine::LogCapture log;
    GameActionEvent::Trigger(GameAction::Pause, false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Pause"}));
    EXPECT_EQ(GameActionEvent::ListenerCount(), 1);
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning).size(), 1u);
    GameActionEvent::Reset();
}

// Deaths in the middle of a broadcast: a listener destroyed by an earlier one (still registered, on both
// buses) is not called by the rest of the walk, nor by the other bus; it is dropped once per bus, with a
// warning each. One that left the buses before it was destroyed goes without a word.
TEST_F(GameEventsTest, ListenerDestroyedMidBroadcastIsPassedOverOnBothBuses) {
    Boot();
    auto* forgetful = JournalComponent("Forgetful", "F");
    auto* object = &forgetful->GetGameObject();
    auto* tidy = JournalComponent("Tidy", "T");
    JournalListener a("A"), c("C");
    a.onCall = [&] {
        if (!object) return;
        Engine::DestroyImmediate(object);
        object = nullptr;
    };
    GameActionEvent::AddListener(&a);
    GameActionEvent::AddListener(forgetful);
    GameActionEvent::AddListener(tidy);
    GameActionEvent::AddListener(&c);
    GameStateEvent::AddListener(forgetful);
    GameStateEvent::AddListener(tidy);
    Journal().clear();
    Engine::LogCapture log;

    GameActionEvent::Trigger(GameAction::Pause, false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Pause", "T:Pause", "C:Pause"}));
    EXPECT_EQ(GameActionEvent::ListenerCount(), 3);
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning).size(), 1u);

    Journal().clear();
    GameStateEvent::Trigger(GameState::InGame, false);
    EXPECT_EQ(Journal().size(), 1u);
    EXPECT_EQ(GameStateEvent::ListenerCount(), 1);
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning).size(), 2u);

    GameActionEvent::RemoveListener(tidy);
    GameStateEvent::RemoveListener(tidy);
    Engine::DestroyImmediate(&tidy->GetGameObject());
    Journal().clear();
    GameActionEvent::Trigger(GameAction::UnPause, false);
    GameStateEvent::Trigger(GameState::Win, false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:UnPause", "C:UnPause"}));
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning).size(), 2u);
    GameActionEvent::Reset();
    GameStateEvent::Reset();
}

// A death marks every watching list, also one that never held the dead listener. Such a list clears the
// mark at its next add or remove, even one that changes nothing, and must still reach all its listeners.
TEST_F(GameEventsTest, DeathElsewhereThenNoOpChangeStillReachesEveryone) {
    enum class NoOp { RemoveUnregistered, AddRegisteredAgain };
    for (NoOp noOp : {NoOp::RemoveUnregistered, NoOp::AddRegisteredAgain}) {
        SCOPED_TRACE(noOp == NoOp::RemoveUnregistered ? "remove unregistered" : "add registered again");
        Boot();
        auto* forgetful = JournalComponent("Forgetful", "F");
        auto* object = &forgetful->GetGameObject();
        auto* tidy = JournalComponent("Tidy", "T");
        JournalListener a("A"), stranger("S");
        GameActionEvent::AddListener(forgetful); // never removed
        GameStateEvent::AddListener(tidy);       // so the state bus watches deaths too
        GameStateEvent::AddListener(&a);
        Engine::DestroyImmediate(object);

        if (noOp == NoOp::RemoveUnregistered) GameStateEvent::RemoveListener(&stranger);
        else GameStateEvent::AddListener(&a);
        Journal().clear();
        GameStateEvent::Trigger(GameState::InGame, false);
        GameStateEvent::Trigger(GameState::Win, false);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"T:InGame<-None", "A:InGame<-None", "T:Win<-InGame",
                                                       "A:Win<-InGame"}));
        GameStateEvent::RemoveListener(tidy);
        GameActionEvent::Reset();
        GameStateEvent::Reset();
    }
}

// An engine object whose life has ended while its memory is still in use, as during its own teardown.
struct EndedListener : Engine::Object, IGameActionListener {
    int calls = 0;
    void OnGameAction(GameAction) override { ++calls; }
    void End() { MarkDestroyed(); }
};

// Registering after its end of life: no death is reported then, yet the walk must not call it.
TEST_F(GameEventsTest, ListenerRegisteredAfterItsEndIsDroppedNotCalled) {
    Boot();
    EndedListener ended;
    ended.End();
    JournalListener a("A");
    GameActionEvent::AddListener(&a);
    GameActionEvent::AddListener(&ended);
    Engine::LogCapture log;
    GameActionEvent::Trigger(GameAction::Pause, false);
    GameActionEvent::Trigger(GameAction::UnPause, false);
    EXPECT_EQ(ended.calls, 0);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Pause", "A:UnPause"}));
    EXPECT_EQ(GameActionEvent::ListenerCount(), 1);
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning).size(), 1u);
    GameActionEvent::Reset();
}

// A destroyed listener that only a nested broadcast meets: the outer broadcast is told through the
// check it already makes, must not take that for a change, and the listener is dropped (one warning)
// only once the outer broadcast has ended, however it ends.
enum class AfterNested { Nothing, AddNew, Throw };
struct AfterNestedCase {
    const char* name;
    AfterNested then;
};
void PrintTo(const AfterNestedCase& c, std::ostream* os) {
    *os << c.name;
}

class GameEventsNestedDestroyedTest : public GameEventsTest,
                                      public ::testing::WithParamInterface<AfterNestedCase> {};

TEST_P(GameEventsNestedDestroyedTest, DroppedOnceTheOuterBroadcastEnds) {
    const auto p = GetParam();
    Boot();
    auto* forgetful = JournalComponent("Forgetful", "F");
    auto* object = &forgetful->GetGameObject();
    JournalListener a("A"), b("B"), c("C"), extra("X");
    Engine::LogCapture log;
    std::size_t warningsInside = 99;
    bool inNested = false;
    b.onCall = [&] {
        if (!object) return;
        // Destroyed under the outer walk; the nested walk meets it first and must leave it in place.
        Engine::DestroyImmediate(object);
        object = nullptr;
        inNested = true;
        GameActionEvent::Trigger(GameAction::Pause, false);
        inNested = false;
        warningsInside = log.Texts(Engine::LogSeverity::Warning).size();
    };
    c.onCall = [&] {
        if (inNested) return;
        if (p.then == AfterNested::AddNew) GameActionEvent::AddListener(&extra);
        if (p.then == AfterNested::Throw) throw std::runtime_error("boom");
    };
    GameActionEvent::AddListener(&a);
    GameActionEvent::AddListener(&b);
    GameActionEvent::AddListener(forgetful);
    GameActionEvent::AddListener(&c);
    Journal().clear();

    switch (p.then) {
    case AfterNested::Nothing:
        EXPECT_NO_THROW(GameActionEvent::Trigger(GameAction::Save, false));
        break;
    case AfterNested::AddNew:
        EXPECT_THROW(GameActionEvent::Trigger(GameAction::Save, false), Engine::InvalidOperationError);
        break;
    case AfterNested::Throw:
        EXPECT_THROW(GameActionEvent::Trigger(GameAction::Save, false), std::runtime_error);
        break;
    }
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Save", "B:Save", "A:Pause", "B:Pause", "C:Pause", "C:Save"}));
    EXPECT_EQ(warningsInside, 0u);
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning).size(), 1u);

    // The list is left as after any broadcast: not walking, so a listener destroyed from now on is
    // dropped by the next broadcast, and changes outside a broadcast are fine.
    c.onCall = nullptr;
    GameActionEvent::RemoveListener(&extra);
    auto* later = JournalComponent("Later", "L");
    GameActionEvent::AddListener(later);
    Engine::DestroyImmediate(&later->GetGameObject());
    Journal().clear();
    EXPECT_NO_THROW(GameActionEvent::Trigger(GameAction::Pause, false));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Pause", "B:Pause", "C:Pause"}));
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning).size(), 2u);
    EXPECT_EQ(GameActionEvent::ListenerCount(), 3);
    GameActionEvent::Reset();
}

INSTANTIATE_TEST_SUITE_P(Ends, GameEventsNestedDestroyedTest,
                         ::testing::Values(AfterNestedCase{"Completes", AfterNested::Nothing},
                                           AfterNestedCase{"ThenAChangeRaises", AfterNested::AddNew},
                                           AfterNestedCase{"ThenAListenerThrows", AfterNested::Throw}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
