// Menus: opening and closing at once or through their items on real time, interrupted sequences, the
// manager's start-up, menu buttons, and the game-state screens (including notifications that arrive
// before their first frame).
#include "Tollan/Support/TollanFixture.h"

#include "Tollan/Core/GameManager.h"
#include "Tollan/Modules/AnimationSystem/AnimationItems.h"
#include "Tollan/UI/GameStateUI.h"
#include "Tollan/UI/MenuSystem/Menu.h"
#include "Tollan/UI/MenuSystem/MenuAnimation.h"
#include "Tollan/UI/MenuSystem/MenuButton.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Selectable.h"

#include <gtest/gtest.h>

#include <map>

namespace UiTests {
namespace {

using Engine::GameObject;
using Tollan::Modules::AnimationSystem::FadeAnimationItem;
using namespace Tollan::UI::MenuSystem;

// Says which of a menu's two animation lists receive the fade; a list left empty makes that
// direction happen at once.
enum class Anim { None, CloseOnly, OpenOnly, Both };

// A game scene whose object "UI" holds the canvas and the MenuManager; `build` adds menus below it.
struct MenuWorld {
    TollanTest::TollanWorld world;
    MenuManager* manager = nullptr;
    GameObject* ui = nullptr;

    // The scene callback captures `build` and `closeAllAtStart` by reference, and both end with
    // the constructor. The scene therefore has to be loaded in here, and loading "Game" again
    // later through the same registration is not allowed.
    explicit MenuWorld(std::function<void(MenuWorld&)> build, bool closeAllAtStart = true) {
        world.Boot();
        world.RegisterGameScene("Game", [&](Engine::Scene& scene) {
            ui = GameObject::Create("UI", &scene, true);
            ui->AddComponent<Engine::UI::Canvas>();
            manager = ui->AddComponent<MenuManager>();
            // Set before `build` runs and before the load completes, so the manager's start-up
            // already sees it.
            manager->closeAllAtStart = closeAllAtStart;
            build(*this);
        });
        world.LoadNow("Game");
    }
    // The time scale is global; tests that freeze the game would otherwise pass the zero on to the
    // next test.
    ~MenuWorld() { Engine::Time::SetTimeScale(1); }

    // A menu with a CanvasGroup and, unless Anim::None, a MenuAnimation whose lists hold one 0.5 s fade.
    Menu* Add(const std::string& name, Anim anim = Anim::None, GameObject* parent = nullptr) {
        auto* object = GameObject::Create(name + "Menu", parent ? *parent : *ui, true);
        object->AddComponent<Engine::UI::CanvasGroup>();
        auto* menu = object->AddComponent<Menu>();
        menu->menuName = name;
        if (anim != Anim::None) {
            // One item serves both lists: opening takes its alpha up to 1 and closing brings it
            // down to 0. Play-at-start is off so that only the menu's sequences move it.
            auto* fade = object->AddComponent<FadeAnimationItem>();
            fade->SetPlayAtStart(false);
            auto* animation = object->AddComponent<MenuAnimation>();
            if (anim != Anim::CloseOnly) animation->openAnimation = {fade};
            if (anim != Anim::OpenOnly) animation->closeAnimation = {fade};
        }
        return menu;
    }
    // Gives null for an unknown name, so a test can compare the result with the menu it expects.
    Menu* Find(const std::string& name) {
        Menu* menu = nullptr;
        return manager->TryGetMenu(name, menu) ? menu : nullptr;
    }
    void Seconds(float s) { world.RunFor(s); }
};

// Reads the object's own flag, not its parents', so a menu nested in a hidden one can still count
// as shown.
bool Shown(const Menu* m) {
    return m->GetGameObject().ActiveSelf();
}
// Needs a CanvasGroup on the menu's object; Add puts one there for every menu.
float Alpha(const Menu* m) {
    return m->GetGameObject().GetComponent<Engine::UI::CanvasGroup>()->Alpha();
}

TEST(Menu, OpensAndClosesAtOnceOrThroughItsItemsOnRealTime) {
    for (Anim anim : {Anim::None, Anim::CloseOnly, Anim::OpenOnly, Anim::Both}) {
        SCOPED_TRACE(static_cast<int>(anim));
        Menu* menu = nullptr;
        // The inner `w` deliberately hides the outer one: the callback runs while the outer world
        // is still being constructed, so it has to work through its parameter.
        MenuWorld w([&](MenuWorld& w) { menu = w.Add("Shop", anim); });
        EXPECT_FALSE(Shown(menu));
        EXPECT_FALSE(menu->IsOpen());
        Engine::Time::SetTimeScale(0); // menus move while the game is frozen
        const bool animOpen = anim == Anim::OpenOnly || anim == Anim::Both;
        const bool animClose = anim == Anim::CloseOnly || anim == Anim::Both;

        // An alpha that no open would leave behind, so the check below proves the open sets it: to
        // 0 when items will fade it in, to 1 when there are none. With CloseOnly, for example, it
        // jumps from 0.3 to 1.
        menu->GetGameObject().GetComponent<Engine::UI::CanvasGroup>()->SetAlpha(0.3f);
        w.manager->TryOpen("Shop");
        EXPECT_TRUE(Shown(menu));
        EXPECT_TRUE(menu->IsOpen());
        EXPECT_FLOAT_EQ(Alpha(menu), animOpen ? 0.0f : 1.0f); // the items bring it in
        // Slightly longer than the 0.5 s fade, so a sequence has ended by the time of the next
        // check.
        w.Seconds(0.6f);
        EXPECT_FLOAT_EQ(Alpha(menu), 1.0f);

        w.manager->TryClose("Shop");
        EXPECT_FALSE(menu->IsOpen());
        EXPECT_EQ(Shown(menu), animClose); // stays shown while the close sequence runs
        w.Seconds(0.6f);
        EXPECT_FALSE(Shown(menu));
    }
}

TEST(Menu, APlainOpenOfAnOpenMenuChangesNothingAndAForcedOneShowsItOnTop) {
    Menu *a = nullptr, *b = nullptr;
    MenuWorld w([&](MenuWorld& w) {
        a = w.Add("A", Anim::Both);
        b = w.Add("B");
    });
    // `b` is opened last and so lies above `a`, which gives the forced open at the end something
    // to overtake.
    a->Open(true);
    b->Open(true);
    a->GetGameObject().GetComponent<Engine::UI::CanvasGroup>()->SetAlpha(0.5f);
    const int aIndex = a->GetGameObject().SiblingIndex();

    // The second argument forces the change. Without it, a menu that already counts as open is
    // left alone: same sibling index, and the 0.5 alpha set above survives several frames.
    a->SetActive(true, false);
    w.Seconds(0.1f);
    EXPECT_EQ(a->GetGameObject().SiblingIndex(), aIndex);
    EXPECT_FLOAT_EQ(Alpha(a), 0.5f); // no animation restarted either

    a->GetGameObject().SetActive(false); // hidden from outside: a forced open shows it again
    // The menu still counts as open although its object is hidden, so only a forced call gets
    // through. It also skips the fade: alpha is 1 at once, even though this menu has an open
    // animation.
    a->SetActive(true, true);
    EXPECT_TRUE(Shown(a));
    EXPECT_FLOAT_EQ(Alpha(a), 1.0f);
    EXPECT_GT(a->GetGameObject().SiblingIndex(), b->GetGameObject().SiblingIndex());
}

TEST(Menu, InterruptedSequencesNeverRunTheirEndings) {
    struct Case {
        // The name is more than a label: whether it contains "while closing" selects the setup
        // below. A negative alpha means the final alpha is not checked.
        const char* name;
        std::function<void(Menu&)> interrupt;
        bool shown;
        bool open;
        float alpha;
    };
    for (const Case& c :
         {Case{"reopen while closing", [](Menu& m) { m.Open(false); }, true, true, 1.0f},
          Case{"close while opening", [](Menu& m) { m.Close(false); }, false, false, 0.0f},
          Case{"forced open while closing", [](Menu& m) { m.Open(true); }, true, true, 1.0f},
          Case{"forced close while opening", [](Menu& m) { m.Close(true); }, false, false, -1}}) {
        SCOPED_TRACE(c.name);
        Menu* menu = nullptr;
        MenuWorld w([&](MenuWorld& w) { menu = w.Add("Shop", Anim::Both); });
        const bool closing = std::string(c.name).find("while closing") != std::string::npos;
        menu->Open(false);
        // To interrupt a close, the open must first run to its end; otherwise the close itself
        // would be the interruption.
        if (closing) {
            w.Seconds(0.6f);
            menu->Close(false);
        }
        // Leaves the 0.5 s sequence partly played, with about 0.3 s to go.
        w.Seconds(0.2f);
        c.interrupt(*menu);
        // Long enough for the rest of the interrupted sequence and for a full new one. If the old
        // ending still ran, a reopened menu would have been hidden by now.
        w.Seconds(1.0f);
        EXPECT_EQ(Shown(menu), c.shown);
        EXPECT_EQ(menu->IsOpen(), c.open);
        if (c.alpha >= 0) {
            EXPECT_NEAR(Alpha(menu), c.alpha, 1e-4f);
        }
        if (c.shown && !closing) {
            EXPECT_FLOAT_EQ(Alpha(menu), 1.0f);
        }
    }
}

// A forced close completes an opening sequence: the items rest where an open ends, so the next forced open
// shows the menu in place rather than part-way in.
TEST(Menu, AForcedCloseOverAnOpeningSequenceLeavesItsItemsAtTheirEnd) {
    Menu* menu = nullptr;
    MenuWorld w([&](MenuWorld& w) {
        // Added without the standard fade, then given an open list only, so a close has no items
        // of its own that could move the menu.
        menu = w.Add("Shop");
        auto* move = menu->GetGameObject().AddComponent<Tollan::Modules::AnimationSystem::MoveAnimationItem>();
        move->SetPlayAtStart(false);
        move->target = &menu->GetGameObject();
        move->from = {0.0f, -500.0f, 0.0f};
        move->to = {0.0f, 0.0f, 0.0f};
        menu->GetGameObject().AddComponent<MenuAnimation>()->openAnimation = {move};
    });
    auto height = [&] { return menu->GetGameObject().GetRectTransform()->AnchoredPosition().y; };
    menu->Open(false);
    w.Seconds(0.2f);
    // Guards the test's premise: had the move already arrived at 0, the height check after the
    // close would prove nothing.
    ASSERT_LT(height(), -50.0f) << "the open sequence is under way";

    menu->Close(true);
    EXPECT_FALSE(Shown(menu));
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FLOAT_EQ(height(), 0.0f);

    menu->Open(true);
    // Frames pass after the forced open to show that no leftover of the first sequence moves the
    // menu again.
    w.Seconds(0.1f);
    EXPECT_TRUE(Shown(menu));
    EXPECT_FLOAT_EQ(height(), 0.0f);
}

TEST(MenuManager, StartUpClosesAllButTheStartMenuAndTheFirstOfANameKeepsIt) {
    Menu *start = nullptr, *first = nullptr, *second = nullptr;
    MenuWorld w([&](MenuWorld& w) {
        start = w.Add("Start");
        first = w.Add("Twin");
        // Nested in its namesake, so the manager has to look below the canvas's direct children,
        // and it meets the parent first.
        second = w.Add("Twin", Anim::None, &first->GetGameObject());
        w.manager->toOpenAtStart = start;
    });
    EXPECT_TRUE(Shown(start));
    EXPECT_TRUE(start->IsOpen());
    EXPECT_EQ(w.Find("Twin"), first);
    EXPECT_FALSE(second->IsOpen()); // set up and closed, but never found by name
    // The list holds menus, not names: both twins count beside "Start", although a lookup reaches
    // only the first.
    EXPECT_EQ(w.manager->Menus().size(), 3u);
    EXPECT_EQ(&MenuManager::Instance(), w.manager);

    Engine::LogCapture cap;
    // An unknown name is a silent no-op in both directions; any log line, of whatever severity,
    // fails the check.
    w.manager->TryOpen("Nowhere");
    w.manager->TryClose("Nowhere");
    EXPECT_EQ(cap.Lines().size(), 0u);
}

TEST(MenuManager, WithoutClosingAtStartAMenuKeepsItsSceneVisibilityAndCountsAsOpen) {
    Menu* hidden = nullptr;
    MenuWorld w(
        [&](MenuWorld& w) {
            hidden = w.Add("Hidden");
            hidden->deactivateAtStart = false;
            hidden->GetGameObject().SetActive(false);
            // An offset as a designer might leave it to keep menus apart in the scene; start-up
            // brings the menu back to (0, 0) even when it does not close it.
            hidden->GetGameObject().GetRectTransform()->SetAnchoredPosition({40, 50});
        },
        false);
    EXPECT_FALSE(Shown(hidden));
    EXPECT_TRUE(hidden->IsOpen());
    EXPECT_EQ(hidden->GetGameObject().GetRectTransform()->AnchoredPosition(), Engine::Vector2(0, 0));
    // The menu already counts as open, so this plain open changes nothing and the object stays
    // hidden.
    w.manager->TryOpen("Hidden");
    EXPECT_FALSE(Shown(hidden));
}

// The MenuButton's own `button` reference is not assigned here, yet the tests press through it:
// the component finds the Button on its object by itself.
MenuButton* AddButton(GameObject& parent, MenuButtonType type) {
    auto* object = GameObject::Create("Button", parent, true);
    object->AddComponent<Engine::UI::Button>();
    auto* button = object->AddComponent<MenuButton>();
    button->menuButtonType = type;
    return button;
}

TEST(MenuButton, CustomOpensAllBeforeClosingAndCloseMeClosesItsOwnMenu) {
    Menu *shop = nullptr, *start = nullptr;
    MenuButton *custom = nullptr, *closeMe = nullptr, *orphan = nullptr;
    MenuWorld w([&](MenuWorld& w) {
        shop = w.Add("Shop", Anim::Both);
        start = w.Add("Start");
        custom = AddButton(*w.ui, MenuButtonType::Custom);
        // "Shop" stands in both lists to expose the order: closing first would leave it open. The
        // empty entry must be skipped without keeping "Start" from opening.
        custom->toOpen = {"Shop", "", "Start"};
        custom->toClose = {"Shop"};
        closeMe = AddButton(start->GetGameObject(), MenuButtonType::CloseMe);
        // Hangs directly below the canvas object, so there is no Menu among its parents.
        orphan = AddButton(*w.ui, MenuButtonType::CloseMe);
    });
    custom->button->Press();
    EXPECT_TRUE(start->IsOpen());
    EXPECT_FALSE(shop->IsOpen()); // opened, then closed: its close sequence runs
    EXPECT_TRUE(Shown(shop));
    w.Seconds(0.6f);
    EXPECT_FALSE(Shown(shop));

    closeMe->button->Press();
    EXPECT_FALSE(start->IsOpen());
    EXPECT_FALSE(Shown(start));

    Engine::LogCapture cap;
    orphan->button->Press(); // no menu above: a designer error, reported, nothing else happens
    EXPECT_TRUE(cap.ContainsSubstring("CloseMe found no Menu"));
    EXPECT_FALSE(orphan->Validate().empty());
}

TEST(MenuButton, NamesItselfFromTheFirstEntries) {
    struct Case {
        MenuButtonType type;
        std::vector<std::string> open, close;
        const char* name;
    };
    MenuWorld w([](MenuWorld&) {});
    auto* button = AddButton(*w.ui, MenuButtonType::Custom);
    // Only the first entry of each list counts. An empty first entry drops its part of the name
    // even if a later one is filled, as with {"", "Shop"}, and the other types ignore the lists.
    for (const Case& c :
         {Case{MenuButtonType::Custom, {"Shop", "X"}, {"Start"}, "Button - Open => Shop - Close => Start"},
          Case{MenuButtonType::Custom, {"", "Shop"}, {"Start"}, "Button - Close => Start"},
          Case{MenuButtonType::Custom, {}, {}, "Button"},
          Case{MenuButtonType::CloseMe, {"Shop"}, {}, "Menu Button - CloseMe"},
          Case{MenuButtonType::None, {}, {}, "Menu Button - None"}}) {
        button->menuButtonType = c.type;
        button->toOpen = c.open;
        button->toClose = c.close;
        EXPECT_EQ(button->GetButtonName(), c.name);
    }
}

// The standard screens (no "Pause" among them) and a GameStateUI on its own object.
struct StateWorld {
    // `menus` and `states` must stay declared before `w`: members are initialised in order, and
    // the initialiser of `w` already loads the scene and fills both. Placed after it, the map
    // would be used before it exists and `states` would be reset to null.
    std::map<std::string, Menu*> menus;
    Tollan::UI::GameStateUI* states = nullptr;
    MenuWorld w{[this](MenuWorld& w) {
        for (const char* name : {"Start", "Game", "Win", "Lose"})
            menus[name] = w.Add(name, Anim::Both);
        w.manager->toOpenAtStart = menus["Start"];
        // A separate object outside the canvas, so a test can deactivate it without touching the
        // menus.
        states = GameObject::Create("States", w.ui->GetScene())->AddComponent<Tollan::UI::GameStateUI>();
    }};
    Tollan::Core::GameManager& Game() { return Tollan::Core::GameManager::Instance(); }
};

TEST(GameStateUI, TheEndScreenOpensOneRealSecondLaterEvenWhenFrozen) {
    StateWorld s;
    // Lets the GameStateUI have its first frame; until then it holds notifications back, and the
    // checks straight after StartGame would fail.
    s.w.Seconds(0.1f);
    s.Game().StartGame();
    EXPECT_FALSE(s.menus["Start"]->IsOpen());
    EXPECT_TRUE(s.menus["Game"]->IsOpen());
    s.w.Seconds(0.6f);

    s.Game().WinGame();
    // Frozen only after the win, so the whole delay has to elapse on real time.
    Engine::Time::SetTimeScale(0);
    EXPECT_FALSE(s.menus["Game"]->IsOpen());
    // Brackets the one-second delay: still closed at 0.9 s, open at 1.1 s.
    s.w.Seconds(0.9f);
    EXPECT_FALSE(s.menus["Win"]->IsOpen());
    s.w.Seconds(0.2f);
    EXPECT_TRUE(s.menus["Win"]->IsOpen());
    EXPECT_FALSE(s.menus["Lose"]->IsOpen());

    s.Game().Pause(); // no "Pause" menu: nothing changes
    EXPECT_TRUE(s.menus["Win"]->IsOpen());
}

TEST(GameStateUI, TheDelayedOpenDiesWithItsObject) {
    StateWorld s;
    s.w.Seconds(0.1f);
    s.Game().StartGame();
    s.Game().Lose();
    // Half of the delay has passed when the object is deactivated. The next second takes the total
    // to 1.5 s, well past the moment the screen would have opened.
    s.w.Seconds(0.5f);
    s.states->GetGameObject().SetActive(false);
    s.w.Seconds(1.0f);
    EXPECT_FALSE(s.menus["Lose"]->IsOpen());
}

TEST(GameStateUI, NotificationsBeforeItsFirstFrameArePlayedOnThatFrame) {
    StateWorld s; // loaded; no frame has run yet
    s.Game().StartGame();
    // The notification is held, not lost: "Start" stays open until the single frame below replays
    // it and switches to "Game".
    EXPECT_TRUE(s.menus["Start"]->IsOpen());
    s.w.world.Frames(1);
    EXPECT_EQ(s.states->Manager(), s.w.manager);
    EXPECT_FALSE(s.menus["Start"]->IsOpen());
    EXPECT_TRUE(s.menus["Game"]->IsOpen());
}

} // namespace
} // namespace UiTests
