// How the police vehicle's actions feel: the booster's view kick, the catch's slow motion, the feedback
// of a ram against a hack, and the engine loop following speed and throttle.
#include "Vennor/Player/PlayerTestWorld.h"

#include "Vennor/Player/PlayerInteraction.h"
#include "Vennor/Player/PoliceEngineSound.h"
#include "Vennor/World/SpeedBooster.h"

#include "Tollan/Core/GameManager.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/UI/Graphic.h"

#include <gtest/gtest.h>

namespace {

using PlayerTest::PlayerWorld;
using Tollan::Core::GameManager;
using Vennor::Player::HitSource;

float Fov(PlayerWorld& world) {
    return world.Player().virtualCamera->FieldOfView();
}

// Frames last a sixtieth of a second, so the checks fall at about 0.02 s, 0.27 s and 0.53 s after
// the booster is added, the last just past the half second.
TEST(PlayerFeel, ABoosterKicksTheViewWideThenEasesItBackWithinHalfASecond) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    auto& player = world.Player();
    GameManager::Instance().StartGame();
    world.Frames(2);
    // The game is started without a touch, so speed adds nothing to the view and any difference
    // from this value is the kick alone.
    const float rest = Fov(world); // standing still: the main field of view
    auto* booster = Engine::GameObject::Create("Booster")->AddComponent<Vennor::World::SpeedBooster>();
    booster->speedFactor = 1.3f;
    booster->boostDuration = 2.0f;
    player.AddSpeedBooster(*booster);
    world.Frames(1);
    EXPECT_NEAR(Fov(world) - rest, player.boostFovKick, 0.5f);
    world.Frames(15); // a quarter second in: eased out, so most of the kick is gone
    EXPECT_GT(Fov(world) - rest, 1.0f);
    EXPECT_LT(Fov(world) - rest, 0.5f * player.boostFovKick);
    world.Frames(16);
    EXPECT_NEAR(Fov(world), rest, 0.01f) << "the booster still runs, but its kick is over";
}

// Each test gets its own fixture and so its own world, caught afresh. The world is a member so
// that it outlives Catch and the test can go on stepping it.
class CatchSlowMotion : public ::testing::Test {
protected:
    void Catch() {
        world.LoadGame("PlayerLevel", [](Vennor::Core::Level& level) { level.thiefHealth = 1; });
        world.TouchDown(0);
        // The thief has 1 health, so this single hit must kill. A failed ASSERT here leaves only
        // Catch, not the test that called it.
        ASSERT_EQ(world.Player().ApplyHit(world.Thief(), HitSource::Ram), Vennor::World::HitType::Killed);
    }
    PlayerWorld world;
};

// The checks at 30 and 50 frames put the end between 0.5 s and about 0.83 s of real time. At a
// scale of 0.3 those 50 frames are only 0.25 s of game time, so the two clocks differ widely here.
TEST_F(CatchSlowMotion, SlowsTheGameForUnderASecondOfRealTime) {
    Catch();
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), world.Player().catchTimeScale);
    world.Frames(30);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.3f) << "half a second of real time in";
    world.Frames(20);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(world.Player().InSlowMotion());
}

// Sixty frames are a full second, well past the end of the slow motion. By then the scale belongs
// to the pause, so the ending must not write 1 over its 0.
TEST_F(CatchSlowMotion, APauseTakenMeanwhileStays) {
    Catch();
    GameManager::Instance().SetPause(true);
    world.Frames(60);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.0f) << "the end of the slow motion must not unpause";
}

TEST_F(CatchSlowMotion, AVehicleTornDownMidwayLeavesNormalTime) {
    Catch();
    world.Frames(5);
    ASSERT_FLOAT_EQ(Engine::Time::TimeScale(), 0.3f);
    // The time scale is global and outlives the vehicle. Switching the object off has to restore
    // it at once, as no later update of the vehicle would, and the check runs no frame in between.
    world.Player().GetGameObject().SetActive(false);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// A health of 2 gives three different hits in a row: the ram damages, the hack kills, and the last
// finds a thief already caught.
TEST(PlayerFeel, ARamPlaysTheRamSetAndAHackTheHackSetWithItsFlashAndAHitOnNothingPlaysNone) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel", [](Vennor::Core::Level& level) { level.thiefHealth = 2; });
    auto& player = world.Player();
    // A set with one short item is enough, because the test asks only whether it is playing. The
    // 0.3 s must be shorter than the 30 frames waited below, so that the ram set has finished
    // before the hack.
    auto makeSet = [](const char* name) {
        auto* set = Engine::GameObject::Create(name)->AddComponent<Engine::Render::FeedbackPlayer>();
        Engine::Render::FeedbackItem item;
        item.kind = Engine::Render::FeedbackKind::ScalePunch;
        item.duration = 0.3f;
        set->items.push_back(item);
        return set;
    };
    player.ramFeedbacks = makeSet("Ram");
    player.hackDoneFeedbacks = makeSet("HackDone");
    auto* flashObject = Engine::GameObject::Create("Flash");
    // Starts switched off, so an active object later can only mean that a hit turned the flash on.
    flashObject->SetActive(false);
    auto* flash = flashObject->AddComponent<Engine::UI::Image>();
    player.hackFlash = flash;

    player.GetComponent<Vennor::Player::PlayerInteraction>()->OnTriggerEnter(*world.Thief().col.Get());
    EXPECT_TRUE(player.ramFeedbacks->IsPlaying());
    EXPECT_FALSE(player.hackDoneFeedbacks->IsPlaying());
    EXPECT_FALSE(flashObject->ActiveSelf()) << "a ram is no hack: no flash";
    world.Frames(30);

    // Applies the hack directly, without waiting for the detector to fill its bar.
    EXPECT_EQ(player.ApplyHit(world.Thief(), HitSource::Hack), Vennor::World::HitType::Killed);
    EXPECT_TRUE(player.hackDoneFeedbacks->IsPlaying());
    EXPECT_FALSE(player.ramFeedbacks->IsPlaying());
    EXPECT_TRUE(flashObject->ActiveSelf());
    world.Frames(1);
    EXPECT_GT(flash->GetColor().a, 0.5f);
    world.Frames(30); // on real time, through the catch's slow motion
    EXPECT_FALSE(flashObject->ActiveSelf());

    // Stopped by hand, so that if the set plays afterwards, the last hit must have started it.
    player.hackDoneFeedbacks->Stop();
    EXPECT_EQ(player.ApplyHit(world.Thief(), HitSource::Hack), Vennor::World::HitType::Nothing);
    EXPECT_FALSE(player.hackDoneFeedbacks->IsPlaying()) << "a hit on a caught thief feels like nothing";
}

// The audio setup is shared by the whole process, so it is chosen before the world exists and put
// back at the end. The inner block destroys the world and its sources before that second
// Configure.
TEST(PlayerFeel, TheEngineLoopRisesWithTheSpeedAndSwellsWithTheThrottle) {
    Engine::Audio::AudioSystem::Configure({Engine::Audio::BackendChoice::Recorder, {}});
    {
        PlayerWorld world;
        world.LoadGame("PlayerLevel");
        auto& player = world.Player();
        auto* engineObject = Engine::GameObject::Create("EngineSound", player.GetGameObject());
        auto* source = engineObject->AddComponent<Engine::Audio::AudioSource>();
        // 8000 samples at a rate of 8000 last one second, so the source has to loop to sound
        // through the ten seconds of driving and coasting below.
        source->clip = static_cast<Engine::Audio::AudioClip*>(Engine::ContentDatabase::Get().AddAsset(
            Engine::Audio::AudioClip::FromSamples("Engine", std::vector<float>(8000, 0.2f), 8000, 1)));
        auto* sound = engineObject->AddComponent<Vennor::Player::PoliceEngineSound>();
        struct Case {
            float speed, pitch;
        };
        // Pitch follows the share of top speed: 0.8 at rest, 0.8 + 0.5 = 1.3 at half and 1.8 at
        // full speed. It is not capped there, so a boost goes higher.
        for (Case c : {Case{0.0f, 0.8f}, Case{player.moveSpeed * 0.5f, 1.3f}, Case{player.moveSpeed, 1.8f}})
            EXPECT_FLOAT_EQ(sound->PitchFor(c.speed, player.moveSpeed), c.pitch) << c.speed;
        EXPECT_GT(sound->PitchFor(player.moveSpeed * 1.3f, player.moveSpeed), 1.8f) << "a boost revs higher";

        world.PlaceAt(0.0f, 290.0f);
        world.Frames(2);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_TRUE(source->Loop());
        world.TouchDown(0);
        // Four seconds of throttle bring the speed to about 2.4 of 5, which gives a pitch near
        // 1.28.
        world.RunFor(4.0f);
        const float held = source->Pitch();
        EXPECT_GT(held, 1.2f);
        EXPECT_NEAR(held, sound->PitchFor(player.CurrentSpeed(), player.moveSpeed), 0.05f);
        EXPECT_NEAR(source->Volume(), sound->throttleVolume, 0.02f);
        world.TouchUp(0);
        // After six seconds the vehicle still coasts at about 1.1, for a pitch near 1.02, so the
        // check uses the current speed rather than the idle pitch. The volume has already settled
        // at its idle level.
        world.RunFor(6.0f);
        EXPECT_LT(source->Pitch(), held - 0.2f);
        EXPECT_NEAR(source->Pitch(), sound->PitchFor(player.CurrentSpeed(), player.moveSpeed), 0.05f);
        EXPECT_NEAR(source->Volume(), sound->idleVolume, 0.02f);
    }
    Engine::Audio::AudioSystem::Configure({});
}

} // namespace
