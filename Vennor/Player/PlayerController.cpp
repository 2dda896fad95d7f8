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

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/FingerLayer.h"
#include "Engine/Physics/Rigidbody.h"

#include <fmt/format.h>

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
}

void PlayerController::Setup(Core::Level& level) {
    _currentLevel = &level;
    if (!pathFollower) pathFollower = GetComponent<Engine::Spline::PathFollower>();
    if (!thiefDetector) thiefDetector = GetComponent<PlayerThiefDetector>();
    // The camera rigs stop riding on the vehicle's transform; they follow it on their own.
    if (auto* cameras = camerasParent.Get()) cameras->SetParent(nullptr, true);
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
    if (!road) {
        Engine::Log::Error("{}: PlayerController: the level has no road", GetGameObject().Path());
        return;
    }
    roadCurve = road->RoadCurve();
    if (auto* follower = PathFollower()) follower->SetSpline(RoadCurve());
    playerPath = road->PlayerPath();
}

void PlayerController::StartGame(Core::LevelManager* /*levelManager*/) {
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
    if (_fingersSubscribed) {
        auto& fingers = Engine::Fingers::FingerLayer::Current();
        fingers.OnFingerDown().Unsubscribe(this, &PlayerController::OnFingerDown);
        fingers.OnFingerUp().Unsubscribe(this, &PlayerController::OnFingerUp);
        _fingersSubscribed = false;
    }
    Tollan::Core::GameActionEvent::RemoveListener(this);
}

void PlayerController::OnDestroy() {
    UnsubscribeStartGate();
}

void PlayerController::UnsubscribeStartGate() {
    if (auto* gate = _gateOwner.Get(); gate && _gateToken >= 0) gate->OnCanStartGame.Unsubscribe(_gateToken);
    _gateOwner = nullptr;
    _gateToken = -1;
}

void PlayerController::Start() {
    if (auto* strip = playerPath.Get()) {
        strip->SetClipFrom(0.0);
        if (auto* curve = RoadCurve()) strip->SetClipTo(curve->Project(GetTransform().Position()));
        strip->Rebuild();
    }
    ShowIfSet(speedContainer, false);
    // Called at once when the gate is already open (a level without a cut scene opens it while spawning).
    if (auto* manager = _levelManager.Get()) {
        UnsubscribeStartGate();
        _gateOwner = manager;
        _gateToken = manager->OnCanStartGame.Subscribe([this] { ShowSpeedContainer(); });
    }
}

void PlayerController::ShowSpeedContainer() {
    ShowIfSet(speedContainer, true);
}

void PlayerController::OnFingerDown(Engine::Fingers::Finger& finger) {
    if (finger.IsOverGui() || finger.StartedOverGui() || _currentFinger) return;
    if (!_hasGameStarted) {
        if (auto* manager = _levelManager.Get()) {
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
    if (!_isAlive || !_isGameOn || &finger != _currentFinger) return;
    _currentFinger = nullptr;
    PlayIfSet(stopMoveFeedbacks);
}

void PlayerController::Update() {
    _isMouseDown = _currentFinger != nullptr;
    if (auto* text = speedText.Get()) text->SetNumber(Engine::Mathf::RoundToInt(_currentSpeed * 2.0f));
    if (!_isGameOn || !_isAlive) return;

    World::SpeedBooster* booster = CurrentSpeedBooster();
    const bool boosting = booster && booster->IsActive();
    const float dt = Engine::Time::DeltaTime();
    if (_isMouseDown) {
        const float factor = boosting ? booster->SpeedFactor() : 1.0f;
        _currentSpeed =
            SmoothDamp(_currentSpeed, factor * moveSpeed, _currentSpeedVelocity, moveUpSmooth, dt);
    } else {
        _currentSpeed = SmoothDamp(_currentSpeed, 0.0f, _currentSpeedVelocity, resetSmooth, dt);
    }

    if (auto* camera = virtualCamera.Get()) {
        // A boosted speed above the top speed does not widen the view further.
        const float ratio = moveSpeed > 0.0f ? Engine::Mathf::Clamp01(_currentSpeed / moveSpeed) : 0.0f;
        camera->SetFieldOfView(mainFOV + (fullSpeedFOV - mainFOV) * ratio);
    }
    if (boosting)
        if (auto* fill = boostFillImage.Get()) fill->SetFillAmount(1.0f - booster->GetTimeRatio());

    if (auto* follower = PathFollower()) {
        follower->followSpeed = _currentSpeed;
        if (auto* strip = playerPath.Get()) strip->SetClipTo(follower->Position());
    }
}

void PlayerController::AddSpeedBooster(World::SpeedBooster& speedBooster) {
    _currentSpeedBooster = &speedBooster;
    PlayIfSet(onBoostFeedbacks);
    ShowIfSet(boostContainer, true);
    Engine::Ref<World::SpeedBooster> self = &speedBooster;
    Engine::Ref<PlayerController> me = this;
    speedBooster.SetActive(true, [me, self](bool) {
        if (PlayerController* controller = me.Get()) controller->OnBoostDone(self.Get());
    });
}

void PlayerController::OnBoostDone(World::SpeedBooster* booster) {
    // An older booster running out while a newer one drives must not take the newer one's effect or bar.
    if (!booster || booster != CurrentSpeedBooster()) return;
    _currentSpeedBooster = nullptr;
    PlayIfSet(onBoostDoneFeedbacks);
    World::Thief* thief = Thief();
    auto* curve = RoadCurve();
    auto* follower = PathFollower();
    if (thief && curve && follower && thief->PathFollower()) {
        const double ahead = curve->LengthBetween(follower->Position(), thief->PathFollower()->Position());
        if (ahead > BoostDoneReactionDistance)
            Core::ThiefGameEvent::Trigger(World::Thief::PlayerBoostDoneAction);
    }
    ShowIfSet(boostContainer, false);
}

void PlayerController::HitThief(World::Thief& /*thief*/) {
    _currentSpeed = 0.0f;
    _currentSpeedVelocity = 0.0f;
    PlayIfSet(hitThiefFeedbacks);
    if (World::SpeedBooster* booster = CurrentSpeedBooster(); booster && booster->IsActive()) {
        Engine::Log::Info(BoostDoneLog);
        booster->SetActive(false);
    }
}

void PlayerController::CatchThief(World::Thief& thief) {
    if (auto* canvas = playerWorldCanvas.Get()) canvas->GetGameObject().SetActive(false);
    _currentSpeed = 0.0f;
    StopFollower(false);
    _isAlive = false;
    PlayIfSet(catchThiefFeedbacks);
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
    if (!_isAlive) return;
    StartCoroutine(CrashRoutine(obstacle));
}

Engine::Routine PlayerController::CrashRoutine(World::Obstacle& obstacle) {
    const Engine::Vector3 at = obstacle.GetTransform().Position();
    if (auto* canvas = playerWorldCanvas.Get()) canvas->GetGameObject().SetActive(false);
    _currentSpeed = 0.0f;
    StopFollower(true);
    _isAlive = false;
    if (auto* body = GetComponent<Engine::Physics::Rigidbody>()) {
        body->useGravity = true;
        body->isKinematic = false;
        body->AddExplosionForce(10.0f, at, 5.0f, 2.0f, Engine::Physics::ForceMode::Impulse);
    } else {
        Engine::Log::Error("{}: PlayerController: there is no Rigidbody to throw at the crash",
                           GetGameObject().Path());
    }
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
    if (action == GameAction::LoseGame || action == GameAction::WinGame) ShowIfSet(speedContainer, false);
}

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
    return issues;
}

} // namespace Vennor::Player
