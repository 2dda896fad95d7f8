/*
 * Drives score, wallet and level displays through a booted module world and compares the text they
 * write with the data behind them. The fixture makes one score and one wallet, stores a level
 * number, then boots the three managers over them. Each test builds labels through Display(),
 * changes the shared data and reads the label back through Shown(). The order matters: stored
 * values go in before the boot, and a display's fields are set before its object is activated.
 */
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/LevelsSystem/CurrentLevelDisplay.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/ScoreSystem/ScoreDisplay.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/WalletSystem/WalletDisplay.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Storage/SaveStore.h"

namespace ModuleTests {
namespace {

using namespace Tollan::Modules;

class DisplayTest : public ::testing::Test {
protected:
    ModuleWorld world;
    ScoreSystem::ScoreData* score = world.MakeAsset<ScoreSystem::ScoreData>("Main");
    WalletSystem::Wallet* money = world.MakeAsset<WalletSystem::Wallet>("Money");
    LevelsSystem::LevelsManager* levels = nullptr;

    void SetUp() override {
        score->scoreName = "Points";
        money->walletName = "Coins";
        // Stored before the boot, so the level manager starts from it: the level test expects 57
        // for the current continues level and 58 for the next.
        Engine::Storage::SaveStore::SaveInt("CurrentContinuesLevelKey", 57);
        world.BootWith([&](Engine::GameObject& root) {
            levels = ModuleWorld::AddModule<LevelsSystem::LevelsManager>(root, "Levels");
            auto* scores = ModuleWorld::AddModule<ScoreSystem::ScoreManager>(root, "Scores");
            scores->mainScore = score;
            scores->scores = {score};
            auto* wallets = ModuleWorld::AddModule<WalletSystem::WalletsManager>(root, "Wallets");
            wallets->money = money;
            wallets->wallets = {money};
        });
    }

    // A label with a display beside it, configured before it comes to life.
    template <typename D> D* Display(std::function<void(D&)> configure) {
        auto* go = Engine::GameObject::Create("Label");
        // An active object would enable the display as soon as it is added, with its data pointer
        // and prefix still unset. Activating after configure() makes the first refresh use the
        // final fields.
        go->SetActive(false);
        go->AddComponent<Engine::UI::Text>();
        auto* display = go->AddComponent<D>();
        configure(*display);
        go->SetActive(true);
        return display;
    }
    // Works because Display() puts the Text on the same object as the display.
    static std::string Shown(const Engine::Component& display) {
        return display.GetComponent<Engine::UI::Text>()->GetText();
    }
};

TEST_F(DisplayTest, AScoreDisplayFollowsItsValueOnlyWhileEnabled) {
    // Added before any display exists, so the 7 has to come from the refresh on enabling and not
    // from a change event.
    score->Add(7);
    auto* current = Display<ScoreSystem::ScoreDisplay>([&](auto& d) {
        d.scoreData = score;
        d.prefix = "Score: ";
        d.suffix = " pts";
    });
    auto* best = Display<ScoreSystem::ScoreDisplay>([&](auto& d) {
        d.scoreData = score;
        d.scoreType = ScoreSystem::ScoreType::BestScore;
    });
    EXPECT_EQ(Shown(*current), "Score: 7 pts");
    EXPECT_EQ(best->GetDisplayName(), "ScoreDisplay => Points - BestScore");

    score->Add(5);
    EXPECT_EQ(Shown(*current), "Score: 12 pts");
    EXPECT_EQ(Shown(*best), "12");

    current->SetEnabled(false);
    // Removing 20 from 12 stops at 0 instead of going to -8. The disabled label keeps 12 until
    // enabling refreshes it, and the best score stays at 12 throughout.
    score->Remove(20);
    EXPECT_EQ(Shown(*current), "Score: 12 pts");
    current->SetEnabled(true);
    EXPECT_EQ(Shown(*current), "Score: 0 pts");
    EXPECT_EQ(Shown(*best), "12");
}

TEST_F(DisplayTest, AWalletDisplayPunchesItsIconOnAddsAndRemovesButNotOnResets) {
    auto* icon = Engine::GameObject::Create("Icon");
    auto* display = Display<WalletSystem::WalletDisplay>([&](auto& d) {
        d.wallet = money;
        d.animateWhenUpdated = true;
        d.iconToAnimate = icon;
    });
    EXPECT_EQ(display->GetDisplayName(), "Wallet Display => Coins");
    EXPECT_EQ(Shown(*display), "10");

    money->Add(5);
    EXPECT_EQ(Shown(*display), "15");
    // Three frames land in the middle of the punch, where the scale is above 1.
    world.Frames(3);
    EXPECT_GT(icon->GetTransform().LocalScale().x, 1.0f);
    world.Frames(30); // the punch springs back to rest
    EXPECT_FLOAT_EQ(icon->GetTransform().LocalScale().x, 1.0f);

    // The reset takes 15 back to 10 and the label follows, but after the same three frames the
    // icon is still at rest.
    money->ResetWallet();
    EXPECT_EQ(Shown(*display), "10");
    world.Frames(3);
    EXPECT_FLOAT_EQ(icon->GetTransform().LocalScale().x, 1.0f);

    auto* game = Display<WalletSystem::WalletDisplay>([&](auto& d) {
        d.wallet = money;
        d.type = WalletSystem::WalletDisplay::WalletDisplayType::CurrentGameValue;
    });
    // The balance is now 13, yet this type shows 3: neither the starting 10 nor the 5 added before
    // the reset counts.
    money->Add(3);
    EXPECT_EQ(Shown(*game), "3");
}

TEST_F(DisplayTest, ALevelDisplayShowsItsNumberWhenEnabled) {
    using Type = LevelsSystem::CurrentLevelDisplay::CurrentLevelType;
    struct Case {
        Type type;
        std::string shown;
    };
    // The last case casts a raw 2 to the type and expects an empty label, without even the prefix.
    // A new label is built for each case because the type is read when the display is enabled.
    for (const Case& c : {Case{Type::CurrentLevel, "Level 1"}, Case{Type::NextLevel, "Level 2"},
                          Case{Type::CurrentContinuesLevel, "Level 57"}, Case{Type::NextContinuesLevel, "Level 58"},
                          Case{static_cast<Type>(2), ""}}) {
        auto* display = Display<LevelsSystem::CurrentLevelDisplay>([&](auto& d) {
            d.type = c.type;
            d.prefix = "Level ";
        });
        EXPECT_EQ(Shown(*display), c.shown) << display->GetDisplayName();
    }
    // No prefix is set here, so the label is the bare number.
    auto* next =
        Display<LevelsSystem::CurrentLevelDisplay>([&](auto& d) { d.type = Type::NextContinuesLevel; });
    EXPECT_EQ(next->GetDisplayName(), "LevelDisplay => NextContinuesLevel");
    levels->WinCurrentLevel(1); // not refreshed while it stays enabled
    EXPECT_EQ(Shown(*next), "58");
}

} // namespace
} // namespace ModuleTests
