/*
 * Runs a real level in a fresh PlayerWorld for each test and checks the police vehicle from the
 * first touch to the win or the loss. Touches go in as queued input and take effect in the frame
 * that TouchDown or TouchUp runs, while rams, crashes and the goal are reported by calling their
 * handlers directly, so no physics contact has to happen. Speed is compared with a closed formula,
 * since it follows a smoothing curve towards a target set by the finger and the running booster.
 * LoadGame has to come before any use of the player, the thief or the manager.
 */
#include "Vennor/Player/PlayerTestWorld.h"

#include "Engine/Physics/Rigidbody.h"
#include "Vennor/Core/ThiefGameEvent.h"
#include "Vennor/Player/PlayerInteraction.h"
#include "Vennor/Player/PlayerWorldCanvas.h"
#include "Vennor/World/Goal.h"
#include "Vennor/World/Obstacle.h"
#include "Vennor/World/SpeedBooster.h"
#include <algorithm>

#include "Tollan/Core/GameManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/Screen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using PlayerTest::PlayerWorld;
using Tollan::Core::GameManager;
using Tollan::Core::GameState;

// Critically damped approach from rest: the fraction of the way covered after t seconds.
float Covered(float t, float smoothTime) {
    // With a smooth time of 5 s, w is 0.4. After 5 s, w * t is 2 and the result is 1 - 3 *
    // exp(-2), about 0.59, so a top speed of 5 has reached about 2.97.
    const float w = 2.0f / smoothTime;
    return 1.0f - (1.0f + w * t) * std::exp(-w * t);
}

float Fov(PlayerWorld& world) {
    return world.Player().virtualCamera->FieldOfView();
}
std::string Readout(PlayerWorld& world) {
    return world.Player().speedText->GetText();
}

// The component belongs to the game object created here, so callers use the pointer without
// deleting it. Nothing starts until a test hands the booster to AddSpeedBooster.
Vennor::World::SpeedBooster* MakeBooster(float factor, float duration) {
    auto* booster = Engine::GameObject::Create("Booster")->AddComponent<Vennor::World::SpeedBooster>();
    booster->speedFactor = factor;
    booster->boostDuration = duration;
    return booster;
}

// Keeps the actions in the order they were raised; the test that uses it looks only at how many
// arrived.
class BoostListener : public Vennor::Core::IThiefGameEventListener {
public:
    void OnThiefGameEvent(const std::string& action) override { actions.push_back(action); }
    std::vector<std::string> actions;
};

// Uses a new finger id for each attempt, so the touch refused during the cut scene cannot be
// mistaken for the one that starts the game.
TEST(PlayerStart, FirstValidTouchStartsAndDrivesButNotDuringTheCutScene) {
    PlayerWorld world;
    world.LoadGame("PlayerLevelCut");
    world.Frames(1);
    auto& player = world.Player();
    EXPECT_FALSE(player.speedContainer->ActiveSelf()) << "hidden until the level is startable";

    world.TouchDown(0);
    // The refused touch must leave no trace: the game stays in PreGame and no finger is
    // remembered, otherwise the vehicle would drive as soon as the cut scene ended.
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::PreGame);
    EXPECT_FALSE(player.HasGameStarted());
    EXPECT_EQ(player.CurrentFinger(), nullptr);
    world.TouchUp(0);

    world.RunFor(1.0f); // the opening cut scene ends
    EXPECT_TRUE(player.speedContainer->ActiveSelf());

    world.TouchDown(1);
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::InGame);
    EXPECT_TRUE(player.HasGameStarted());
    EXPECT_TRUE(player.IsGameOn());
    ASSERT_NE(player.CurrentFinger(), nullptr) << "the starting touch already drives";

    // A second finger is ignored, and lifting it changes nothing.
    const auto* driving = player.CurrentFinger();
    // Compares the finger's address before and after, which shows that the second touch neither
    // replaced the driving finger nor released it. Only lifting finger 1 clears it.
    world.TouchDown(2);
    world.TouchUp(2);
    EXPECT_EQ(player.CurrentFinger(), driving);
    world.TouchUp(1);
    EXPECT_EQ(player.CurrentFinger(), nullptr);
}

// Touches the same level twice, first on a centred interface element and then near the corner, so
// the position is what decides between being ignored and starting the game.
TEST(PlayerStart, ATouchOverTheInterfaceNeitherStartsNorDrives) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel", {}, [](Engine::Scene& scene) {
        auto* canvas = Engine::GameObject::Create("Canvas", &scene, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        auto* button = Engine::GameObject::Create("Button", *canvas, true);
        button->GetRectTransform()->sizeDelta = {200.0f, 200.0f}; // centred on the screen
        // An Image alone is enough to cover the touch; the object needs no click handler for that.
        button->AddComponent<Engine::UI::Image>();
    });
    world.Frames(1);
    const Engine::Vector2 centre = Engine::UI::Screen::Size() * 0.5f;
    world.TouchDown(0, centre);
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::PreGame);
    EXPECT_EQ(world.Player().CurrentFinger(), nullptr);
    world.TouchUp(0, centre);
    world.TouchDown(1, {10.0f, 10.0f});
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::InGame);
    EXPECT_NE(world.Player().CurrentFinger(), nullptr);
}

TEST(PlayerStart, WithoutCutSceneTheSpeedDisplayShowsAtOnceAndHidesAtTheEnd) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    world.Frames(1);
    EXPECT_TRUE(world.Player().speedContainer->ActiveSelf());
    EXPECT_EQ(Readout(world), "0");
    world.TouchDown(0);
    // The display has to go within this call, as no frame runs before the check.
    GameManager::Instance().Lose();
    EXPECT_FALSE(world.Player().speedContainer->ActiveSelf());
}

// Samples the speed against the formula while it rises, then releases the finger and expects the
// same curve downwards. The thief stands at 290, far enough ahead that neither a hack nor a ram
// disturbs the run.
TEST(PlayerDriving, HoldingApproachesTopSpeedCriticallyDampedAndReleasingCoastsToZero) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    world.PlaceAt(0.0f, 290.0f);
    world.TouchDown(0);
    auto& player = world.Player();
    const float dt = 1.0f / 60.0f;
    float t = 0.0f, lastSpeed = 0.0f;
    for (float check : {2.5f, 5.0f, 10.0f}) {
        // The small margin absorbs the rounding that builds up in t. Without it the sum could end
        // just below the check time and the loop would run one frame too many.
        while (t < check - 1e-4f) {
            world.Frames(1, dt);
            t += dt;
            ASSERT_GE(player.CurrentSpeed(), lastSpeed) << "rises without wobbling";
            ASSERT_LE(player.CurrentSpeed(), 5.0f) << "never overshoots";
            lastSpeed = player.CurrentSpeed();
        }
        // TouchDown already ran one driving frame that t does not count, hence t + dt. The three
        // checks expect about 1.3, 3.0 and 4.5.
        EXPECT_NEAR(player.CurrentSpeed(), 5.0f * Covered(t + dt, 5.0f), 0.1f) << "at " << t << " s";
    }
    // About 20 s have now passed, which leaves the speed some 0.015 short of 5. Twice that speed
    // is about 9.97, so the readout has to round to show 10.
    world.RunFor(10.0f);
    EXPECT_NEAR(player.CurrentSpeed(), 5.0f, 0.02f);
    EXPECT_EQ(Readout(world), "10") << "the readout doubles the speed";
    EXPECT_NEAR(Fov(world), 75.0f, 0.1f);
    EXPECT_NEAR(player.PathFollower()->followSpeed, player.CurrentSpeed(), 1e-5f);
    EXPECT_NEAR(player.playerPath->ClipTo(), player.PathFollower()->Position(), 1e-3)
        << "the strip reaches the vehicle";

    world.TouchUp(0);
    world.RunFor(5.0f);
    // The speed had settled before the release, so the fall starts with almost no rate of change
    // and mirrors the rise: after 5 s about 41 % is left, roughly 2.0.
    EXPECT_NEAR(player.CurrentSpeed(), 5.0f * (1.0f - Covered(5.0f, 5.0f)), 0.15f);
    world.RunFor(15.0f);
    EXPECT_GE(player.CurrentSpeed(), 0.0f);
    EXPECT_NEAR(player.CurrentSpeed(), 0.0f, 0.05f);
    EXPECT_NEAR(Fov(world), 60.0f, 0.2f);
}

// The expected speed is the factor times the top speed of 5, so a factor of 0 holds the vehicle
// still and -0.5 drives it backwards at 2.5.
struct BoosterCase {
    float factor;
    float expectedSpeed;
};

class BoosterFactor : public testing::TestWithParam<BoosterCase> {};

TEST_P(BoosterFactor, HeldFingerDrivesTowardsFactorTimesTopSpeedWhileItRuns) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    // Starting at 100 leaves room both ways: 30 s at -2.5 take back at most 75 units, and 30 s at
    // 6 add at most 180, which ends at 280, still behind the thief.
    world.PlaceAt(100.0f, 290.0f);
    world.TouchDown(0);
    // Lasts 60 s, twice the run, so the booster cannot expire before the speed has settled.
    auto* booster = MakeBooster(GetParam().factor, 60.0f);
    world.Player().AddSpeedBooster(*booster);
    world.RunFor(30.0f);
    EXPECT_NEAR(world.Player().CurrentSpeed(), GetParam().expectedSpeed, 0.05f);
    // The view widens by 15 degrees over the range from standstill to top speed. A speed of 6 is
    // clamped to 75 degrees, and 0 and -2.5 both give 60.
    const float expectedFov = 60.0f + 15.0f * std::clamp(GetParam().expectedSpeed / 5.0f, 0.0f, 1.0f);
    EXPECT_NEAR(Fov(world), expectedFov, 0.2f) << "a boost above top speed does not widen the view further";
}

INSTANTIATE_TEST_SUITE_P(Factors, BoosterFactor,
                         testing::Values(BoosterCase{1.2f, 6.0f}, BoosterCase{0.0f, 0.0f},
                                         BoosterCase{-0.5f, -2.5f}));

TEST(PlayerBooster, RunsForItsDurationWithItsBarEmptyingThenFallsBack) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    auto& player = world.Player();
    // Starts the game without a touch, so the booster's clock is shown to run with no finger held.
    GameManager::Instance().StartGame();
    auto* booster = MakeBooster(1.2f, 0.5f);
    player.AddSpeedBooster(*booster);
    EXPECT_TRUE(player.boostContainer->ActiveSelf());
    world.RunFor(0.25f);
    // 0.25 s of 0.5 s are used up, so half the bar is left. The next 0.3 s bring the total to 0.55
    // s, just past the end.
    EXPECT_NEAR(player.boostFillImage->FillAmount(), 0.5f, 0.05f);
    EXPECT_EQ(player.CurrentSpeedBooster(), booster);
    world.RunFor(0.3f);
    EXPECT_EQ(player.CurrentSpeedBooster(), nullptr);
    EXPECT_FALSE(player.boostContainer->ActiveSelf());
}

// The replaced booster keeps counting down in the background. When it ends, it must compare itself
// with the current one before clearing the display, or it would cut the newer boost short.
TEST(PlayerBooster, AnEndingBoosterClearsOnlyItself) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    auto& player = world.Player();
    auto* first = MakeBooster(1.2f, 1.0f);
    auto* second = MakeBooster(1.5f, 1.0f);
    player.AddSpeedBooster(*first);
    world.RunFor(0.5f);
    player.AddSpeedBooster(*second);
    // The first has now run 1.2 s of its 1.0 s and the second only 0.7 s. Another 0.5 s takes the
    // second past its end too.
    world.RunFor(0.7f); // the first one has run out
    EXPECT_FALSE(first->IsActive());
    EXPECT_EQ(player.CurrentSpeedBooster(), second);
    EXPECT_TRUE(player.boostContainer->ActiveSelf());
    world.RunFor(0.5f);
    EXPECT_EQ(player.CurrentSpeedBooster(), nullptr);
    EXPECT_FALSE(player.boostContainer->ActiveSelf());
}

struct BoostDoneCase {
    float thiefAhead;
    bool raised;
};

class BoostDoneReaction : public testing::TestWithParam<BoostDoneCase> {};

// Nobody touches the screen, so the vehicle stands and the gap set by PlaceAt still holds when the
// booster runs out after 0.5 s.
TEST_P(BoostDoneReaction, RaisedOnlyWhenTheThiefIsMoreThanFiveAhead) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    // No distance is as small as -1, so the thief is never detected and a hack cannot interfere.
    world.Player().thiefDetector->detectRadius = -1.0f; // keep the detector out of it
    world.PlaceAt(100.0f, 100.0f + GetParam().thiefAhead);
    BoostListener listener;
    Vennor::Core::ThiefGameEvent::AddListener(&listener);
    world.Player().AddSpeedBooster(*MakeBooster(1.2f, 0.5f));
    world.RunFor(0.6f);
    // The listener is a local object registered by address, so it has to be removed before it goes
    // out of scope. The checks wait until after that.
    Vennor::Core::ThiefGameEvent::RemoveListener(&listener);
    EXPECT_EQ(listener.actions.size(), GetParam().raised ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Distances, BoostDoneReaction,
                         testing::Values(BoostDoneCase{3.0f, false}, BoostDoneCase{4.5f, false},
                                         BoostDoneCase{6.0f, true}));

// The finger stays down throughout, so the stop comes from the hit and not from a release.
TEST(PlayerHits, ADamagingRamStopsDeadAndEndsARunningBooster) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    world.PlaceAt(0.0f, 290.0f);
    world.TouchDown(0);
    world.RunFor(3.0f);
    auto& player = world.Player();
    auto* booster = MakeBooster(1.2f, 5.0f);
    player.AddSpeedBooster(*booster);
    world.Frames(1);
    // Guards the checks below: if the vehicle were not moving, a speed of 0 after the ram would
    // prove nothing.
    ASSERT_GT(player.CurrentSpeed(), 0.5f);

    Engine::LogCapture log;
    auto* thiefVolume = world.Thief().col.Get();
    player.GetComponent<Vennor::Player::PlayerInteraction>()->OnTriggerEnter(*thiefVolume);
    EXPECT_EQ(world.Thief().CurrentHealth(), 2);
    EXPECT_EQ(player.CurrentSpeed(), 0.0f);
    // The smoothing keeps its own rate of change between frames. It has to be cleared with the
    // speed, or the old momentum would carry into the next frame.
    EXPECT_EQ(player.CurrentSpeedVelocity(), 0.0f);
    EXPECT_TRUE(log.Contains("dlldldl"));
    EXPECT_FALSE(booster->IsActive());
    EXPECT_EQ(player.CurrentSpeedBooster(), nullptr);
    EXPECT_FALSE(player.boostContainer->ActiveSelf());
    EXPECT_TRUE(player.IsAlive());
}

// With a health of 1 the first ram kills, which takes the path to the win instead of the
// stop-and-go-on path of a damaging ram.
TEST(PlayerHits, TheKillingRamCatchesTheThiefAndWins) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel", [](Vennor::Core::Level& level) { level.thiefHealth = 1; });
    world.TouchDown(0);
    auto& player = world.Player();
    player.GetComponent<Vennor::Player::PlayerInteraction>()->OnTriggerEnter(*world.Thief().col.Get());
    EXPECT_FALSE(world.Thief().IsAlive());
    EXPECT_FALSE(player.IsAlive());
    EXPECT_FALSE(player.playerWorldCanvas->GetGameObject().ActiveSelf());
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::Win);
    EXPECT_TRUE(player.PathFollower()->Enabled()) << "a catch leaves the follower enabled";
}

// A crash hands the vehicle from the path follower to the physics body: the follower goes off, the
// collider becomes solid, and the body stops being kinematic and starts to fall. With the follower
// still on, both would move the vehicle.
TEST(PlayerCrash, AnObstacleThrowsTheVehicleAndLosesOnce) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    world.TouchDown(0);
    world.RunFor(1.0f);
    auto* obstacle = Engine::GameObject::Create("Obstacle")->AddComponent<Vennor::World::Obstacle>();
    auto& player = world.Player();
    Engine::LogCapture log;
    player.OnPlayerCollideWithObstacle(*obstacle);
    EXPECT_FALSE(player.IsAlive());
    EXPECT_EQ(player.CurrentSpeed(), 0.0f);
    EXPECT_FALSE(player.PathFollower()->Enabled());
    EXPECT_FALSE(player.col->isTrigger);
    auto* body = player.GetComponent<Engine::Physics::Rigidbody>();
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::Lose);
    EXPECT_TRUE(log.Contains("Should Die!"));

    // A new capture is needed because the first one already holds the message. The second
    // collision must find the vehicle dead and do nothing.
    Engine::LogCapture again;
    player.OnPlayerCollideWithObstacle(*obstacle);
    EXPECT_FALSE(again.Contains("Should Die!"));
    // The finger is still held for this second, so a dead vehicle must ignore the throttle.
    world.RunFor(1.0f);
    EXPECT_EQ(player.CurrentSpeed(), 0.0f);
}

TEST(PlayerEscape, TheThiefAtTheGoalStopsTheVehicle) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel");
    world.TouchDown(0);
    world.RunFor(1.0f);
    auto* goal = Engine::GameObject::Create("Goal")->AddComponent<Vennor::World::Goal>();
    // Reports the escape through the level manager, which has to pass it on to the vehicle and end
    // the game as lost.
    world.Manager().OnThiefReachedGoal(world.Thief(), *goal);
    auto& player = world.Player();
    EXPECT_FALSE(player.IsAlive());
    EXPECT_FALSE(player.PathFollower()->Enabled());
    world.RunFor(0.5f);
    EXPECT_EQ(player.CurrentSpeed(), 0.0f);
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::Lose);
}

} // namespace

namespace {

TEST(PlayerWorldCanvas, FacesAwayFromTheMainCamera) {
    PlayerWorld world;
    world.LoadGame("PlayerLevel", {}, [](Engine::Scene& scene) {
        auto* camera = Engine::GameObject::Create("Camera", &scene);
        camera->SetTag(Engine::Render::Camera::MainCameraTag);
        camera->GetTransform().SetPosition({4.0f, 3.0f, -10.0f});
        camera->AddComponent<Engine::Render::Camera>();
    });
    world.PlaceAt(20.0f, 290.0f);
    world.Frames(2);
    auto& canvas = world.Player().playerWorldCanvas->GetTransform();
    // The direction from the camera to the canvas. A dot product of 1 with the canvas's forward
    // axis means the two unit vectors point the same way.
    const Engine::Vector3 expected = glm::normalize(canvas.Position() - Engine::Vector3(4.0f, 3.0f, -10.0f));
    EXPECT_NEAR(glm::dot(canvas.Forward(), expected), 1.0f, 1e-4f);
}

} // namespace
