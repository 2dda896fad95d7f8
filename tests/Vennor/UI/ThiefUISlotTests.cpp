// A health slot losing its piece: animated on real time, settled by a reset or when hidden mid-way.
#include "Vennor/Core/ChaseTestWorld.h"
#include "Vennor/UI/ThiefUISlot.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Graphic.h"

#include <gtest/gtest.h>

namespace {

class ThiefUISlotTest : public ::testing::Test {
protected:
    ThiefUISlotTest() {
        // The looks need an Image because the fade is read from its alpha. Both looks and the
        // duration are assigned before Setup, which puts the slot in its starting state.
        auto* object = Engine::GameObject::Create("Slot");
        normal = Engine::GameObject::Create("Normal", *object);
        normal->AddComponent<Engine::UI::Image>();
        killed = Engine::GameObject::Create("Killed", *object);
        killed->AddComponent<Engine::UI::Image>();
        killed->SetActive(false);
        slot = object->AddComponent<Vennor::UI::ThiefUISlot>();
        slot->normalObject = normal;
        slot->killObject = killed;
        slot->loseDuration = 0.3f;
        slot->Setup();
    }
    float NormalAlpha() { return normal->GetComponent<Engine::UI::Image>()->GetColor().a; }

    // As a member it is constructed before the constructor's body runs, so the world already
    // exists when the slot's objects are created.
    ChaseTest::ChaseWorld world;
    Engine::GameObject* normal = nullptr;
    Engine::GameObject* killed = nullptr;
    Vennor::UI::ThiefUISlot* slot = nullptr;
};

TEST_F(ThiefUISlotTest, ThePieceSwellsAndFadesOnRealTimeWhileTheKilledLookPopsIn) {
    Engine::Time::SetTimeScale(0.3f); // the catch's slow motion
    slot->Kill();
    EXPECT_TRUE(slot->IsKilled());
    EXPECT_TRUE(killed->ActiveSelf());
    // Half of the 0.3 s duration. On game time, slowed to 0.3, only 0.045 s would have passed.
    world.Frames(9); // 0.15 s of real time
    EXPECT_TRUE(normal->ActiveSelf()) << "the piece is still on its way out";
    EXPECT_GT(normal->GetTransform().LocalScale().x, 1.1f);
    EXPECT_LT(NormalAlpha(), 1.0f);
    EXPECT_GT(NormalAlpha(), 0.0f);
    // 21 frames in all make 0.35 s, just past the duration on real time but only about 0.1 s on
    // game time.
    world.Frames(12);
    EXPECT_FALSE(normal->ActiveSelf());
    EXPECT_FALSE(slot->IsLosing());
    EXPECT_NEAR(killed->GetTransform().LocalScale().x, 1.0f, 1e-3f);
    Engine::Time::SetTimeScale(1.0f);

    // A reset brings the piece back exactly as it was.
    slot->Setup();
    EXPECT_TRUE(normal->ActiveSelf());
    EXPECT_FALSE(killed->ActiveSelf());
    EXPECT_FLOAT_EQ(NormalAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(normal->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(ThiefUISlotTest, AResetOrAHiddenSlotMidAnimationSettlesAtOnce) {
    slot->Kill();
    world.Frames(5);
    slot->Setup(); // the next level starts before the animation ends
    // Half a second is longer than what was left of the first animation, so a leftover one would
    // have hidden the piece by now.
    world.Frames(30);
    EXPECT_TRUE(normal->ActiveSelf()) << "the old animation must not hide the fresh piece";
    EXPECT_FLOAT_EQ(NormalAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(normal->GetTransform().LocalScale().x, 1.0f);

    slot->Kill();
    world.Frames(5);
    // Hiding the slot finishes the loss instead of undoing it: the piece ends up off, but with its
    // alpha restored.
    slot->GetGameObject().SetActive(false);
    EXPECT_FALSE(normal->ActiveSelf());
    EXPECT_FALSE(slot->IsLosing());
    EXPECT_FLOAT_EQ(NormalAlpha(), 1.0f) << "kept at rest for the next Setup";
}

} // namespace
