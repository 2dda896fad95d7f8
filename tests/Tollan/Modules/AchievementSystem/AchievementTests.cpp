/*
 * Checks when jump achievements complete, what the manager stores for them and what they load at
 * boot. Tests create achievements, hand them to Boot, then drive them with AddJump and Save. Each
 * achievement has its own completion key ending in its name, while the jump count lies under one
 * key that all of them share. Values meant to be loaded must be in SaveStore before Boot.
 */
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/AchievementSystem/AchievementManager.h"

#include "Engine/Storage/SaveStore.h"

namespace ModuleTests {
namespace {

using namespace Tollan::Modules::AchievementSystem;
using Engine::Storage::SaveStore;

class AchievementTest : public ::testing::Test {
protected:
    ModuleWorld world;
    Engine::LogCapture log;
    // Names in the order of completion, filled by the subscription made in Boot.
    std::vector<std::string> completed;

    JumpAchievement* Jump(const std::string& name, int jumpCount) {
        auto* a = world.MakeAsset<JumpAchievement>(name);
        a->achievementName = name;
        a->jumpCount = jumpCount;
        return a;
    }
    // Subscribes once the manager has booted, so completed holds only what is achieved from then
    // on.
    AchievementManager& Boot(std::vector<Engine::Ref<Achievement>> all) {
        auto& manager =
            world.Boot<AchievementManager>([&](AchievementManager& m) { m.allAchievements = all; });
        manager.OnAnyAchievementCompleted.Subscribe(
            [this](Achievement& a) { completed.push_back(a.AchievementName()); });
        return manager;
    }
};

TEST_F(AchievementTest, TheJumpThatReachesTheCountCompletesItOnce) {
    struct Case {
        int jumpCount, completingJump;
    };
    // A count of 0 is not achieved at boot; like a count of 1, it needs one jump.
    const Case cases[] = {{20, 20}, {1, 1}, {0, 1}};
    std::vector<Engine::Ref<Achievement>> all;
    for (const Case& c : cases)
        all.emplace_back(Jump("Jumper" + std::to_string(c.jumpCount), c.jumpCount));
    Boot(all);
    for (size_t i = 0; i < all.size(); ++i) {
        auto* jump = static_cast<JumpAchievement*>(all[i].Get());
        const std::string& name = jump->AchievementName();
        SCOPED_TRACE(name);
        int achievedEvents = 0;
        jump->OnAchieved.Subscribe([&] { ++achievedEvents; });
        completed.clear();
        // Stops one jump short: 19 jumps for a count of 20, none for a count of 1. The five extra
        // jumps further down must leave the count at 20.
        for (int j = 1; j < cases[i].completingJump; ++j)
            jump->AddJump();
        EXPECT_FALSE(jump->IsAchieved());
        jump->AddJump();
        EXPECT_TRUE(jump->IsAchieved());
        for (int j = 0; j < 5; ++j)
            jump->AddJump();
        EXPECT_EQ(jump->JumpedCount(), cases[i].completingJump);
        EXPECT_EQ(log.Count("Complete " + name), 1);
        EXPECT_EQ(completed, std::vector<std::string>{name});
        EXPECT_EQ(achievedEvents, 1);
    }
}

TEST_F(AchievementTest, AnUnchangedAchievementWritesNothingAndACompletedOneIsStored) {
    auto* jump = Jump("Jumper", 2);
    auto& manager = Boot({jump});
    manager.Save();
    EXPECT_FALSE(SaveStore::HasKey("AchievementsKeyJumper"));
    EXPECT_FALSE(SaveStore::HasKey("JumpCount"));

    jump->AddJump();
    manager.Save();
    // The fallback is the opposite of the expected value, here and after the second jump, so a
    // missing key would fail the check.
    EXPECT_FALSE(SaveStore::LoadBool("AchievementsKeyJumper", true));
    EXPECT_EQ(SaveStore::LoadInt("JumpCount", 0), 1);
    jump->AddJump();
    manager.Save();
    EXPECT_TRUE(SaveStore::LoadBool("AchievementsKeyJumper", false));
    EXPECT_EQ(SaveStore::LoadInt("JumpCount", 0), 2);
}

TEST_F(AchievementTest, JumpAchievementsShareTheStoredCountAndAnAchievedOneLoadsNone) {
    // Stored before Boot, because the achievements take their state from it while booting.
    SaveStore::SaveInt("JumpCount", 7);
    SaveStore::SaveBool("AchievementsKeyDone", true);
    auto* a = Jump("A", 20);
    auto* b = Jump("B", 30);
    auto* done = Jump("Done", 5);
    Boot({a, b, done});
    EXPECT_EQ(a->JumpedCount(), 7);
    EXPECT_EQ(b->JumpedCount(), 7);
    EXPECT_TRUE(done->IsAchieved());
    // Stays 0 although 7 is stored: an achieved one does not take over the shared count, and the
    // next jump does not raise it.
    EXPECT_EQ(done->JumpedCount(), 0);
    done->AddJump();
    EXPECT_EQ(done->JumpedCount(), 0);
}

// One that is achieved stops counting while the others go on; whatever the manager's order, the stored
// count is the most jumps seen, so the unfinished achievement does not lose jumps on the next run.
TEST_F(AchievementTest, TheStoredJumpCountKeepsTheMostJumpsWhateverTheOrder) {
    auto* shortGoal = Jump("Short", 3);
    auto* longGoal = Jump("Long", 50);
    // The short goal stands last, so saving each count in list order without comparing would leave
    // 3 instead of 10.
    auto& manager = Boot({longGoal, shortGoal});
    for (int i = 0; i < 10; ++i) {
        shortGoal->AddJump();
        longGoal->AddJump();
    }
    EXPECT_EQ(shortGoal->JumpedCount(), 3);
    manager.Save();
    // A repeated save must not lower the stored count either.
    manager.Save();
    EXPECT_EQ(SaveStore::LoadInt("JumpCount", 0), 10);
}

} // namespace
} // namespace ModuleTests
