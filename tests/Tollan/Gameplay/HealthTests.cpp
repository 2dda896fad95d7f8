/*
 * Checks what a health tells the outside world and how a character notices the ground. A journal
 * component sits beside the health on one object and records both channels, subscribed events and
 * listener calls, in a single list, so their relative order can be compared. The health steps run
 * one after another on the same object, each starting from the hit points the last one left. The
 * ground test drives frames by hand and moves the hero from the air onto a box.
 */
#include "Tollan/Gameplay/Character.h"
#include "Tollan/Gameplay/Health.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

using namespace Tollan::Gameplay;
using Lines = std::vector<std::string>;

namespace {

// Records every notification of a health, events and listener calls in one journal.
class HealthJournal : public Engine::Component, public IHealthListener {
public:
    Lines lines;
    // Subscribes to all six events. The lambdas keep a pointer to this journal, which is sound
    // here because journal and health sit on the same object.
    void Watch(Health& h) {
        h.OnHealthChanged.Subscribe([this](int v) { lines.push_back("changed " + std::to_string(v)); });
        h.OnIsAliveChanged.Subscribe([this](bool v) { lines.push_back(std::string("alive ") + (v ? "true" : "false")); });
        h.OnDamage.Subscribe([this](const DamageData& d) { lines.push_back("event damage " + std::to_string(d.DamageAmount())); });
        h.OnDie.Subscribe([this](const DamageData&) { lines.push_back("event die"); });
        h.OnHeal.Subscribe([this](int v) { lines.push_back("event heal " + std::to_string(v)); });
        h.OnRevive.Subscribe([this] { lines.push_back("event revive"); });
    }
    // The prefix "listener" sets these interface calls apart from the "event" lines, which report
    // the same moments through the other channel.
    void OnDamage(const DamageData& d) override { lines.push_back("listener damage " + std::to_string(d.DamageAmount())); }
    void OnDie(const DamageData&) override { lines.push_back("listener die"); }
    void OnRevive() override { lines.push_back("listener revive"); }
    void OnHeal(int v) override { lines.push_back("listener heal " + std::to_string(v)); }
};

class HealthTest : public ::testing::Test {
protected:
    // Declared first so that the engine runs before SetUp creates an object. It needs no content,
    // and saved data stays in memory.
    Engine::Runtime rt{{.contentDir = "/nonexistent", .inMemoryStorage = true}};
    Health* health = nullptr;
    HealthJournal* journal = nullptr;
    void SetUp() override {
        auto* go = Engine::GameObject::Create("Hero");
        // Inactive while the parts are added, so both components are in place before activation
        // runs their creation step.
        go->SetActive(false);
        journal = go->AddComponent<HealthJournal>();
        health = go->AddComponent<Health>();
        go->SetActive(true); // creation gathers the listener
        journal->Watch(*health);
    }
};

TEST_F(HealthTest, NotificationOrderOfEveryOperation) {
    // act returns what the operation returned; Revive has no result, so its steps return true
    // themselves. Damage tells whether the health is still alive: 150 on 100 stops at 0 and
    // returns false. Zero damage is still announced, but without a change. Heal(30) from 80 stops
    // at 100 yet reports 30. A dead health ignores damage and healing without a sound until it is
    // revived. Damage informs events first; heal, death and revival inform listeners first.
    struct Step {
        std::function<bool(Health&)> act;
        bool result;
        int healthAfter;
        Lines lines;
    } steps[] = {
        {[](Health& h) { return h.Damage(DamageData(20)); }, true, 80, {"changed 80", "event damage 20", "listener damage 20"}},
        {[](Health& h) { return h.Damage(DamageData(0)); }, true, 80, {"event damage 0", "listener damage 0"}},
        {[](Health& h) { return h.Heal(30); }, true, 100, {"changed 100", "listener heal 30", "event heal 30"}},
        {[](Health& h) { return h.Damage(DamageData(150)); }, false, 0, {"changed 0", "alive false", "listener die", "event die"}},
        {[](Health& h) { return h.Damage(DamageData(1)); }, false, 0, {}},
        {[](Health& h) { return h.Heal(10); }, false, 0, {}},
        {[](Health& h) { h.Revive(); return true; }, true, 100, {"changed 100", "alive true", "listener revive", "event revive"}},
        {[](Health& h) { h.Revive(); return true; }, true, 100, {"listener revive", "event revive"}},
    };
    int i = 0;
    // Clears the journal but not the health, so the order of the steps is part of the test.
    for (auto& s : steps) {
        journal->lines.clear();
        EXPECT_EQ(s.act(*health), s.result) << "step " << i;
        EXPECT_EQ(health->CurrentHealth(), s.healthAfter) << "step " << i;
        EXPECT_EQ(journal->lines, s.lines) << "step " << i;
        ++i;
    }
}

// Lowering the maximum does not cut the current hit points, so the ratio can exceed 1: 80 / 50 =
// 1.6.
TEST_F(HealthTest, MaxHealthLeavesCurrentHitPointsAndRatioFollows) {
    health->Damage(DamageData(20));
    health->SetMaxHealth(50);
    EXPECT_EQ(health->CurrentHealth(), 80);
    EXPECT_FLOAT_EQ(health->GetHealthRatio(), 1.6f);
}

TEST(CharacterGround, LandIsCalledOnceWhenTheCharacterReachesGround) {
    Engine::Runtime rt{{.contentDir = "/nonexistent", .inMemoryStorage = true}};
    Engine::LogCapture log;
    auto* ground = Engine::GameObject::Create("Ground");
    // Kept inactive until its layer and size are set, so the collider becomes active with its
    // final values.
    ground->SetActive(false);
    ground->SetLayer(3);
    ground->AddComponent<Engine::Physics::BoxCollider>()->size = Engine::Vector3(10, 1, 10);
    ground->SetActive(true);
    auto* hero = Engine::GameObject::Create("Hero");
    hero->GetTransform().SetPosition({0, 5, 0});
    auto* character = hero->AddComponent<Character>();
    // A bit mask, not a layer number: 1 << 3 selects the layer 3 given to the ground above.
    character->groundLayer = 1 << 3;
    ASSERT_NE(character->GetHealth(), nullptr) << "a character always has a health";
    // A few frames in the air first, so that the later contact is a real change from not grounded
    // to grounded.
    for (int i = 0; i < 3; ++i) rt.Frame(1.0f / 60);
    EXPECT_FALSE(character->IsGrounded());
    // The box is 1 high around the origin, so its top lies at 0.5 and the hero now stands 0.1
    // above it.
    hero->GetTransform().SetPosition({0, 0.6f, 0});
    for (int i = 0; i < 5; ++i) rt.Frame(1.0f / 60);
    EXPECT_TRUE(character->IsGrounded());
    // Five frames on the ground log a single landing, so the call is tied to the moment of contact
    // and not to being grounded.
    EXPECT_EQ(log.Count("Land"), 1);
}

} // namespace
