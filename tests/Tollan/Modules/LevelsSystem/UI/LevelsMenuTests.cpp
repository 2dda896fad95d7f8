// The levels menu: one slot per level in swipe pages, unlocked up to the running level number with the
// stars earned, the current (or picked) level marked with its page shown, taps that open a level, and the
// endless replacement.
#include "Tollan/Modules/ModuleTestSupport.h"
#include "Tollan/Modules/ShopSystem/PagedStrip.h"

#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/LevelsSystem/UI/LevelsMenu.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"

#include "Engine/Storage/Preferences.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Canvas.h"

namespace LevelsMenuTests {
namespace {

using namespace Tollan::Modules::LevelsSystem;
using Engine::GameObject;
using Tollan::Modules::LevelsSystem::UI::LevelSlot;
using Tollan::Modules::LevelsSystem::UI::LevelsMenu;

struct MenuOptions {
    int levelsCount = 20;
    int currentLevel = 1; // stored before boot
    int running = 1;
    bool endless = false;
    bool starRowAndLock = false; // slots show three stars (empty ones too) and a lock when locked
};

// The bootstrap with a scene loader and the levels module (Level 3 has 2 stars, Level 7 has 3), then a
// menu scene with a nine-per-page strip and a slot template: a button with a label, a star under "Stars"
// and a current-level marker.
struct MenuWorld {
    explicit MenuWorld(MenuOptions o, std::function<void(LevelsManager&)> beforeMenu = {}) {
        Engine::Storage::SaveStore::SaveInt(LevelsManager::CurrentLevelKey, o.currentLevel);
        Engine::Storage::SaveStore::SaveInt(LevelsManager::CurrentContinuesLevelKey, o.running);
        Engine::Storage::Preferences::SetInt("StarsLevel 3", 2);
        Engine::Storage::Preferences::SetInt("StarsLevel 7", 3);
        Engine::SceneManager::RegisterScene("Game", [](Engine::Scene&) {});
        world.BootWith([&](GameObject& root) {
            auto* loader =
                ModuleTests::ModuleWorld::AddModule<Tollan::Modules::SceneLoaderSystem::SceneLoader>(
                    root, "Loader");
            loader->fadeGroup = GameObject::Create("Cover", loader->GetGameObject(), true)
                                    ->AddComponent<Engine::UI::CanvasGroup>();
            levels = ModuleTests::ModuleWorld::AddModule<LevelsManager>(root, "Levels");
            levels->levelsCount = o.levelsCount;
            levels->endless = o.endless;
        });
        if (beforeMenu) beforeMenu(*levels);
        Engine::SceneManager::RegisterScene("Menu", [&](Engine::Scene& scene) {
            auto* canvas = GameObject::Create("Canvas", &scene, true);
            canvas->AddComponent<Engine::UI::Canvas>();
            strip = TollanTest::PagedStrip::Build(*canvas, 9);
            auto* slotObject = GameObject::Create("Slot", *canvas, true);
            slotObject->AddComponent<Engine::UI::Image>();
            slotObject->AddComponent<Engine::UI::Button>();
            auto* slotTemplate = slotObject->AddComponent<LevelSlot>(); // takes the button of its object
            slotTemplate->nameText =
                GameObject::Create("Number", *slotObject, true)->AddComponent<Engine::UI::Text>();
            auto* stars = GameObject::Create("Stars", *slotObject, true);
            slotTemplate->starTemplate =
                GameObject::Create("Star", *stars, true)->AddComponent<Engine::UI::Image>();
            slotTemplate->selectedObject = GameObject::Create("Current", *slotObject, true);
            if (o.starRowAndLock) {
                slotTemplate->maxStars = 3;
                slotTemplate->emptyStarSprite = &emptyStar;
                slotTemplate->lockObject = GameObject::Create("Lock", *slotObject, true);
            }
            endlessObject = GameObject::Create("Endless", *canvas, true);
            menu = GameObject::Create("Levels", *canvas, true)->AddComponent<LevelsMenu>();
            menu->levelSlotTemplate = slotTemplate;
            menu->pagesLayoutGroup = strip.group;
            menu->endlessLevelsObject = endlessObject;
        });
        Engine::SceneManager::LoadScene("Menu");
        world.Frames(1); // the menu builds on its first frame
    }

    // Per slot: its number, "+" when tappable, one "*" per star shown ("." for an empty one), "<" when
    // marked current, "#" while its lock shows.
    std::vector<std::string> Slots() const {
        std::vector<std::string> out;
        for (auto& slot : menu->Slots()) {
            std::string s = slot->nameText->GetText();
            if (slot->button->IsInteractable()) s += "+";
            for (auto& star : slot->Stars())
                s += star->GetComponent<Engine::UI::Image>()->GetSprite() == &emptyStar ? '.' : '*';
            if (slot->selectedObject->ActiveSelf()) s += "<";
            if (slot->lockObject && slot->lockObject->ActiveSelf()) s += "#";
            out.push_back(s);
        }
        return out;
    }

    Engine::UI::Sprite emptyStar;
    ModuleTests::ModuleWorld world;
    LevelsManager* levels = nullptr;
    LevelsMenu* menu = nullptr;
    GameObject* endlessObject = nullptr;
    TollanTest::PagedStrip strip;
};

struct MenuCase {
    const char* name;
    MenuOptions options;
    std::vector<std::string> firstTen;
    int page; // the page turned to
};

class LevelsMenuTable : public ::testing::TestWithParam<MenuCase> {};

TEST_P(LevelsMenuTable, UnlocksUpToTheRunningLevelAndMarksTheCurrentOne) {
    const MenuCase& c = GetParam();
    MenuWorld w(c.options);
    auto slots = w.Slots();
    ASSERT_EQ(static_cast<int>(slots.size()), c.options.levelsCount);
    EXPECT_EQ(std::vector<std::string>(slots.begin(), slots.begin() + 10), c.firstTen);
    EXPECT_FALSE(w.menu->levelSlotTemplate->GetGameObject().ActiveSelf());
    EXPECT_FALSE(w.endlessObject->ActiveSelf());
    EXPECT_EQ(w.strip.TargetPage(), c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Progress, LevelsMenuTable,
    ::testing::Values(
        MenuCase{"FirstRun", {20, 1, 1}, {"1+<", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 1},
        MenuCase{"RunningFive", {100, 5, 5}, {"1+", "2+", "3+**", "4+", "5+<", "6", "7", "8", "9", "10"}, 1},
        // The last slot of page 1 is current: page 1 stays in view.
        MenuCase{"CurrentAtAPageEnd",
                 {20, 9, 9},
                 {"1+", "2+", "3+**", "4+", "5+", "6+", "7+***", "8+", "9+<", "10"},
                 1},
        MenuCase{"SecondPage",
                 {20, 12, 12},
                 {"1+", "2+", "3+**", "4+", "5+", "6+", "7+***", "8+", "9+", "10+"},
                 2},
        // A second pass through the list: everything unlocked, the list starts over at level 2.
        // Three stars a slot, the ones not earned empty; a lock on the locked ones instead of stars.
        MenuCase{"StarRowsAndLocks",
                 {20, 4, 4, false, true},
                 {"1+...", "2+...", "3+**.", "4+...<", "5#", "6#", "7#", "8#", "9#", "10#"},
                 1},
        MenuCase{"SecondPass",
                 {20, 2, 22},
                 {"1+", "2+<", "3+**", "4+", "5+", "6+", "7+***", "8+", "9+", "10+"},
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelsMenuTest, APickedLevelStillPendingIsTheOneMarked) {
    MenuWorld w({20, 2, 12},
                [](LevelsManager& levels) { levels.OpenCustomLevel(levels.GetAllLevels()[10]); });
    auto slots = w.Slots();
    EXPECT_EQ(slots[1], "2+");
    EXPECT_EQ(slots[10], "11+<");
    EXPECT_EQ(w.strip.TargetPage(), 2);
}

TEST(LevelsMenuTest, TapsOpenUnlockedLevelsOnly) {
    MenuWorld w({20, 3, 5});
    Engine::LogCapture log;
    auto& slots = w.menu->Slots();

    slots[5]->button->Press(); // level 6 is locked
    EXPECT_FALSE(log.ContainsSubstring("Clicked On Slot"));

    slots[2]->button->Press(); // the current level again: not a pick
    EXPECT_TRUE(log.Contains("Clicked On Slot Level 3"));
    EXPECT_FALSE(w.levels->HasCustomLevelToOpen());

    slots[0]->button->Press();
    EXPECT_TRUE(log.Contains("Clicked On Slot Level 1"));
    EXPECT_TRUE(w.levels->HasCustomLevelToOpen());
    EXPECT_EQ(w.levels->GetCurrentLevel()->LevelName(), "Level 1");
    EXPECT_EQ(log.Count("Clicked On Slot Level 1"), 1) << "one handler per slot";
}

TEST(LevelsMenuTest, EndlessModeShowsOnlyTheReplacement) {
    MenuWorld w({20, 1, 1, true});
    EXPECT_TRUE(w.endlessObject->ActiveSelf());
    EXPECT_TRUE(w.menu->Slots().empty());
    EXPECT_EQ(w.strip.group->PageCount(), 0);
    EXPECT_FALSE(w.menu->levelSlotTemplate->GetGameObject().ActiveSelf());
}

} // namespace
} // namespace LevelsMenuTests
