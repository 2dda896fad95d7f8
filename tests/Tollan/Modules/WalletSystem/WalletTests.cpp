/*
 * Checks the saved balance of a wallet and its second amount, which counts only the current game,
 * both directly and through a WalletsManager. SetUp names the wallets and begins recording the
 * money wallet's two events before a manager exists, so events raised during boot are caught too.
 * Boot passes the wallets to the manager, and Start puts a wallet back to a chosen balance without
 * booting again.
 */
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Storage/SaveStore.h"

namespace ModuleTests {
namespace {

using namespace Tollan::Modules::WalletSystem;
using Engine::Storage::SaveStore;
using Tollan::Modules::Shared::ModifyOperation;
using Modify = Wallet::WalletModifyData;

class WalletTest : public ::testing::Test {
protected:
    ModuleWorld world;
    Wallet* money = world.MakeAsset<Wallet>("Money");
    Wallet* diamond = world.MakeAsset<Wallet>("Diamond");
    Recorded<Modify> modified, gameModified;

    void SetUp() override {
        money->walletID = "Money";
        diamond->walletID = "Diamond";
        diamond->startAmount = 0;
        modified.Follow(money->OnWalletModified);
        gameModified.Follow(money->OnCurrentGameAmountModified);
    }
    // The money wallet is handed over in its own field in every test, while the list varies; one
    // test leaves it out of the list.
    WalletsManager& Boot(std::vector<Engine::Ref<Wallet>> listed) {
        return world.Boot<WalletsManager>([&](WalletsManager& m) {
            m.money = money;
            m.wallets = listed;
        });
    }
    // Sets the balance directly and starts a clean game, as after a boot with that balance stored.
    void Start(int balance) {
        // The order matters: Setup reads the stored balance, so it is written first, and the
        // recorders are cleared last so that only the test's own changes are counted.
        SaveStore::SaveInt("CurrentWalletValueMoney", balance);
        money->Setup();
        modified.values.clear();
        gameModified.values.clear();
    }
};

TEST_F(WalletTest, AFreshInstallHoldsTheStartAmountAndSavesNothing) {
    auto& wallets = Boot({money, diamond});
    EXPECT_EQ(money->CurrentAmount(), 10);
    EXPECT_EQ(money->CurrentGameAmount(), 0);
    EXPECT_EQ(diamond->CurrentAmount(), 0);
    EXPECT_TRUE(modified.values.empty()); // setup raises no modification
    // Nothing was modified, so Save writes no key at all.
    wallets.Save();
    EXPECT_FALSE(SaveStore::HasKey("CurrentWalletValueMoney"));
}

TEST_F(WalletTest, CollectAndSpendMoveBothAmountsFlooredAtZero) {
    struct Case {
        int balance;
        bool hasMax;
        char op; // '+' Add, '-' TryRemove, '!' forced TryRemove
        int amount;
        bool succeeds;
        int balanceAfter, gameAfter;
    };
    // Adding -20 to 5 would give -15 and is floored at 0. Adding 25 with a maximum stops at 10,
    // and the game amount grows by the 10 accepted, not by 25. Removing 30 from 20 is refused
    // unless forced, and then ends at 0. Without hasMax, 100 grows to 110.
    const Case cases[] = {
        {5, false, '+', -20, true, 0, 0},   {0, true, '+', 25, true, 10, 10},
        {20, false, '-', 30, false, 20, 0}, {20, false, '!', 30, true, 0, 0},
        {10, false, '-', 10, true, 0, 0},   {100, false, '+', 10, true, 110, 10},
    };
    Boot({money});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " " << c.op << " " << c.amount);
        money->hasMax = c.hasMax;
        Start(c.balance);
        bool ok = true;
        if (c.op == '+')
            money->Add(c.amount);
        else
            ok = money->TryRemove(c.amount, c.op == '!');
        EXPECT_EQ(ok, c.succeeds);
        EXPECT_EQ(money->CurrentAmount(), c.balanceAfter);
        EXPECT_EQ(money->CurrentGameAmount(), c.gameAfter);
        // A refused removal leaves the wallet unchanged, and Setup has cleared the flag set by the
        // case before.
        EXPECT_EQ(money->HasChanged(), c.succeeds);
        if (!c.succeeds) {
            EXPECT_TRUE(modified.values.empty());
            continue;
        }
        ASSERT_EQ(modified.values.size(), 1u);
        EXPECT_EQ(modified.values[0].CurrentAmount, c.balanceAfter);
        // The event carries the requested amount, not the applied one: the capped add reports 25
        // although the balance rose by 10.
        EXPECT_EQ(modified.values[0].ModifiedAmount, c.amount);
        EXPECT_EQ(modified.values[0].Operation, c.op == '+' ? ModifyOperation::Add : ModifyOperation::Remove);
        // Raised once even when the game amount stays at 0, as in the first case.
        ASSERT_EQ(gameModified.values.size(), 1u);
        EXPECT_EQ(gameModified.values[0].CurrentAmount, c.gameAfter);
    }
    Start(10);
    // Has is inclusive: a balance of 10 covers 10 but not 11.
    EXPECT_TRUE(money->Has(10));
    EXPECT_FALSE(money->Has(11));
}

TEST_F(WalletTest, TheGameAmountFollowsOneGameWhileTheBalanceIsKept) {
    auto& wallets = Boot({money, diamond});
    money->Add(10);
    // The balance goes from 20 to 0 and the game amount from 10 to 0. Neither keeps a debt, so the
    // next two adds of 10 count in full.
    money->TryRemove(30, true);
    EXPECT_EQ(money->CurrentAmount(), 0);
    EXPECT_EQ(money->CurrentGameAmount(), 0);
    money->Add(10);
    money->Add(10);
    EXPECT_EQ(money->CurrentGameAmount(), 20);
    gameModified.values.clear();

    wallets.ResetCurrentGameAmount(); // a new game starts
    EXPECT_EQ(money->CurrentGameAmount(), 0);
    EXPECT_EQ(money->CurrentAmount(), 20);
    wallets.ResetCurrentGameAmount(); // raised again even with nothing to clear
    ASSERT_EQ(gameModified.values.size(), 2u);
    EXPECT_EQ(gameModified.values[1].Operation, ModifyOperation::Reset);

    wallets.Save();
    EXPECT_EQ(SaveStore::LoadInt("CurrentWalletValueMoney", 0), 20);
    wallets.ResetAllWallets();
    // Resetting goes back to the start amount of 10, not to zero.
    EXPECT_EQ(money->CurrentAmount(), 10);
    EXPECT_EQ(modified.values.back().Operation, ModifyOperation::Reset);
}

TEST_F(WalletTest, LookupFindsTheFirstWalletOfAnIdAndAnUnlistedMoneyWalletStillPersists) {
    auto* copy = world.MakeAsset<Wallet>("DiamondCopy");
    // Two listed wallets now share an ID; the one listed first must win.
    copy->walletID = "Diamond";
    SaveStore::SaveInt("CurrentWalletValueMoney", 64);
    auto& wallets = Boot({diamond, copy});

    Wallet* found = nullptr;
    EXPECT_TRUE(wallets.TryGetWallet("Diamond", found));
    EXPECT_EQ(found, diamond);
    EXPECT_FALSE(wallets.TryGetWallet("Gold", found));
    // A failed lookup overwrites the pointer with null instead of leaving the earlier result in
    // it.
    EXPECT_EQ(found, nullptr);

    EXPECT_TRUE(wallets.TryGetWallet("Money", found));
    // Not in the list, yet set up from the store through the manager's money field, and saved
    // below as 64 + 6 = 70.
    EXPECT_EQ(money->CurrentAmount(), 64);
    money->Add(6);
    wallets.Save();
    EXPECT_EQ(SaveStore::LoadInt("CurrentWalletValueMoney", 0), 70);
}

} // namespace
} // namespace ModuleTests
