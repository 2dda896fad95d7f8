// The loop a player goes round, on the shipped content: a level picked in the levels menu plays its own
// template, Next Level leaves nothing of the finished level behind and goes straight to the next chase,
// the garage's car dresses the police vehicle after a restart, and a win pays the thief's bounty.
#include "Tollan/Core/GameManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/ShopSystem/Shop.h"
#include "Tollan/Modules/ShopSystem/ShopManager.h"
#include "Tollan/Modules/WalletSystem/Wallet.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"
#include "Tollan/UI/ActionButton.h"
#include "Tollan/UI/MenuSystem/Menu.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/UI/LoseCard.h"
#include "Vennor/UI/WinCard.h"
#include "Vennor/World/Thief.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

using Tollan::Core::GameManager;
using Tollan::Core::GameState;
using Tollan::Modules::LevelsSystem::LevelsManager;
using Vennor::Core::LevelManager;

namespace {

// Game time advances by this fixed step per frame whatever the real clock does, so 60 frames are
// one second in every wait below.
constexpr float kDt = 1.0f / 60.0f;

// Tests call Boot themselves, since some need two runtimes in a row. The audio backend is
// therefore set once for the whole suite and not per runtime.
class PlayLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Engine::Audio::AudioSystem::Configure({Engine::Audio::BackendChoice::Recorder, {}}); }
    static void TearDownTestSuite() { Engine::Audio::AudioSystem::Configure({}); }
    ~PlayLoop() override {
        // The runtime goes first, so nothing of it is still using the save folder when that is
        // deleted.
        _rt.reset();
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir);
    }

    // Boots from the splash scene to a spawned level; with `onDisk` the save file lives in a folder kept
    // across Boot calls (a restart of the process).
    void Boot(int levelNumber, bool onDisk = false) {
        // The old runtime is destroyed before the next one is made, so pointers and references
        // into the game taken before a Boot must be fetched again after it.
        _rt.reset();
        // The folder is named and emptied only on the first on-disk Boot of a test; a second one
        // finds _dataDir set and keeps the saves. The process id in the name keeps test processes
        // running side by side apart.
        if (onDisk && _dataDir.empty()) {
            _dataDir = std::filesystem::temp_directory_path() / ("vennor-playloop-" + std::to_string(::getpid()));
            std::filesystem::remove_all(_dataDir);
        }
        _rt = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{
            .dataDir = onDisk ? _dataDir : std::filesystem::path{}, .inMemoryStorage = !onDisk, .randomSeed = 5});
        // The level is saved before the scene loads, so startup already finds it. Passing 0 writes
        // nothing and leaves the level to whatever the storage holds, which is what a restart
        // needs.
        if (levelNumber > 0) Engine::Storage::SaveStore::SaveInt(LevelsManager::CurrentLevelKey, levelNumber);
        ASSERT_TRUE(Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0)));
        ASSERT_TRUE(WaitForLevel()) << "the game scene never spawned a level";
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        // Seconds become a frame count, so a limit of 2 seconds is about 120 frames. The condition
        // is tested before each frame and once more after the last, so a result reached on the
        // final frame still counts.
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            if (done()) return true;
            _rt->Frame(kDt);
        }
        return done();
    }
    // The condition is never true, so the full time is run and the returned false means nothing
    // here.
    void RunFor(float seconds) { RunUntil([] { return false; }, seconds); }
    // A new game scene's level manager with its level spawned, in PreGame.
    bool WaitForLevel(const LevelManager* previous = nullptr) {
        // Right after a scene change is requested the old manager may still be the current one,
        // with its level in place. Comparing against `previous` keeps the wait from ending on it;
        // callers take that pointer before they trigger the change. It is only compared, never
        // dereferenced, so it may outlive its object.
        return RunUntil(
            [previous] {
                auto* m = LevelManager::TryInstance();
                return m && m != previous && m->CurrentLevel() && GameManager::HasInstance() &&
                       GameManager::Instance().CurrentState() == GameState::PreGame;
            },
            20.0f);
    }
    LevelManager& Manager() { return LevelManager::Instance(); }
    bool IsOpen(const char* name) {
        Tollan::UI::MenuSystem::Menu* menu = nullptr;
        return Tollan::UI::MenuSystem::MenuManager::Instance().TryGetMenu(name, menu) && menu && menu->IsOpen();
    }
    // Presses an action button of the shown screens as a tap would.
    void Press(const char* path) {
        Engine::GameObject* button = Engine::SceneManager::GetActiveScene().Find(path);
        ASSERT_NE(button, nullptr) << path;
        auto* action = button->GetComponent<Tollan::UI::ActionButton>();
        ASSERT_NE(action, nullptr) << path;
        // Click is called directly, without a pointer position or hit test, so this check is what
        // ties the press to a button the player could see.
        ASSERT_TRUE(button->ActiveInHierarchy()) << path << " is not shown";
        action->Click();
    }
    void WaitUntilStartable() {
        // Both conditions must hold in the same frame. The extra frame afterwards runs before the
        // caller sends any input.
        ASSERT_TRUE(RunUntil([&] { return Manager().CanStartGame() && Manager().IsStartCutSceneDone(); }, 10.0f))
            << "the level never became startable";
        _rt->Frame(kDt);
    }
    // The finger, held or lifted over the playfield.
    void Hold(bool down) {
        auto& input = Engine::Runtime::Current().GetInput();
        // Only a press sets the position; a release happens wherever the pointer already is. Each
        // call runs one frame, so a press and a release in a row land in different frames.
        if (down)
            input.QueuePointerPosition(Engine::Vector2(Engine::UI::Screen::Width() * 0.5f, Engine::UI::Screen::Height() * 0.6f));
        input.QueueMouseButton(0, down);
        _rt->Frame(kDt);
    }
    // Wins the chase as a player does: holds the finger until the police vehicle has rammed the thief apart.
    void CatchTheThief() {
        WaitUntilStartable();
        Hold(true);
        // The wait ends on any state but InGame, so a lost chase stops it at once and the Win
        // check below reports it, without waiting out the 40 seconds. The finger is lifted before
        // that check, so no press is left held.
        ASSERT_TRUE(RunUntil([] { return GameManager::Instance().CurrentState() != GameState::InGame; }, 40.0f));
        Hold(false);
        ASSERT_EQ(GameManager::Instance().CurrentState(), GameState::Win);
        EXPECT_EQ(Manager().Outcome(), Vennor::Core::ChaseOutcome::Caught);
    }
    // Every object of the live scenes, by path, with whether it is shown.
    static std::set<std::string> LiveObjects() {
        std::set<std::string> out;
        std::function<void(const Engine::GameObject&)> walk = [&](const Engine::GameObject& o) {
            // A hidden object ends the walk for its whole subtree. Objects that share a path
            // collapse into one entry, so the set tells which paths are shown, not how many
            // objects there are.
            if (!o.ActiveInHierarchy()) return;
            out.insert(o.Path());
            for (const auto& c : o.Children()) walk(*c);
        };
        for (Engine::Scene* scene : Engine::World::Current().LoadedScenes())
            for (Engine::GameObject* root : scene->GetRootGameObjects()) walk(*root);
        return out;
    }

    std::unique_ptr<Engine::Runtime> _rt;
    std::filesystem::path _dataDir;
};

TEST_F(PlayLoop, ALevelPickedInTheLevelsMenuPlaysItsOwnTemplate) {
    Boot(4);
    // Level numbers count from 1 and the template list from 0, so level 4 is entry 3.
    ASSERT_EQ(Manager().CurrentLevel()->ThiefName(), Manager().level.at(3)->ThiefName());
    auto& levels = LevelsManager::Instance();
    // Taken before the level is opened, so that WaitForLevel can tell the new scene's manager from
    // this one.
    const LevelManager* before = &Manager();
    levels.OpenCustomLevel(levels.GetAllLevels().at(0));
    ASSERT_TRUE(WaitForLevel(before));
    EXPECT_EQ(levels.CurrentLevelIndex(), 4) << "picking a level leaves the progress alone";
    // Manager() is asked again here because the scene change brought a new manager; the expected
    // values come from its list, not from the one held before.
    const Vennor::Core::Level* first = Manager().level.at(0).Get();
    EXPECT_EQ(Manager().CurrentLevel()->ThiefName(), first->ThiefName());
    EXPECT_EQ(Manager().CurrentLevel()->ThiefHealth(), first->ThiefHealth());
    EXPECT_EQ(Manager().CurrentLevel()->Bounty(), first->Bounty());
}

TEST_F(PlayLoop, NextLevelPaysTheBountyLeavesNothingBehindAndGoesStraightToTheChase) {
    Boot(2);
    RunFor(1.0f); // as long as after Next Level below, so first-frame builders (scenery) have run in both
    // This set is the baseline for the end of the test. It holds copied path strings, so it
    // survives the next Boot, which destroys the runtime it was read from.
    const std::set<std::string> fresh = LiveObjects();
    Boot(1);
    // The wallet is fetched after the second Boot, and the balance is read before the chase, so
    // the difference afterwards is this one win's payment.
    auto& money = Tollan::Modules::WalletSystem::WalletsManager::Instance().Money();
    const int balance = money.CurrentAmount();
    const int bounty = Manager().CurrentLevel()->Bounty();
    ASSERT_GT(bounty, 0);
    CatchTheThief();
    EXPECT_EQ(money.CurrentAmount(), balance + bounty);
    ASSERT_TRUE(RunUntil([&] { return IsOpen("Win"); }, 5.0f));
    auto* card = Engine::FindObjectOfType<Vennor::UI::WinCard>();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->stars.size(), 3u);
    auto starScale = [&](int i) { return card->stars[i]->GetTransform().LocalScale().x; };
    // The first star reaching full size is the moment to look at the third, which must still be
    // under half size. Once the third is full, the second has to be settled at exactly full size,
    // within 0.001.
    ASSERT_TRUE(RunUntil([&] { return starScale(0) > 0.99f; }, 2.0f));
    EXPECT_LT(starScale(2), 0.5f) << "the stars pop in one after another, not together";
    ASSERT_TRUE(RunUntil([&] { return starScale(2) > 0.99f; }, 2.0f));
    EXPECT_NEAR(starScale(1), 1.0f, 1e-3f);
    ASSERT_TRUE(RunUntil([&] { return card->ShownBounty() == bounty; }, 3.0f)) << "the bounty counts up on the card";
    RunFor(4.0f); // the thief's wreck flies apart meanwhile

    const LevelManager* finished = &Manager();
    Press("Canvas/Menus/Win/Panel/NextButton");
    ASSERT_TRUE(WaitForLevel(finished));
    // The same second of running as the baseline had, so both sets are taken at a like moment.
    RunFor(1.0f);
    EXPECT_EQ(LevelsManager::Instance().CurrentLevelIndex(), 2);
    EXPECT_FALSE(IsOpen("Start")) << "Next Level goes straight to the chase";
    EXPECT_TRUE(Manager().CanStartGame());
    const std::set<std::string> next = LiveObjects();
    // The comparison goes one way: a path shown now but absent from the baseline fails, while one
    // shown only in the baseline passes. That leaves room for the start menu, which is expected
    // closed here.
    for (const std::string& path : next)
        EXPECT_TRUE(fresh.count(path)) << path << " is shown after Next Level but not in a fresh level 2";
}

TEST_F(PlayLoop, TheLoseCardSaysWhyAndTryAgainReplaysTheLevel) {
    Boot(1);
    WaitUntilStartable();
    // A press and release over two frames starts the chase, and the state must still be InGame
    // with the finger up.
    Hold(true);
    Hold(false);
    ASSERT_EQ(GameManager::Instance().CurrentState(), GameState::InGame);
    const int level = LevelsManager::Instance().CurrentLevelIndex();
    // The thief left alone reaches the goal.
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance().CurrentState() == GameState::Lose; }, 120.0f));
    EXPECT_EQ(Manager().Outcome(), Vennor::Core::ChaseOutcome::Escaped);
    ASSERT_TRUE(RunUntil([&] { return IsOpen("Lose"); }, 5.0f));
    auto* card = Engine::FindObjectOfType<Vennor::UI::LoseCard>();
    ASSERT_NE(card, nullptr);
    // The text is compared with the card's own field, so rewording the message does not break the
    // test.
    EXPECT_EQ(card->reasonText->GetText(), card->escapedText);
    const LevelManager* lost = &Manager();
    Press("Canvas/Menus/Lose/Panel/TryAgainButton");
    ASSERT_TRUE(WaitForLevel(lost));
    EXPECT_EQ(LevelsManager::Instance().CurrentLevelIndex(), level);
    EXPECT_FALSE(IsOpen("Start"));
}

TEST_F(PlayLoop, TheCarPickedInTheGarageDressesThePoliceVehicleAfterARestart) {
    Boot(1, true);
    Tollan::Modules::ShopSystem::Shop* shop = nullptr;
    ASSERT_TRUE(Tollan::Modules::ShopSystem::ShopManager::Instance().TryGetShop(Manager().playerCarShopID, shop));
    Tollan::Modules::ShopSystem::Item* picked = shop->AllItems().at(1).Get();
    // The pick must differ from the current selection, otherwise finding it selected after the
    // restart would prove nothing.
    ASSERT_NE(picked, shop->SelectedItem());
    ASSERT_TRUE(shop->TrySelectItem(*picked));
    // The name is copied because the next Boot destroys the runtime that `picked` and `shop` point
    // into; the shop is looked up again below.
    const std::string pickedName = picked->Name();

    Boot(0, true); // the same save folder: a restart of the game
    ASSERT_TRUE(Tollan::Modules::ShopSystem::ShopManager::Instance().TryGetShop(Manager().playerCarShopID, shop));
    ASSERT_EQ(shop->SelectedItem()->Name(), pickedName) << "the selection survives the restart";
    const Engine::GameObject* look = shop->SelectedItem()->ItemObject();
    ASSERT_NE(look, nullptr) << pickedName << " has no look";
    ASSERT_FALSE(look->Children().empty());
    Engine::GameObject& police = Manager().PlayerController()->GetGameObject();
    // Every part of the look stands in for the vehicle's own part of that name.
    for (const auto& part : look->Children()) {
        // Counts the vehicle's renderers that carry this part's name. 0 means the part is missing,
        // and 2 would mean two renderers share the name, for instance the vehicle's own part
        // beside the look's.
        int shown = 0;
        for (auto* renderer : police.GetComponentsInChildren<Engine::Render::MeshRenderer>()) {
            if (renderer->GetGameObject().Name() != part->Name()) continue;
            ++shown;
            EXPECT_EQ(renderer->sharedMaterial.Get(), part->GetComponent<Engine::Render::MeshRenderer>()->sharedMaterial.Get())
                << part->Name();
        }
        EXPECT_EQ(shown, 1) << part->Name() << ": exactly the look's part is shown";
    }
}

// No chase is played: the test adds up the bounties of the first ten level templates, each won
// once, and buys the cheapest paid car as soon as the money allows. Changing a bounty, a car's
// price or the starting money can move the result.
TEST_F(PlayLoop, BountiesBuyTheFirstPaidCarByLevelThreeAndTheDearestByLevelTen) {
    Boot(1);
    auto& templates = Manager().level;
    ASSERT_GE(templates.size(), 10u);
    Tollan::Modules::ShopSystem::Shop* shop = nullptr;
    ASSERT_TRUE(Tollan::Modules::ShopSystem::ShopManager::Instance().TryGetShop(Manager().playerCarShopID, shop));
    int cheapest = 0, dearest = 0;
    for (const auto& item : shop->AllItems())
        if (!item->IsFree() && item->WalletName() == "Money") {
            // 0 stands for no price found yet, so the first one is taken as it is; a plain minimum
            // would stay at 0. Costs of 300 and then 200 give cheapest 300, then 200, and dearest
            // 300 throughout.
            cheapest = cheapest == 0 ? item->Cost() : std::min(cheapest, item->Cost());
            dearest = std::max(dearest, item->Cost());
        }
    ASSERT_GT(cheapest, 0);
    int wallet = Tollan::Modules::WalletSystem::WalletsManager::Instance().Money().startAmount;
    int boughtAt = 0;
    // With a start of 0, bounties of 100 and a cheapest car of 150, the wallet reaches 200 at
    // level 2, the car is bought and 50 remain. It then holds 750 after level 9 and 850 after
    // level 10, so the dearest car would have to cost from 751 to 850.
    for (size_t n = 1; n <= 10; ++n) {
        wallet += templates[n - 1]->Bounty();
        if (!boughtAt && wallet >= cheapest) {
            boughtAt = static_cast<int>(n);
            wallet -= cheapest;
        }
        if (n == 9) {
            EXPECT_LT(wallet, dearest) << "the dearest car is a goal for the last level";
        }
    }
    EXPECT_LE(boughtAt, 3) << "the first paid car";
    // boughtAt stays 0 if the car was never affordable. That would pass the upper bound above, so
    // this lower bound catches it too.
    EXPECT_GE(boughtAt, 2) << "not after the first catch";
    EXPECT_GE(wallet, dearest) << "the dearest car after buying the first";
}

} // namespace
