/*
 * Drives a vehicle along a road curve from the start to either its destruction or the goal. Setup
 * has to come first: it supplies speed, health and curve, and until then the health is 0 and hits
 * count for nothing. StartGame then opens the driving part of Update, which eases the cruising
 * speed, adds the boost and hands the sum to the path follower. Hits pass through HitFrom, which
 * either calls DamageStep, restarting the boost that Update works off, or starts
 * DestructionRoutine. At the goal the follower is switched off and Update moves the transform
 * itself.
 */
#include "Vennor/World/Thief.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/Car.h"
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Money.h"
#include "Vennor/World/ObstacleGate.h"
#include "Vennor/World/Road.h"
#include "Vennor/World/ThiefHackTarget.h"
#include "Vennor/World/ThiefMan.h"
#include "Vennor/World/ThiefWreck.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/TargetIndicator.h"
#include "Engine/Tween/Tween.h"

#include <fmt/format.h>

#include <algorithm>

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(Thief)

namespace {
// An empty reference is skipped without a log, so each feedback is optional.
void PlayIfSet(const Engine::Ref<Engine::Render::FeedbackPlayer>& feedbacks) {
    if (auto* f = feedbacks.Get()) f->Play();
}

Engine::Vector3 PositionOf(Player::PlayerController& player) {
    return player.GetTransform().Position();
}
} // namespace

void Thief::DeclareFields(Engine::FieldList<Thief>& f) {
    f("health", &Thief::health)("moveSpeed", &Thief::moveSpeed)("boostSpeed", &Thief::boostSpeed)(
        "boostDuration", &Thief::boostDuration)("body2Rotation", &Thief::body2Rotation)("rb", &Thief::rb)(
        "body2", &Thief::body2)("hackPoint", &Thief::hackPoint)("pathFollower", &Thief::pathFollower)(
        "col", &Thief::col)("car", &Thief::car)("thiefMen", &Thief::thiefMen)("hackTargets",
                                                                              &Thief::hackTargets)(
        "healthContainer", &Thief::healthContainer)("healthText", &Thief::healthText)("ui", &Thief::ui)(
        "dieFeedbacks", &Thief::dieFeedbacks)("damageFeedbacks", &Thief::damageFeedbacks)(
        "startMoveFeedbacks", &Thief::startMoveFeedbacks)("stopMoveFeedbacks", &Thief::stopMoveFeedbacks)(
        "startBoostFeedbacks", &Thief::startBoostFeedbacks)("stopBoostFeedbacks", &Thief::stopBoostFeedbacks)(
        "playerDieFeedbacks", &Thief::playerDieFeedbacks)("reactionFeedbacks", &Thief::reactionFeedbacks);
}

ThiefHackTarget* Thief::CurrentHackTarget() const {
    // Keeps the clamp below valid: with no targets its upper bound would be -1, under the lower
    // bound of 0.
    if (hackTargets.empty()) return nullptr;
    int index = std::clamp(_hackTargetIndex, 0, static_cast<int>(hackTargets.size()) - 1);
    return hackTargets[index].Get();
}

void Thief::Setup(Core::LevelManager* /*levelManager*/, Core::Level& level) {
    GetGameObject().SetActive(true); // inactive in the template until now: enabling runs here
    // A body assigned in the data wins; the lookup only fills an empty reference.
    if (!rb) rb = GetComponent<Engine::Physics::Rigidbody>();
    moveSpeed = level.ThiefSpeed();
    _currentHealth = level.ThiefHealth();
    // Zero speed keeps the vehicle standing on the curve until Update, after StartGame, writes the
    // first real value.
    if (auto* follower = PathFollower()) {
        follower->followSpeed = 0.0f;
        Road* road = level.Road();
        if (road && road->RoadCurve())
            follower->SetSpline(road->RoadCurve());
        else
            Engine::Log::Error("{}: Thief: the level has no road curve to follow", GetGameObject().Path());
    } else {
        Engine::Log::Error("{}: Thief: pathFollower is empty", GetGameObject().Path());
    }
    // Has to follow the assignment of _currentHealth, which is the number it prints.
    ShowHealth();
    _playerController = level.PlayerController();
}

void Thief::Start() {
    if (auto* follower = PathFollower()) follower->followSpeed = 0.0f;
    if (auto* u = ui.Get()) {
        Engine::Transform& t = u->GetTransform();
        // The label starts at nothing and pops up after half a second, reaching full size 0.9
        // seconds after Start.
        t.SetLocalScale(Engine::Vector3(0.0f));
        Engine::Tween::ScaleTo(t, 1.0f, 0.4f).SetEase(Engine::Tween::Ease::OutBack).SetDelay(0.5f);
    }
}

void Thief::StartGame(Core::LevelManager* levelManager) {
    _levelManager = levelManager;
    // Takes the curve of the manager's current level; if there is none, the spline given in Setup
    // stays in use.
    if (auto* follower = PathFollower()) {
        Core::Level* current = levelManager ? levelManager->CurrentLevel() : nullptr;
        if (current && current->Road() && current->Road()->RoadCurve())
            follower->SetSpline(current->Road()->RoadCurve());
    }
    _isGameOn = true;
    PlayIfSet(startMoveFeedbacks);
}

void Thief::Update() {
    const float dt = Engine::Time::DeltaTime();
    // Tested before _isGameOn, so this branch wins once the goal is reached. It uses plain
    // moveSpeed: neither the area factor nor a boost counts any more.
    if (_reachGoal) {
        Engine::Transform& t = GetTransform();
        t.Translate(t.Forward() * (moveSpeed * dt));
        return;
    }
    if (!_isGameOn) return;
    // Closes a share of the gap each frame. At 60 frames a second the share is 1/6, so from 0
    // towards 10 the speed goes 1.67, then 3.06. The clamp caps the share at 1, so a frame longer
    // than 0.1 seconds lands on the target instead of overshooting it.
    _currentSpeed +=
        (moveSpeed * _modifySpeed - _currentSpeed) * Engine::Mathf::Clamp(dt * 10.0f, 0.0f, 1.0f);
    if (_boostTimer >= 0.0f && _hasBoost) {
        _boostTimer -= dt;
        // Rises three times as fast as the cruising speed: with a boostSpeed of 10 at 60 frames a
        // second it reads 5, 7.5, 8.75.
        _boostSpeed += (boostSpeed - _boostSpeed) * Engine::Mathf::Clamp(dt * 30.0f, 0.0f, 1.0f);
        // The boost speed still counts in this frame; the next one takes the else branch and drops
        // it to 0 at once, without easing.
        if (_boostTimer <= 0.0f) {
            _hasBoost = false;
            PlayIfSet(stopBoostFeedbacks);
        }
    } else {
        _boostSpeed = 0.0f;
    }
    if (auto* follower = PathFollower()) follower->followSpeed = _boostSpeed + _currentSpeed;
}

HitType Thief::OnPlayerHit(Player::PlayerController& playerController) {
    return HitFrom(PositionOf(playerController));
}

HitType Thief::HitFrom(const Engine::Vector3& hitterPosition) {
    if (!_isAlive) return HitType::Nothing;
    // Covers a thief that has not been through Setup, whose health is still 0 while _isAlive is
    // already true.
    if (_currentHealth <= 0) return HitType::Nothing;
    // With a health of 3, the first two hits return Damaged (3 to 2, 2 to 1) and the third returns
    // Killed.
    if (_currentHealth > 1) {
        DamageStep();
        return HitType::Damaged;
    }
    _currentHealth = 0;
    // Started before the event is raised, so listeners that receive 0 already find IsAlive false.
    StartCoroutine(DestructionRoutine(hitterPosition));
    OnHealthChanged.Invoke(0);
    return HitType::Killed;
}

void Thief::DamageStep() {
    _hasBoost = true;
    // Both speeds restart from 0, so the vehicle checks for a moment before the boost carries it
    // off. A hit during a boost restarts the boost in full rather than adding to it.
    _boostSpeed = 0.0f;
    _currentSpeed = 0.0f;
    _currentHealth -= 1;
    ShowHealth();
    if (auto* text = healthText.Get())
        Engine::Tween::PunchScale(text->GetTransform(), Engine::Vector3(0.1f), 0.25f, 10, 1.0f);
    _boostTimer = boostDuration;
    // The crew leaves in list order, one per damaging hit: index 0 on the first, 1 on the second.
    if (_thiefDieIndex < static_cast<int>(thiefMen.size()) && thiefMen[_thiefDieIndex]) {
        Engine::Vector3 velocity = rb ? rb->Velocity() : Engine::Vector3(0.0f);
        thiefMen[_thiefDieIndex]->Die(velocity, 30.0f);
    } else {
        Engine::Log::Error("{}: Thief: no crew member at thiefMen[{}] to throw out (the crew holds {})",
                           GetGameObject().Path(), _thiefDieIndex, thiefMen.size());
    }
    // Advances even when the slot was empty, so the index equals the number of damaging hits
    // taken.
    _thiefDieIndex += 1;
    PlayIfSet(startBoostFeedbacks);
    PlayIfSet(damageFeedbacks);
    OnHealthChanged.Invoke(_currentHealth);
}

// The first part runs at once, inside the killing hit.
Engine::Routine Thief::DestructionRoutine(Engine::Vector3 hitFrom) {
    if (auto* container = healthContainer.Get()) container->SetActive(false);
    // Throws out whoever is left. Men already thrown by earlier hits ignore the second call, so
    // the whole list can be walked.
    for (auto& man : thiefMen)
        if (auto* m = man.Get()) m->Die(Engine::Vector3(0.0f), 20.0f);
    SwitchOffIndicator();
    _isAlive = false;
    // Update does not look at _isAlive and writes followSpeed again on the next frame, so the zero
    // alone would not last; the follower has to be disabled as well.
    if (auto* follower = PathFollower()) {
        follower->followSpeed = 0.0f;
        follower->SetEnabled(false);
    }
    // The vehicle stays where it was caught (there is no ground body to fall onto); its parts fly off.
    if (auto* body = rb.Get()) {
        body->useGravity = false;
        body->isKinematic = true;
    }
    // Turns the volume from a trigger into a solid one.
    if (auto* volume = col.Get()) volume->isTrigger = false;
    ThiefWreck* wreck = GetComponent<ThiefWreck>();
    // A vehicle without a ThiefWreck gets one with default settings, so BreakApart can be called
    // either way.
    if (!wreck) wreck = GetGameObject().AddComponent<ThiefWreck>();
    wreck->BreakApart(hitFrom);
    PlayIfSet(dieFeedbacks);
    PlayIfSet(stopMoveFeedbacks);
    co_await Engine::WaitForSeconds(1.0f);
}

void Thief::HackCurrentTarget() {
    ThiefHackTarget* target = CurrentHackTarget();
    if (!target) {
        Engine::Log::Error("{}: Thief: hackTargets is empty; there is nothing to hack",
                           GetGameObject().Path());
        return;
    }
    target->Hacked();
    // Runs past the end on purpose of HasMoreTargetToHack: with two targets it is 2 after two
    // hacks, which reports no more, while CurrentHackTarget stays on index 1.
    _hackTargetIndex += 1;
    if (auto* b = body2.Get())
        Engine::Tween::LocalRotateTo(b->GetTransform(), body2Rotation, 0.1f)
            .SetEase(Engine::Tween::Ease::OutBack);
}

// Changes only the speed Update aims for: a factor of 0.5 on a moveSpeed of 10 makes the vehicle
// ease towards 5. The boost is not scaled.
void Thief::SetModifySpeed(float modifySpeed) {
    _modifySpeed = modifySpeed;
    Engine::Log::Info("New Modify Speed");
}

void Thief::ResetModifySpeed() {
    _modifySpeed = 1.0f;
    Engine::Log::Info("Reset Modify Speed");
}

void Thief::OnReachGoal(Goal& /*goal*/) {
    // Without this the follower and the direct movement in Update would both drive the transform.
    if (auto* follower = PathFollower()) follower->SetEnabled(false);
    _reachGoal = true;
    SwitchOffIndicator();
}

void Thief::OnPlayerDie(Player::PlayerController& /*playerController*/) {
    PlayIfSet(playerDieFeedbacks);
}

void Thief::OnThiefGameEvent(const std::string& action) {
    // Other actions are ignored.
    if (action == PlayerBoostDoneAction) PlayIfSet(reactionFeedbacks);
}

// Paired with OnDisable, so a disabled thief gets no game events.
void Thief::OnEnable() {
    Core::ThiefGameEvent::AddListener(this);
}
void Thief::OnDisable() {
    Core::ThiefGameEvent::RemoveListener(this);
}

// Gates react here only if set to OnEnter; those set to OnExit wait for OnTriggerExit. A destroyed
// thief sets off neither and collects nothing.
void Thief::OnTriggerEnter(Engine::Physics::Collider& other) {
    if (!_isAlive) return;
    Engine::GameObject& body = other.GetGameObject();
    if (body.CompareTag(ObstacleGate::GateTag)) {
        if (auto* gate = body.GetComponent<ObstacleGate>()) {
            if (gate->ActiveType() == ObstacleGate::ObstacleActiveType::OnEnter) gate->ActivateObstacle();
        } else {
            Engine::Log::Error("{}: Thief: \"{}\" is tagged \"{}\" but has no ObstacleGate",
                               GetGameObject().Path(), body.Path(), ObstacleGate::GateTag);
        }
    } else if (body.CompareTag(Money::MoneyTag)) {
        // The tag is checked on the collider's own object, but Money may sit on a parent.
        if (auto* money = body.GetComponentInParent<Money>()) money->Collect();
    }
}

void Thief::OnTriggerExit(Engine::Physics::Collider& other) {
    if (!_isAlive) return;
    Engine::GameObject& body = other.GetGameObject();
    if (!body.CompareTag(ObstacleGate::GateTag)) return;
    if (auto* gate = body.GetComponent<ObstacleGate>())
        if (gate->ActiveType() == ObstacleGate::ObstacleActiveType::OnExit) gate->ActivateObstacle();
}

void Thief::ShowHealth() {
    if (auto* text = healthText.Get()) text->SetText(std::to_string(_currentHealth));
}

void Thief::SwitchOffIndicator() {
    if (auto* marker = GetComponent<Engine::Render::TargetIndicator>()) marker->SetEnabled(false);
}

std::vector<std::string> Thief::Validate() const {
    std::vector<std::string> issues;
    // The health that counts is the level's; a thief outside a level is checked against its own field.
    const Core::Level* level = GetGameObject().GetComponentInParent<Core::Level>();
    const int levelHealth = level ? level->ThiefHealth() : health;
    // The killing hit needs no crew member of its own, hence one fewer than the health: a health
    // of 3 asks for 2.
    if (static_cast<int>(thiefMen.size()) < levelHealth - 1)
        issues.push_back(fmt::format("thiefMen holds {} crew members but a health of {} needs at least {}",
                                     thiefMen.size(), levelHealth, levelHealth - 1));
    for (size_t i = 0; i < thiefMen.size(); ++i)
        if (!thiefMen[i]) issues.push_back(fmt::format("thiefMen[{}] is empty", i));
    if (hackTargets.empty()) issues.push_back("hackTargets is empty; the detector needs at least one target");
    for (size_t i = 0; i < hackTargets.size(); ++i)
        if (!hackTargets[i]) issues.push_back(fmt::format("hackTargets[{}] is empty", i));
    if (!pathFollower) issues.push_back("pathFollower is empty");
    if (!GetGameObject().CompareTag(ThiefTag)) issues.push_back("the object must be tagged \"Thief\"");
    return issues;
}

} // namespace Vennor::World
