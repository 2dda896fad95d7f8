// The shop: fresh selection, purchases paid from the item's wallet, refusals that change nothing, the
// stored selection and open flags across a restart on a real save file, and the paged shop interface.
#include "Tollan/Modules/ModuleTestSupport.h"
#include "Tollan/Modules/ShopSystem/PagedStrip.h"

#include "Tollan/Modules/NotificationSystem/NotificationManager.h"
#include "Tollan/Modules/NotificationSystem/NotificationPopup.h"
#include "Tollan/Modules/ShopSystem/ShopManager.h"
#include "Tollan/Modules/ShopSystem/ShopUI.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Canvas.h"

#include <unistd.h>

namespace ShopTests {
namespace {

using namespace Tollan::Modules::ShopSystem;
using Engine::GameObject;
using Engine::Storage::SaveStore;
using Tollan::Modules::NotificationSystem::NotificationManager;
using Tollan::Modules::NotificationSystem::NotificationPopup;
using Tollan::Modules::WalletSystem::Wallet;

// One run of the game with the shop "Cars": Free0 (free), Car1 and Car2 (20 Money each), Gem (30 of the
// unregistered wallet "Diamond"), Free4 (free). Money starts at `startMoney` when nothing is stored.
struct ShopRun {
    // Builds in a fixed order: the world, the assets, beforeBoot, the boot, then the recorder.
    // Tests that need stored values pass beforeBoot, and tests that restart the game pass the same
    // dir to several runs.
    explicit ShopRun(const std::filesystem::path& dir = {}, int startMoney = 25,
                     std::function<void()> beforeBoot = {})
        : world(dir) {
        money = world.MakeAsset<Wallet>("Money");
        // This id is what the items' walletName refers to. No wallet with the id "Diamond" is
        // made, so Gem cannot be paid for.
        money->walletID = "Money";
        money->startAmount = startMoney;
        // The asset name matters beyond lookup: an item's open flag is saved under it, as
        // "ItemOpenCar1" for Car1.
        auto item = [&](const char* name, bool free, const char* wallet, int cost) {
            auto* i = world.MakeAsset<Item>(name);
            i->isFree = free;
            i->walletName = wallet;
            i->cost = cost;
            return i;
        };
        items = {item("Free0", true, "Money", 0), item("Car1", false, "Money", 20),
                 item("Car2", false, "Money", 20), item("Gem", false, "Diamond", 30),
                 item("Free4", true, "Money", 0)};
        shop = world.MakeAsset<Shop>("CarsShop");
        shop->shopID = "Cars";
        for (Item* i : items)
            shop->allItems.emplace_back(i);
        // The last moment to seed the save store: the world already exists, and the shop has not
        // yet read its stored selection.
        if (beforeBoot) beforeBoot();
        world.BootWith([&](GameObject& root) {
            auto* wallets =
                ModuleTests::ModuleWorld::AddModule<Tollan::Modules::WalletSystem::WalletsManager>(root,
                                                                                                   "Wallets");
            wallets->money = money;
            wallets->wallets = {money};
            // A refused purchase is announced through this popup, so the run needs a canvas, a
            // popup and its text for the tests to read.
            auto* holder = GameObject::Create("Notifications", root, true);
            holder->AddComponent<Engine::UI::Canvas>();
            auto* manager = holder->AddComponent<NotificationManager>();
            auto* popupObject = GameObject::Create("Popup", *holder, true);
            popupObject->AddComponent<Engine::UI::Image>();
            popup = popupObject->AddComponent<NotificationPopup>();
            popup->text = GameObject::Create("Text", *popupObject, true)->AddComponent<Engine::UI::Text>();
            manager->notificationPopup = popup;
            ModuleTests::ModuleWorld::AddModule<ShopManager>(root, "Shops")->allShops = {shop};
        });
        // Subscribed after the boot, so selections holds only what a test itself causes. The
        // handler keeps this, so a ShopRun must stay where it was built and not be copied or
        // moved.
        shop->OnSelectedItemChanged.Subscribe([this](Item& i) { selections.push_back(i.Name()); });
    }

    // In the order of items, so position 1 is Car1 and position 4 is Free4.
    std::vector<bool> OpenFlags() const {
        std::vector<bool> out;
        for (Item* i : items)
            out.push_back(i->IsOpen());
        return out;
    }

    // Declared first, so it is constructed before and destroyed after the members below, whose
    // pointers refer to assets it made.
    ModuleTests::ModuleWorld world;
    Wallet* money = nullptr;
    std::vector<Item*> items;
    Shop* shop = nullptr;
    NotificationPopup* popup = nullptr;
    std::vector<std::string> selections;
};

TEST(ShopTest, AFreshInstallSelectsTheFirstItemAndOpensOnlyTheFreeOnes) {
    ShopRun run;
    Shop* found = nullptr;
    ASSERT_TRUE(ShopManager::Instance().TryGetShop("Cars", found));
    EXPECT_EQ(found, run.shop);
    // found still points to the shop from the call above, so the null afterwards shows that a
    // failed lookup clears the output.
    EXPECT_FALSE(ShopManager::Instance().TryGetShop("Boats", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(run.shop->SelectedItemIndex(), 0);
    EXPECT_EQ(run.shop->SelectedItem(), run.items[0]);
    EXPECT_EQ(run.OpenFlags(), (std::vector<bool>{true, false, false, false, true}));
}

TEST(ShopTest, SelectingAnOpenItemTouchesNoWallet) {
    ShopRun run;
    EXPECT_TRUE(run.shop->TrySelectItem(*run.items[4]));
    EXPECT_EQ(run.shop->SelectedItemIndex(), 4);
    EXPECT_EQ(run.money->CurrentAmount(), 25);
    // Checked besides the amount, because a wallet could be touched and still end at 25.
    EXPECT_FALSE(run.money->HasChanged());
    EXPECT_EQ(run.selections, (std::vector<std::string>{"Free4"}));
    // The default of -1 is no valid index, so a missing key cannot pass for a selection. The value
    // is there at once, with no frame or framework save in between.
    EXPECT_EQ(SaveStore::LoadInt("SelectedItemCars", -1), 4);
}

// The name becomes the suffix of the generated test, so it has to be unique and made of letters,
// digits or underscores.
struct PurchaseCase {
    const char* name;
    int balance;
    bool bought;
    int balanceAfter;
};

class PurchaseTest : public ::testing::TestWithParam<PurchaseCase> {};

TEST_P(PurchaseTest, BuysWhenTheBalanceCoversTheCostAndOtherwiseSaysNoMoney) {
    const PurchaseCase& c = GetParam();
    ShopRun run({}, c.balance);
    // Starts after the boot, so the count of "No Money" covers the purchase attempt alone.
    Engine::LogCapture log;
    Item& car = *run.items[1];

    EXPECT_EQ(run.shop->TrySelectItem(car), c.bought);
    EXPECT_EQ(run.money->CurrentAmount(), c.balanceAfter);
    EXPECT_EQ(car.IsOpen(), c.bought);
    // A refusal leaves the first item selected, as the boot chose it.
    EXPECT_EQ(run.shop->SelectedItem(), c.bought ? &car : run.items[0]);
    // Both keys are absent after a refusal. For the selection this also shows that the default
    // choice made at boot is not written to storage, only one made through TrySelectItem.
    EXPECT_EQ(SaveStore::HasKey("ItemOpenCar1"), c.bought);
    EXPECT_EQ(SaveStore::HasKey("SelectedItemCars"), c.bought);
    EXPECT_EQ(run.selections.size(), c.bought ? 1u : 0u);
    // The refusal is written always and shown as a notification.
    EXPECT_EQ(log.Count("No Money"), c.bought ? 0 : 1);
    EXPECT_EQ(NotificationManager::Instance().IsNotifying(), !c.bought);
    if (!c.bought) {
        EXPECT_EQ(run.popup->text->GetText(), "No Money");
    }
}

// Car1 costs 20: 25 leaves 5, 20 leaves exactly 0, and 19 is one short and stays 19. The middle
// case pins the comparison as "at least the cost".
INSTANTIATE_TEST_SUITE_P(Balances, PurchaseTest,
                         ::testing::Values(PurchaseCase{"MoreThanTheCost", 25, true, 5},
                                           PurchaseCase{"ExactlyTheCost", 20, true, 0},
                                           PurchaseCase{"OneShort", 19, false, 19}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShopTest, RefusalsChangeNothing) {
    ShopRun run;
    Engine::LogCapture log;
    Item stranger; // a locked item of no shop: refused before it is paid for
    stranger.SetName("Stranger");
    // At 5 out of 25 the price is within reach, so the refusal comes from the item not being in
    // the shop.
    stranger.cost = 5;

    // Selecting the current item returns false even though it is open: the result tells whether
    // the selection changed, not whether the item is usable.
    EXPECT_FALSE(run.shop->TrySelectItem(*run.items[0])) << "the selected item again";
    EXPECT_FALSE(run.shop->TrySelectItem(*run.items[3])) << "its wallet is not registered";
    EXPECT_FALSE(run.shop->TrySelectItem(stranger)) << "not in the shop";
    EXPECT_TRUE(log.ContainsSubstring("\"Stranger\" is not one of its items"));

    EXPECT_EQ(run.shop->SelectedItemIndex(), 0);
    EXPECT_TRUE(run.selections.empty());
    EXPECT_FALSE(SaveStore::HasKey("SelectedItemCars"));
    EXPECT_EQ(run.money->CurrentAmount(), 25);
    EXPECT_FALSE(run.items[3]->IsOpen());
    EXPECT_FALSE(stranger.IsOpen());
    // An unregistered wallet is a different refusal from a short balance, so Gem must not produce
    // this message either.
    EXPECT_EQ(log.Count("No Money"), 0);
}

TEST(ShopTest, PurchasesAndSelectionsSurviveARestart) {
    const auto dir = std::filesystem::temp_directory_path() / ("tollan-shop-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
        // Each run sits in its own block, so it is destroyed before the next one opens the same
        // folder.
        ShopRun first(dir);
        ASSERT_TRUE(first.shop->TrySelectItem(*first.items[1])); // 25 - 20
        first.world.LoseFocus();                                 // the framework save stores the balance
        first.world.Frames(1);
    }
    {
        // startMoney is again 25 here, so a balance of 5 can only come from the save file.
        ShopRun second(dir);
        EXPECT_EQ(second.money->CurrentAmount(), 5);
        EXPECT_EQ(second.shop->SelectedItem(), second.items[1]);
        EXPECT_EQ(second.OpenFlags(), (std::vector<bool>{true, true, false, false, true}));
        // Back to an open item and again onto the bought one: no second payment.
        EXPECT_TRUE(second.shop->TrySelectItem(*second.items[0]));
        // Car1 costs 20 and only 5 is left, so a second payment would be refused and this would
        // return false.
        EXPECT_TRUE(second.shop->TrySelectItem(*second.items[1]));
        EXPECT_EQ(second.money->CurrentAmount(), 5);
        second.world.Frames(1); // the selection needs no framework save
    }
    {
        // The second run selected index 0 and then 1; had only the first of these been stored, 0
        // would come back.
        ShopRun third(dir);
        EXPECT_EQ(third.shop->SelectedItemIndex(), 1);
    }
    std::filesystem::remove_all(dir);
}

TEST(ShopTest, AStoredSelectionOutsideTheListFallsBackToTheFirstItem) {
    // The five items have indices 0 to 4, so 5 is the first value past the end and -1 the first
    // below the start.
    for (int stored : {5, -1}) {
        // Unlike in the purchase tests, the capture comes before the run, because the message is
        // logged while the shop boots.
        Engine::LogCapture log;
        ShopRun run({}, 25, [&] { SaveStore::SaveInt("SelectedItemCars", stored); });
        EXPECT_EQ(run.shop->SelectedItem(), run.items[0]) << stored;
        EXPECT_TRUE(log.ContainsSubstring("stored selection " + std::to_string(stored))) << stored;
    }
}

TEST(ShopTest, ItemsOfOneAssetNameShareTheirOpenFlag) {
    ShopRun run;
    // A second asset answering to the name "Car1" (say, the same car in another shop).
    auto* twin = run.world.MakeAsset<Item>("Car1Copy");
    // Renamed before Setup(), which looks up the open flag by name.
    twin->SetName("Car1");
    ASSERT_TRUE(run.shop->TrySelectItem(*run.items[1]));
    // The flag is read when Setup() runs, so it has to follow the purchase: the twin then finds
    // the flag that buying Car1 stored and opens without being paid for.
    twin->Setup();
    EXPECT_TRUE(twin->IsOpen());
    EXPECT_FALSE(twin->TryBuy()) << "already bought";
}

TEST(ShopTest, AShopWithoutItemsSelectsNothing) {
    // Uses the bare world because ShopRun always fills its shop.
    ModuleTests::ModuleWorld world;
    auto* empty = world.MakeAsset<Shop>("Empty");
    auto* free = world.MakeAsset<Item>("Loose");
    // A free item rules out price as the reason for the refusal below.
    free->isFree = true;
    // In place before the boot, when the empty list is reported.
    Engine::LogCapture log;
    world.Boot<ShopManager>([&](ShopManager& m) { m.allShops = {empty}; });
    EXPECT_EQ(empty->SelectedItem(), nullptr);
    EXPECT_FALSE(empty->TrySelectItem(*free));
    EXPECT_TRUE(log.ContainsSubstring("allItems is empty"));
    EXPECT_FALSE(empty->Validate().empty());
}

// The shop interface: a canvas with the ShopUI, a two-per-page strip and a slot template whose open,
// closed and selected markers are children of the slot.
struct ShopScreen {
    // The builder runs inside LoadScene, so strip and ui are set when the constructor returns. It
    // captures run and this by reference, so the scene may only be loaded while both are alive.
    // Pass a ShopRun that has already booted, as its shop is handed to the ShopUI.
    explicit ShopScreen(ShopRun& run) {
        Engine::SceneManager::RegisterScene("ShopScreen", [&](Engine::Scene& scene) {
            auto* canvas = GameObject::Create("Canvas", &scene, true);
            canvas->AddComponent<Engine::UI::Canvas>();
            strip = TollanTest::PagedStrip::Build(*canvas, 2);
            auto* slotObject = GameObject::Create("Slot", *canvas, true);
            slotObject->AddComponent<Engine::UI::Image>();
            slotObject->AddComponent<Engine::UI::Button>();
            auto* slotTemplate = slotObject->AddComponent<ShopItemSlot>();
            slotTemplate->costText =
                GameObject::Create("Cost", *slotObject, true)->AddComponent<Engine::UI::Text>();
            slotTemplate->selectedObject = GameObject::Create("Selected", *slotObject, true);
            slotTemplate->openObject = GameObject::Create("Open", *slotObject, true);
            slotTemplate->closeObject = GameObject::Create("Closed", *slotObject, true);
            ui = GameObject::Create("Shop", *canvas, true)->AddComponent<ShopUI>();
            // Assigned inside the builder, before the scene comes to life, so the ShopUI has its
            // shop, strip and template when it builds the slots.
            ui->shop = run.shop;
            ui->pagesLayoutGroup = strip.group;
            ui->slotTemplate = slotTemplate;
        });
        Engine::SceneManager::LoadScene("ShopScreen");
    }

    // Per slot: "S" selected, "O" open or "C" closed, as the markers show.
    std::string Marks() const {
        std::string out;
        for (auto& s : ui->Slots()) {
            if (!out.empty()) out += ' ';
            out += s->selectedObject->ActiveSelf() ? "S" : "";
            out += s->openObject->ActiveSelf() ? "O" : "";
            out += s->closeObject->ActiveSelf() ? "C" : "";
        }
        return out;
    }

    TollanTest::PagedStrip strip;
    ShopUI* ui = nullptr;
};

TEST(ShopUITest, BuildsASlotPerItemOnThePagesAndShowsTheSelectedItemsPage) {
    // Index 2 is Car2, which was never bought. The stored selection is accepted all the same and
    // does not open the item, hence the "SC" in the marks below.
    ShopRun run({}, 25, [] { SaveStore::SaveInt("SelectedItemCars", 2); });
    ShopScreen screen(run);
    ASSERT_EQ(screen.ui->Slots().size(), 5u);
    // The template is only a source for copies and must not appear as a sixth slot.
    EXPECT_FALSE(screen.ui->slotTemplate->GetGameObject().ActiveSelf());
    // Five items at two to a page give 2 + 2 + 1, so three pages.
    EXPECT_EQ(screen.strip.group->PageCount(), 3);
    std::vector<int> pages;
    for (auto& s : screen.ui->Slots())
        pages.push_back(screen.strip.PageOf(s->GetGameObject()));
    EXPECT_EQ(pages, (std::vector<int>{1, 1, 2, 2, 3}));
    // Reads the strip's actual position and not its target, so a strip still gliding from page 1
    // would fail.
    EXPECT_EQ(screen.strip.ShownPage(), 2) << "turned at once to Car2's page";
    EXPECT_EQ(screen.ui->Slots()[1]->costText->GetText(), "20");
    EXPECT_EQ(screen.Marks(), "O C SC C O");
}

TEST(ShopUITest, ATapThatBuysShowsTheItemOpenAndSelectedInOneRefresh) {
    ShopRun run;
    ShopScreen screen(run);
    std::vector<std::string> seen;
    // Subscribed after the screen is built, and records the marks as they stand during the event.
    // A single entry that is already "SO" means there was one event, with the markers for both the
    // purchase and the selection up to date.
    run.shop->OnSelectedItemChanged.Subscribe([&](Item&) { seen.push_back(screen.Marks()); });

    screen.ui->Slots()[1]->button->Press();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "O SO C C O");
    EXPECT_EQ(run.money->CurrentAmount(), 5);

    screen.ui->Slots()[2]->button->Press(); // 5 left: refused
    EXPECT_EQ(screen.Marks(), "O SO C C O");

    // A disabled interface stops following and catches up when enabled again.
    screen.ui->SetEnabled(false);
    // The shop's selection does move to Free4 here; only the markers stay behind. On enabling,
    // Car1 drops to "O" and Free4 becomes "SO".
    run.shop->TrySelectItem(*run.items[4]);
    EXPECT_EQ(screen.Marks(), "O SO C C O");
    screen.ui->SetEnabled(true);
    EXPECT_EQ(screen.Marks(), "O O C C SO");
}

TEST(ShopUITest, AStandaloneSlotFollowsItsShopWhileEnabled) {
    ShopRun run;
    ShopItemSlotSolo* solo = nullptr;
    Engine::SceneManager::RegisterScene("Solo", [&](Engine::Scene& scene) {
        auto* canvas = GameObject::Create("Canvas", &scene, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        auto* slotObject = GameObject::Create("Car2", *canvas, true);
        slotObject->AddComponent<Engine::UI::Image>();
        solo = slotObject->AddComponent<ShopItemSlotSolo>(); // brings its own button
        // Without a ShopUI nothing assigns these, so the item and its shop are set by hand before
        // the slot comes to life.
        solo->item = run.items[2];
        solo->shop = run.shop;
        solo->costText = GameObject::Create("Cost", *slotObject, true)->AddComponent<Engine::UI::Text>();
        solo->selectedObject = GameObject::Create("Selected", *slotObject, true);
        solo->closeObject = GameObject::Create("Closed", *slotObject, true);
    });
    Engine::SceneManager::LoadScene("Solo");
    run.world.Frames(1);
    ASSERT_NE(solo->button.Get(), nullptr);
    EXPECT_EQ(solo->costText->GetText(), "20");
    EXPECT_FALSE(solo->selectedObject->ActiveSelf());
    EXPECT_TRUE(solo->closeObject->ActiveSelf());

    // 25 covers Car2's cost of 20, so one press both buys and selects it, and the slot updates
    // both markers without a ShopUI.
    solo->button->Press();
    EXPECT_TRUE(solo->selectedObject->ActiveSelf());
    EXPECT_FALSE(solo->closeObject->ActiveSelf());

    solo->SetEnabled(false);
    // Disabling has to remove the slot's subscription, which leaves the one that ShopRun made in
    // its constructor.
    EXPECT_EQ(run.shop->OnSelectedItemChanged.SubscriberCount(), 1) << "only the run's own recorder";
}

} // namespace
} // namespace ShopTests
