/*
 * Checks the detector that measures the gap to the thief and hacks it when close. Far away it
 * shows distance and needle; within the radius a bar fills over two seconds, and a full bar takes
 * one health and moves on to the next hack target. Tests set the gap with PlaceAt and step time to
 * either side of those two seconds, as the detector updates only when frames run.
 */
#include "Vennor/Player/PlayerTestWorld.h"

#include "Vennor/World/ThiefHackTarget.h"

#include "Tollan/Core/GameManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

#include <gtest/gtest.h>

namespace {

using PlayerTest::PlayerWorld;
using Vennor::Player::PlayerThiefDetector;

struct ReadoutCase {
    float distance;
    const char* text;
    float needle;
};

class DetectorReadout : public testing::TestWithParam<ReadoutCase> {};

// The needle turns 90 degrees over 25 units: 12.4 gives 360 - 90 * 12.4 / 25 = 315.36, and
// anything beyond 25 stays at 270. Text rounds to whole metres with halves going up, so 12.5 reads
// 13m.
TEST_P(DetectorReadout, DistanceTextAndNeedleAngle) {
    PlayerThiefDetector defaults; // 270 far, 360 at 0, far from 20 + 5 on
    EXPECT_EQ(PlayerThiefDetector::FormatDistance(GetParam().distance), GetParam().text);
    EXPECT_NEAR(defaults.NeedleAngle(GetParam().distance), GetParam().needle, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Defaults, DetectorReadout,
                         testing::Values(ReadoutCase{0.0f, "0m", 360.0f}, ReadoutCase{12.4f, "12m", 315.36f},
                                         ReadoutCase{12.5f, "13m", 315.0f}, ReadoutCase{25.0f, "25m", 270.0f},
                                         ReadoutCase{140.0f, "140m", 270.0f}));

TEST(Detector, FarShowsTheMeasuredDistanceAndCollapsesTheBeam) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    world.PlaceAt(10.0f, 22.4f);
    world.Frames(1);
    auto& detector = world.Detector();
    EXPECT_NEAR(detector.Distance(), 12.4f, 0.05f);
    EXPECT_FALSE(detector.IsDetected());
    EXPECT_EQ(detector.dstToThiefText->GetText(), "12m");
    EXPECT_NEAR(detector.jaugePointer->GetTransform().LocalEulerAngles().z, 315.36f, 0.1f);
    EXPECT_FALSE(detector.detectPanel->ActiveSelf());
    EXPECT_TRUE(detector.unDetectPanel->ActiveSelf());
    EXPECT_FALSE(detector.hackUIPoint->GetGameObject().ActiveSelf());
    // Both ends of the line at one point leave nothing to see.
    EXPECT_EQ(detector.hackLine->GetPosition(0), detector.hackLine->GetPosition(1));
}

TEST(Detector, ExactlyAtTheRadiusCountsAsDetected) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    world.PlaceAt(10.0f, 15.0f);
    auto& detector = world.Detector();
    // A radius of 0 with a gap of about 5 gives an undetected start, so the next frame has a
    // change to log.
    detector.detectRadius = 0.0f;
    world.Frames(1);
    ASSERT_FALSE(detector.IsDetected());
    // Takes the detector's own measurement instead of 5, so the comparison is between equal
    // floats. Nothing moves before the next frame.
    detector.detectRadius = detector.Distance();
    Engine::LogCapture log;
    world.Frames(1);
    EXPECT_TRUE(detector.IsDetected());
    EXPECT_TRUE(log.Contains("True"));
}

TEST(Detector, HackFillsOverDetectDurationAndRestartsAfterLeavingForOneFrame) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    // The frame at a gap of 12 writes the text that must still stand later, when the gap is 3.
    world.PlaceAt(10.0f, 22.0f);
    world.Frames(1);
    world.PlaceAt(10.0f, 13.0f);
    auto& detector = world.Detector();
    world.RunFor(1.0f);
    EXPECT_TRUE(detector.IsDetected());
    EXPECT_NEAR(detector.DetectTimer(), 1.0f, 0.02f);
    EXPECT_NEAR(detector.hackFillImage->FillAmount(), 0.5f, 0.01f);
    EXPECT_TRUE(detector.detectPanel->ActiveSelf());
    EXPECT_TRUE(detector.hackUIPoint->GetGameObject().ActiveSelf());
    EXPECT_EQ(detector.hackLine->GetPosition(1),
              world.Thief().CurrentHackTarget()->HackPoint()->GetTransform().Position());
    EXPECT_LT(detector.hackLineMaterial->MainTextureOffset().x, -2.9f) << "streams at 3 units per second";
    EXPECT_EQ(detector.dstToThiefText->GetText(), "12m") << "not updated while hacking";

    world.PlaceAt(10.0f, 30.0f);
    world.Frames(1);
    EXPECT_FALSE(detector.IsDetected());
    world.PlaceAt(10.0f, 13.0f);
    // Together with the first second this makes 2.5 s, enough for a hack if the bar had kept its
    // progress. The next 0.6 s bring the new attempt to 2.1 s and complete it.
    world.RunFor(1.5f);
    EXPECT_EQ(world.Thief().CurrentHealth(), 3) << "the bar restarted from 0 on return";
    Engine::LogCapture log;
    world.RunFor(0.6f);
    EXPECT_EQ(world.Thief().CurrentHealth(), 2);
    EXPECT_EQ(world.Thief().HackTargetIndex(), 1);
    // This message marks a completed bar, not a won game: the thief still has 2 health.
    EXPECT_TRUE(log.Contains("Win"));
    EXPECT_TRUE(log.Contains("False"));
    EXPECT_FALSE(detector.CanDetect());
}

TEST(Detector, HacksOneTargetPerDurationUntilTheThiefIsCaught) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel", [](Vennor::Core::Level& level) { level.thiefHealth = 2; });
    Tollan::Core::GameManager::Instance().StartGame();
    world.PlaceAt(10.0f, 12.0f);
    // The extra 0.05 s lets one bar complete without getting far into the next.
    world.RunFor(2.05f);
    EXPECT_EQ(world.Thief().CurrentHealth(), 1);
    EXPECT_TRUE(world.Player().IsAlive());
    world.RunFor(2.05f);
    EXPECT_FALSE(world.Thief().IsAlive());
    EXPECT_FALSE(world.Player().IsAlive());
    EXPECT_EQ(Tollan::Core::GameManager::Instance().CurrentState(), Tollan::Core::GameState::Win);
}

TEST(Detector, WithNoTargetLeftItShowsTheDistanceEvenWhenClose) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel"); // health 3, two targets
    world.PlaceAt(10.0f, 12.0f);
    // Two hacks take 4 s and use up both targets, leaving 1 health. The 3 s that follow would be
    // enough for a third.
    world.RunFor(4.2f);
    auto& detector = world.Detector();
    ASSERT_EQ(world.Thief().CurrentHealth(), 1);
    ASSERT_FALSE(world.Thief().HasMoreTargetToHack());
    world.RunFor(3.0f);
    EXPECT_EQ(world.Thief().CurrentHealth(), 1) << "only a ram can finish it now";
    EXPECT_TRUE(detector.detectPanel->ActiveSelf());
    EXPECT_EQ(detector.dstToThiefText->GetText(), "2m");
    EXPECT_FALSE(detector.hackUIPoint->GetGameObject().ActiveSelf());
}

TEST(Detector, AHackCompletingOnADestroyedThiefOnlyResets) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel", [](Vennor::Core::Level& level) { level.thiefHealth = 1; });
    world.PlaceAt(10.0f, 12.0f);
    world.RunFor(1.0f);
    // Hits the thief directly at half a bar, so the player is not told and the detector keeps
    // filling. At 2.1 s the bar completes on a dead thief.
    world.Thief().OnPlayerHit(world.Player()); // destroyed by other means mid-hack
    ASSERT_FALSE(world.Thief().IsAlive());
    Engine::LogCapture log;
    world.RunFor(1.1f);
    EXPECT_TRUE(log.Contains("Win"));
    EXPECT_EQ(world.Thief().HackTargetIndex(), 0) << "no target is hacked";
}

} // namespace
