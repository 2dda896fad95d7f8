// The debug harness: its keys act on the health, the jump achievements and the object level in table
// order, it logs damage and death of the health it sits on, and it wears the palette's player colour.
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/DebugHarness/Test.h"
#include "Tollan/Modules/AchievementSystem/AchievementManager.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"

#include "Engine/Input/Input.h"
#include "Engine/Render/TextAndSprites.h"

#include <initializer_list>

namespace DebugHarnessTests {
namespace {

using Engine::GameObject;
using Engine::KeyCode;
using Tollan::Modules::AchievementSystem::JumpAchievement;

// The bootstrap with two jump achievements (2 and 3 jumps) and one palette, then a scene with the object
// "Robot": a health of 100, an object level, a sprite and the harness.
struct HarnessWorld {
    // The order counts: the assets exist before the boot, whose build step hands them to the
    // managers, and the boot comes before the harness scene, whose objects look to those managers.
    HarnessWorld() {
        jump2 = world.MakeAsset<JumpAchievement>("Jump2");
        jump2->achievementName = "Two";
        jump2->jumpCount = 2;
        jump3 = world.MakeAsset<JumpAchievement>("Jump3");
        jump3->achievementName = "Three";
        jump3->jumpCount = 3;
        auto* palette = world.MakeAsset<Tollan::Modules::ColorSystem::ColorPalette>("Night");
        palette->playerColor = {0.2f, 0.4f, 0.6f, 1.0f};
        world.BootWith([&](GameObject& root) {
            ModuleTests::ModuleWorld::AddModule<Tollan::Modules::AchievementSystem::AchievementManager>(
                root, "Achievements")
                ->allAchievements = {jump2, jump3};
            ModuleTests::ModuleWorld::AddModule<Tollan::Modules::ColorSystem::ColorManager>(root, "Colors")
                ->palettes = {palette};
        });
        // The builder captures this and fills the pointers below when the scene is built, so a
        // HarnessWorld must stay in place and not be copied.
        Engine::SceneManager::RegisterScene("Harness", [&](Engine::Scene& scene) {
            auto* robot = GameObject::Create("Robot", &scene);
            health = robot->AddComponent<Tollan::Gameplay::Health>();
            level = robot->AddComponent<Tollan::Gameplay::ObjectLevel>();
            sprite = robot->AddComponent<Engine::Render::SpriteRenderer>();
            harness = robot->AddComponent<Tollan::Test::Test>();
            harness->health = health;
            harness->objectLevel = level;
            harness->jumpAchievement1 = jump2;
            harness->jumpAchievement2 = jump3;
        });
        // The tests use health, level and sprite right after construction, so the scene has to be
        // built by the time this constructor returns.
        Engine::SceneManager::LoadScene("Harness");
    }

    // One frame with these keys going down together, then one with them released.
    void Press(std::initializer_list<KeyCode> keys) {
        // The release and its own frame are needed so that a following Press of the same key
        // counts as a new press and not as a key still held.
        for (KeyCode k : keys)
            world.Runtime().GetInput().QueueKey(k, true);
        world.Frames(1);
        for (KeyCode k : keys)
            world.Runtime().GetInput().QueueKey(k, false);
        world.Frames(1);
    }

    // The pointers are borrowed from this world and are valid as long as it and the harness scene
    // live.
    ModuleTests::ModuleWorld world;
    JumpAchievement* jump2 = nullptr;
    JumpAchievement* jump3 = nullptr;
    Tollan::Gameplay::Health* health = nullptr;
    Tollan::Gameplay::ObjectLevel* level = nullptr;
    Engine::Render::SpriteRenderer* sprite = nullptr;
    Tollan::Test::Test* harness = nullptr;
};

// One key drives three systems at once: 20 damage, a jump for both achievements and 70 experience.
TEST(DebugHarnessTest, SpaceDamagesJumpsAndAddsExperience) {
    HarnessWorld w;
    Engine::LogCapture log;
    w.Press({KeyCode::Space});
    EXPECT_EQ(w.health->CurrentHealth(), 80);
    EXPECT_EQ(log.Count("On Damage"), 1);
    EXPECT_EQ(w.jump2->JumpedCount(), 1);
    EXPECT_EQ(w.jump3->JumpedCount(), 1);
    // Levels 1 to 3 cost 21 + 22 + 23 = 66 points, so 70 points reach level 4 with 4 left over.
    EXPECT_EQ(w.level->CurrentLevel(), 4) << "70 XP from level 1 passes 21, 22 and 23";
    EXPECT_EQ(w.level->CurrentXp(), 4);

    // The second jump completes the achievement that asks for two, while the one that asks for
    // three is still open.
    w.Press({KeyCode::Space});
    EXPECT_TRUE(w.jump2->IsAchieved());
    EXPECT_FALSE(w.jump3->IsAchieved());
    // Five presses in total take 5 x 20 = 100 hit points. The first four log damage; the fifth
    // logs the death instead, hence four and one.
    for (int i = 0; i < 3; ++i)
        w.Press({KeyCode::Space});
    EXPECT_EQ(w.health->CurrentHealth(), 0);
    EXPECT_EQ(log.Count("On Damage"), 4);
    EXPECT_EQ(log.Count("On Die"), 1) << "the press that takes the last hit points";
}

// Each inner list holds the keys that go down in the same frame; health and maxHealth are the
// values expected after the last frame.
struct KeyCase {
    const char* name;
    std::vector<std::vector<KeyCode>> frames;
    int health;
    int maxHealth;
};

class HarnessKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(HarnessKeys, KeysPressedTogetherActInTableOrder) {
    const KeyCase& c = GetParam();
    HarnessWorld w;
    // Same down and release frames as Press, written out because Press takes an initializer list
    // and the case holds vectors.
    for (const auto& keys : c.frames) {
        for (KeyCode k : keys)
            w.world.Runtime().GetInput().QueueKey(k, true);
        w.world.Frames(1);
        for (KeyCode k : keys)
            w.world.Runtime().GetInput().QueueKey(k, false);
        w.world.Frames(1);
    }
    EXPECT_EQ(w.health->CurrentHealth(), c.health);
    EXPECT_EQ(w.health->MaxHealth(), c.maxHealth);
}

// A heal adds 10. Space with H gives 100 - 20 + 10 = 90; healing first would be lost to the cap
// and end at 80. Z raises the maximum to 120, so two later heals reach 120. Z with H stays at 100
// because the heal meets the old cap of 100; the other order would give 110.
INSTANTIATE_TEST_SUITE_P(
    Presses, HarnessKeys,
    ::testing::Values(KeyCase{"HealIsCappedAtTheMaximum", {{KeyCode::H}}, 100, 100},
                      KeyCase{"DamageComesBeforeHealing", {{KeyCode::H, KeyCode::Space}}, 90, 100},
                      KeyCase{
                          "RaiseTheMaximumThenHeal", {{KeyCode::Z}, {KeyCode::H}, {KeyCode::H}}, 120, 120},
                      KeyCase{"HealBeforeTheNewMaximum", {{KeyCode::Z, KeyCode::H}}, 100, 120}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DebugHarnessTest, WearsThePlayerColourAndListensToGameStatesWhileEnabled) {
    HarnessWorld w;
    EXPECT_EQ(w.sprite->GetColor(), (Engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_TRUE(Tollan::Core::GameStateEvent::HasListener(w.harness));
    // Disabling the harness must take it off the event, so that a disabled component no longer
    // hears state changes.
    w.harness->SetEnabled(false);
    EXPECT_FALSE(Tollan::Core::GameStateEvent::HasListener(w.harness));
}

// Space still deals its damage although the experience part has no target. The log names the unset
// field, and Validate reports it too.
TEST(DebugHarnessTest, AMissingReferenceIsNamedAndTheOtherKeysStillWork) {
    HarnessWorld w;
    w.harness->objectLevel = nullptr;
    Engine::LogCapture log;
    w.Press({KeyCode::Space});
    EXPECT_TRUE(log.ContainsSubstring("objectLevel is not set"));
    EXPECT_EQ(w.health->CurrentHealth(), 80);
    EXPECT_FALSE(w.harness->Validate().empty());
}

} // namespace
} // namespace DebugHarnessTests
