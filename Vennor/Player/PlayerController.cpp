/*
 * Drives the player's vehicle along the road while one finger is held down. Setup takes the road,
 * thief and manager from the level, and Start and the later steps build on them. A press asks the
 * manager to start the game; Update then eases the speed towards its target and passes it to the
 * path follower, the camera and the road strip. Boosters raise that target, and hits on the thief
 * go through ApplyHit. A catch, an escape or a crash clears _isAlive, after which Update no longer
 * drives.
 */
#include "Vennor/Player/PlayerController.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/Car.h"
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Core/ThiefGameEvent.h"
#include "Vennor/Player/PlayerThiefDetector.h"
#include "Vennor/Player/PlayerWorldCanvas.h"
#include "Vennor/Player/SmoothDamp.h"
#include "Vennor/World/Goal.h"
#include "Vennor/World/Obstacle.h"
#include "Vennor/World/Road.h"
#include "Vennor/World/SpeedBooster.h"
#include "Vennor/World/Thief.h"

#include "Tollan/Core/GameActionEvent.h"
#include "Tollan/Core/TollanTimeManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/FingerLayer.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Tween.h"

#include <fmt/format.h>

#include <algorithm>

namespace Vennor::Player {

ENGINE_REGISTER_COMPONENT(PlayerController)

using Tollan::Core::GameAction;

namespace {
void PlayIfSet(const Engine::Ref<Engine::Render::FeedbackPlayer>& feedbacks) {
    if (auto* f = feedbacks.Get()) f->Play();
}
void ShowIfSet(const Engine::Ref<Engine::GameObject>& object, bool value) {
    if (auto* o = object.Get()) o->SetActive(value);
}
} // namespace

void PlayerController::DeclareFields(Engine::FieldList<PlayerController>& f) {
    f("moveSpeed", &PlayerController::moveSpeed)("moveUpSmooth", &PlayerController::moveUpSmooth)(
        "resetSmooth", &PlayerController::resetSmooth)("mainFOV", &PlayerController::mainFOV)(
        "fullSpeedFOV", &PlayerController::fullSpeedFOV)("pathFollower", &PlayerController::pathFollower)(
        "roadCurve", &PlayerController::roadCurve)("playerPath", &PlayerController::playerPath)(
        "virtualCamera", &PlayerController::virtualCamera)("col", &PlayerController::col)(
        "camerasParent", &PlayerController::camerasParent)("car", &PlayerController::car)(
        "speedText", &PlayerController::speedText)("thiefDetector", &PlayerController::thiefDetector)(
        "playerWorldCanvas", &PlayerController::playerWorldCanvas)(
        "speedContainer", &PlayerController::speedContainer)("boostContainer",
                                                             &PlayerController::boostContainer)(
        "boostFillImage", &PlayerController::boostFillImage)("startMoveFeedbacks",
                                                             &PlayerController::startMoveFeedbacks)(
        "stopMoveFeedbacks", &PlayerController::stopMoveFeedbacks)("dieFeedbacks",
                                                                   &PlayerController::dieFeedbacks)(
        "catchThiefFeedbacks", &PlayerController::catchThiefFeedbacks)("hitThiefFeedbacks",
                                                                       &PlayerController::hitThiefFeedbacks)(
        "onBoostFeedbacks", &PlayerController::onBoostFeedbacks)("onBoostDoneFeedbacks",
                                                                 &PlayerController::onBoostDoneFeedbacks);
    f("boostFovKick", &PlayerController::boostFovKick)(
        "boostKickDuration", &PlayerController::boostKickDuration)("catchTimeScale",
                                                                   &PlayerController::catchTimeScale)(
        "catchSlowMotion", &PlayerController::catchSlowMotion)("ramFeedbacks",
                                                               &PlayerController::ramFeedbacks)(
        "hackDoneFeedbacks", &PlayerController::hackDoneFeedbacks)("hackFlash", &PlayerController::hackFlash);
}

namespace {
// Goes through the time manager when there is one and sets the engine's scale directly otherwise,
// so slow motion also works in a scene without the manager.
void SetTimeScale(float scale) {
    if (Tollan::Core::TollanTimeManager::HasInstance())
        Tollan::Core::TollanTimeManager::Instance().SetTimeScale(scale);
    else
        Engine::Time::SetTimeScale(scale);
}
} // namespace

// Must run before Start, which reads the strip, the curve and the manager found here. References
// already filled in by the designer win over components found on the object.
void PlayerController::Setup(Core::Level& level) {
    _currentLevel = &level;
    if (!pathFollower) pathFollower = GetComponent<Engine::Spline::PathFollower>();
    if (!thiefDetector) thiefDetector = GetComponent<PlayerThiefDetector>();
    // The camera rigs stop riding on the vehicle's transform; they follow it on their own.
    if (auto* cameras = camerasParent.Get()) cameras->SetParent(nullptr, true);
    // The vehicle stands still until Update writes a speed.
    if (auto* follower = PathFollower())
        follower->followSpeed = 0.0f;
    else
        Engine::Log::Error("{}: PlayerController: there is no PathFollower (pathFollower is empty and none "
                           "is on the object)",
                           GetGameObject().Path());

    _levelManager = Core::LevelManager::TryInstance();
    // The level manager's current level is the level being set up; without a manager (a level on its
    // own) the level's thief is the one.
    Core::Level* current =
        _levelManager && _levelManager->CurrentLevel() ? _levelManager->CurrentLevel() : &level;
    _thief = current->Thief();
    if (!Thief()) Engine::Log::Error("{}: PlayerController: the level has no thief", GetGameObject().Path());

    World::Road* road = current->Road();
    // Without a road the curve and the strip keep whatever they held; the thief and the manager
    // are already set by then.
    if (!road) {
        Engine::Log::Error("{}: PlayerController: the level has no road", GetGameObject().Path());
        return;
    }
    roadCurve = road->RoadCurve();
    if (auto* follower = PathFollower()) follower->SetSpline(RoadCurve());
    playerPath = road->PlayerPath();
}

void PlayerController::StartGame(Core::LevelManager* /*levelManager*/) {
    // OnFingerDown tests this flag right after asking the manager to start, so the press that
    // starts the game can also begin the drive.
    _isGameOn = true;
}

void PlayerController::OnEnable() {
    auto& fingers = Engine::Fingers::FingerLayer::Current();
    fingers.OnFingerDown().Subscribe(this, &PlayerController::OnFingerDown);
    fingers.OnFingerUp().Subscribe(this, &PlayerController::OnFingerUp);
    _fingersSubscribed = true;
    Tollan::Core::GameActionEvent::AddListener(this);
}

void PlayerController::OnDisable() {
    EndSlowMotion(); // a level torn down mid-catch must not leave the game slowed
    if (_fingersSubscribed) {
        auto& fingers = Engine::Fingers::FingerLayer::Current();
        fingers.OnFingerDown().Unsubscribe(this, &PlayerController::OnFingerDown);
        fingers.OnFingerUp().Unsubscribe(this, &PlayerController::OnFingerUp);
        _fingersSubscribed = false;
    }
    Tollan::Core::GameActionEvent::RemoveListener(this);
}

void PlayerController::OnDestroy() {
    EndSlowMotion();
    // The gate's callback captures this object, so it must not outlive it.
    UnsubscribeStartGate();
}

void PlayerController::UnsubscribeStartGate() {
    // A token of 0 or more marks a live subscription and -1 none. The owner is looked up again
    // because the manager may be gone by now, and clearing both values makes a second call
    // harmless.
    if (auto* gate = _gateOwner.Get(); gate && _gateToken >= 0) gate->OnCanStartGame.Unsubscribe(_gateToken);
    _gateOwner = nullptr;
    _gateToken = -1;
}

void PlayerController::Start() {
    if (auto* strip = playerPath.Get()) {
        // The strip first reaches from the start of the road to the point on the curve that
        // belongs to the vehicle's position; Update moves its end from then on.
        strip->SetClipFrom(0.0);
        if (auto* curve = RoadCurve()) strip->SetClipTo(curve->Project(GetTransform().Position()));
        strip->Rebuild();
    }
    // Hidden before subscribing, because the subscription can call back at once and show it; the
    // other order would leave it hidden with the gate open.
    ShowIfSet(speedContainer, false);
    // Called at once when the gate is already open (a level without a cut scene opens it while spawning).
    if (auto* manager = _levelManager.Get()) {
        // Drops any earlier subscription so that the callback is not registered twice.
        UnsubscribeStartGate();
        _gateOwner = manager;
        _gateToken = manager->OnCanStartGame.Subscribe([this] { ShowSpeedContainer(); });
    }
}

void PlayerController::ShowSpeedContainer() {
    ShowIfSet(speedContainer, true);
}

void PlayerController::OnFingerDown(Engine::Fingers::Finger& finger) {
    // The first finger keeps control until it is released; further fingers and presses on the GUI
    // are ignored.
    if (finger.IsOverGui() || finger.StartedOverGui() || _currentFinger) return;
    if (!_hasGameStarted) {
        if (auto* manager = _levelManager.Get()) {
            // If the manager refuses, the flag stays false and the next press asks again.
            if (manager->StartGame()) _hasGameStarted = true;
        } else {
            Engine::Log::Error(
                "{}: PlayerController: cannot start the game: there is no LevelManager (Setup was not "
                "called by a spawned level)",
                GetGameObject().Path());
        }
    }
    if (!_isAlive || !_isGameOn) return;
    _currentFinger = &finger;
    PlayIfSet(startMoveFeedbacks);
}

void PlayerController::OnFingerUp(Engine::Fingers::Finger& finger) {
    // Lifting any other finger does not release the throttle.
    if (!_isAlive || !_isGameOn || &finger != _currentFinger) return;
    _currentFinger = nullptr;
    PlayIfSet(stopMoveFeedbacks);
}

void PlayerController::Update() {
    _isMouseDown = _currentFinger != nullptr;
    // Written before the early return below, so the display still drops to 0 after a crash or a
    // catch. The number is twice the speed, rounded: a speed of 12.3 shows 25.
    if (auto* text = speedText.Get()) text->SetNumber(Engine::Mathf::RoundToInt(_currentSpeed * 2.0f));
    if (!_isGameOn || !_isAlive) return;

    World::SpeedBooster* booster = CurrentSpeedBooster();
    const bool boosting = booster && booster->IsActive();
    const float dt = Engine::Time::DeltaTime();
    if (_isMouseDown) {
        // A boost changes the target only while the finger is held. With a moveSpeed of 20 and a
        // factor of 1.5 the speed eases towards 30; without a boost it eases towards 20.
        const float factor = boosting ? booster->SpeedFactor() : 1.0f;
        _currentSpeed =
            SmoothDamp(_currentSpeed, factor * moveSpeed, _currentSpeedVelocity, moveUpSmooth, dt);
    } else {
        // Shares the velocity state with the branch above, so switching between pressing and
        // releasing continues from the current rate of change instead of jumping.
        _currentSpeed = SmoothDamp(_currentSpeed, 0.0f, _currentSpeedVelocity, resetSmooth, dt);
    }

    if (auto* camera = virtualCamera.Get()) {
        // A boosted speed above the top speed does not widen the view further.
        const float ratio = moveSpeed > 0.0f ? Engine::Mathf::Clamp01(_currentSpeed / moveSpeed) : 0.0f;
        // With a mainFOV of 60 and a fullSpeedFOV of 80, half the top speed gives 70. The kick
        // comes on top and may exceed fullSpeedFOV.
        camera->SetFieldOfView(mainFOV + (fullSpeedFOV - mainFOV) * ratio + FovKick());
    }
    // Counted down after the camera has used it, so the first Update of a boost shows the full
    // kick.
    _boostKickLeft = std::max(0.0f, _boostKickLeft - dt);
    if (boosting)
        if (auto* fill = boostFillImage.Get()) fill->SetFillAmount(1.0f - booster->GetTimeRatio());

    if (auto* follower = PathFollower()) {
        // The follower moves the vehicle, and the strip's end is set to the follower's position on
        // the road.
        follower->followSpeed = _currentSpeed;
        if (auto* strip = playerPath.Get()) strip->SetClipTo(follower->Position());
    }
}

// Fades the extra view angle out, quickly at first and then gently. With half the duration left,
// the ease gives 0.75 and a quarter of the kick remains, so a boostFovKick of 8 adds 2. The guard
// also prevents a division by zero.
float PlayerController::FovKick() const {
    if (boostKickDuration <= 0.0f || _boostKickLeft <= 0.0f) return 0.0f;
    const float gone = 1.0f - _boostKickLeft / boostKickDuration;
    return boostFovKick * (1.0f - Engine::Tween::Evaluate(Engine::Tween::Ease::OutQuad, gone));
}

void PlayerController::AddSpeedBooster(World::SpeedBooster& speedBooster) {
    // Stored before StartFor, because OnBoostDone accepts the current booster alone. A second
    // booster replaces the first at once and restarts the kick.
    _currentSpeedBooster = &speedBooster;
    _boostKickLeft = boostKickDuration;
    PlayIfSet(onBoostFeedbacks);
    ShowIfSet(boostContainer, true);
    speedBooster.StartFor(*this);
}

void PlayerController::OnBoostDone(World::SpeedBooster* booster) {
    // An older booster running out while a newer one drives must not take the newer one's effect or bar.
    if (!booster || booster != CurrentSpeedBooster()) return;
    // Cleared before the feedbacks and the event, so whatever they set off no longer finds this
    // booster as the current one.
    _currentSpeedBooster = nullptr;
    PlayIfSet(onBoostDoneFeedbacks);
    World::Thief* thief = Thief();
    auto* curve = RoadCurve();
    auto* follower = PathFollower();
    if (thief && curve && follower && thief->PathFollower()) {
        // The distance is measured along the road, not in a straight line. The thief's event goes
        // out when it is greater than the reaction distance; at exactly that distance nothing is
        // sent.
        const double ahead = curve->LengthBetween(follower->Position(), thief->PathFollower()->Position());
        if (ahead > BoostDoneReactionDistance)
            Core::ThiefGameEvent::Trigger(World::Thief::PlayerBoostDoneAction);
    }
    // Reached with or without a thief or a curve, so the bar does not stay on the screen.
    ShowIfSet(boostContainer, false);
}

void PlayerController::HitThief(World::Thief& /*thief*/) {
    _currentSpeed = 0.0f;
    // The smoothing state is reset with the speed; otherwise the next SmoothDamp would carry on
    // with the rate from before the hit.
    _currentSpeedVelocity = 0.0f;
    PlayIfSet(hitThiefFeedbacks);
    if (World::SpeedBooster* booster = CurrentSpeedBooster(); booster && booster->IsActive()) {
        Engine::Log::Info(BoostDoneLog);
        booster->SetActive(false);
    }
}

// The thief decides what a hit does. Nothing leaves the player untouched, without effects or loss
// of speed; Killed ends the chase through CatchThief, and other results stop the vehicle through
// HitThief, from where it can speed up again. The source chooses just the effects.
World::HitType PlayerController::ApplyHit(World::Thief& thief, HitSource source) {
    const World::HitType result = thief.OnPlayerHit(*this);
    if (result == World::HitType::Nothing) return result;
    if (source == HitSource::Ram) {
        PlayIfSet(ramFeedbacks);
    } else {
        PlayIfSet(hackDoneFeedbacks);
        FlashHack();
    }
    if (result == World::HitType::Killed)
        CatchThief(thief);
    else
        HitThief(thief);
    return result;
}

void PlayerController::FlashHack() {
    Engine::UI::Image* flash = hackFlash.Get();
    if (!flash) return;
    // An earlier flash still fading would otherwise switch the image off in the middle of this
    // one.
    Engine::Tween::KillAll(static_cast<const Engine::Object&>(*flash));
    flash->GetGameObject().SetActive(true);
    // On real time: the flash of the killing hack plays through the catch's slow motion.
    Engine::Ref<Engine::UI::Image> ref = flash;
    Engine::Tween::FadeTo(*flash, 0.0f, 0.35f)
        .From(0.75f)
        .SetEase(Engine::Tween::Ease::OutQuad)
        .SetUpdate(true)
        .OnComplete([ref] {
            // The image may be destroyed before the fade ends, hence the reference instead of a
            // plain pointer.
            if (auto* image = ref.Get()) image->GetGameObject().SetActive(false);
        });
}

Engine::Routine PlayerController::SlowMotionRoutine() {
    // Runs for a positive duration and a scale strictly between 0 and 1. The negated comparison
    // also turns away a scale that is not a number.
    if (catchSlowMotion <= 0.0f || !(catchTimeScale > 0.0f) || catchTimeScale >= 1.0f) co_return;
    _slowMotion = true;
    SetTimeScale(catchTimeScale);
    // Waits in real time, since a scaled wait would stretch itself: at a scale of 0.25, one second
    // would last four.
    co_await Engine::WaitForSecondsRealtime(catchSlowMotion);
    EndSlowMotion();
}

void PlayerController::EndSlowMotion() {
    // The routine, OnDisable and OnDestroy all end here; the flag lets the first call restore the
    // scale and turns the others into no-ops.
    if (!_slowMotion) return;
    _slowMotion = false;
    // A pause (scale 0) taken meanwhile stays; only our own slow motion is undone.
    if (Engine::Time::TimeScale() == catchTimeScale) SetTimeScale(1.0f);
}

void PlayerController::CatchThief(World::Thief& thief) {
    if (auto* canvas = playerWorldCanvas.Get()) canvas->GetGameObject().SetActive(false);
    _currentSpeed = 0.0f;
    // Update returns early once _isAlive is false, so the follower has to be stopped here. It
    // stays enabled after a catch, unlike after a crash or an escape.
    StopFollower(false);
    _isAlive = false;
    PlayIfSet(catchThiefFeedbacks);
    StartCoroutine(SlowMotionRoutine());
    if (auto* manager = _levelManager.Get())
        manager->PlayerCatchThief(thief);
    else
        Engine::Log::Error(
            "{}: PlayerController: the thief is caught but there is no LevelManager to win the game",
            GetGameObject().Path());
}

void PlayerController::OnThiefEscaped(World::Thief& /*thief*/, World::Goal& /*goal*/) {
    _currentSpeed = 0.0f;
    StopFollower(true);
    _isAlive = false;
}

void PlayerController::StopFollower(bool disable) {
    if (auto* follower = PathFollower()) {
        follower->followSpeed = 0.0f;
        if (disable) follower->SetEnabled(false);
    }
}

void PlayerController::OnPlayerCollideWithObstacle(World::Obstacle& obstacle) {
    // A wreck touching more obstacles, or a hit after the catch, does not start another crash.
    if (!_isAlive) return;
    StartCoroutine(CrashRoutine(obstacle));
}

Engine::Routine PlayerController::CrashRoutine(World::Obstacle& obstacle) {
    // Taken once, so the push on the body and the car's explosion share the same centre.
    const Engine::Vector3 at = obstacle.GetTransform().Position();
    if (auto* canvas = playerWorldCanvas.Get()) canvas->GetGameObject().SetActive(false);
    _currentSpeed = 0.0f;
    // The follower is switched off before physics takes over, so that the two do not both move the
    // vehicle.
    StopFollower(true);
    _isAlive = false;
    if (auto* body = GetComponent<Engine::Physics::Rigidbody>()) {
        body->useGravity = true;
        // A kinematic body ignores forces, so this must come before the explosion force.
        body->isKinematic = false;
        body->AddExplosionForce(10.0f, at, 5.0f, 2.0f, Engine::Physics::ForceMode::Impulse);
    } else {
        Engine::Log::Error("{}: PlayerController: there is no Rigidbody to throw at the crash",
                           GetGameObject().Path());
    }
    // As a trigger the collider would pass through things; made solid, the wreck can hit the
    // ground and other colliders.
    if (auto* volume = col.Get()) volume->isTrigger = false;
    if (auto* c = car.Get()) c->ExplodeCar(at, 10.0f);
    Engine::Log::Info(CrashLog);
    PlayIfSet(dieFeedbacks);
    if (auto* manager = _levelManager.Get())
        manager->OnPlayerDie(obstacle);
    else
        Engine::Log::Error("{}: PlayerController: crashed but there is no LevelManager to lose the game",
                           GetGameObject().Path());
    co_await Engine::WaitForSeconds(1.0f);
}

void PlayerController::OnGameAction(GameAction action) {
    // The player's own flags are not touched here; the end of the game just hides the speed
    // display.
    if (action == GameAction::LoseGame || action == GameAction::WinGame) ShowIfSet(speedContainer, false);
}

// Gathers all problems instead of stopping at the first. An empty pathFollower or thiefDetector is
// fine when the component sits on the object, matching the fallback in Setup.
std::vector<std::string> PlayerController::Validate() const {
    std::vector<std::string> issues;
    const std::string where = GetGameObject().Path() + ": PlayerController: ";
    if (!GetGameObject().CompareTag(PlayerTag))
        issues.push_back(where + "the object must be tagged \"Player\"");
    if (!pathFollower && !GetComponent<Engine::Spline::PathFollower>())
        issues.push_back(where + "pathFollower is empty and the object has no PathFollower");
    if (!thiefDetector && !GetComponent<PlayerThiefDetector>())
        issues.push_back(where + "thiefDetector is empty and the object has no PlayerThiefDetector");
    if (moveSpeed <= 0.0f)
        issues.push_back(fmt::format("{}moveSpeed must be above 0 (it is {})", where, moveSpeed));
    // Exactly 1 is allowed and switches the slow motion off, as SlowMotionRoutine then returns at
    // once.
    if (!(catchTimeScale > 0.0f) || catchTimeScale > 1.0f)
        issues.push_back(
            fmt::format("{}catchTimeScale must be above 0 and at most 1 (it is {})", where, catchTimeScale));
    // Zero is valid for both and turns the effect off.
    if (boostKickDuration < 0.0f || catchSlowMotion < 0.0f)
        issues.push_back(where + "boostKickDuration and catchSlowMotion must not be negative");
    return issues;
}

} // namespace Vennor::Player
