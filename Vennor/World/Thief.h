#pragma once
#include "Vennor/Core/ThiefGameEvent.h"
#include "Vennor/World/HitType.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Render/TextAndSprites.h"
#include "Engine/Spline/PathFollower.h"

#include <string>
#include <vector>

namespace Vennor::Core {
class Car;
class Level;
class LevelManager;
} // namespace Vennor::Core
namespace Vennor::Player {
class PlayerController;
}

namespace Vennor::World {

class ThiefMan;
class ThiefHackTarget;
class Goal;

// The fleeing vehicle: cruises along the level's road at a speed the track areas scale, takes hits
// (each damaging hit throws out a crew member and gives a short burst of speed), is blown apart by the
// last one, and drives straight on once it reaches the goal.
class Thief : public Engine::Component, public Core::IThiefGameEventListener {
    ENGINE_OBJECT(Thief)
public:
    static constexpr const char* ThiefTag = "Thief";
    static constexpr const char* PlayerBoostDoneAction = "PlayerBoostDone";

    int health = 3; // not read: the health comes from the level
    float moveSpeed = 10.0f;
    float boostSpeed = 10.0f;
    float boostDuration = 1.0f;
    Engine::Vector3 body2Rotation{-5.0f, 0.0f, -5.0f};
    Engine::Ref<Engine::Physics::Rigidbody> rb;
    Engine::Ref<Engine::GameObject> body2;
    Engine::Ref<Engine::GameObject> hackPoint; // not read by the logic
    Engine::Ref<Engine::Spline::PathFollower> pathFollower;
    Engine::Ref<Engine::Physics::Collider> col;
    Engine::Ref<Core::Car> car;
    std::vector<Engine::Ref<ThiefMan>> thiefMen;
    std::vector<Engine::Ref<ThiefHackTarget>> hackTargets;
    Engine::Ref<Engine::GameObject> healthContainer;
    Engine::Ref<Engine::Render::WorldText> healthText;
    Engine::Ref<Engine::GameObject> ui;
    Engine::Ref<Engine::Render::FeedbackPlayer> dieFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> damageFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> startMoveFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> stopMoveFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> startBoostFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> stopBoostFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> playerDieFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> reactionFeedbacks;

    static void DeclareFields(Engine::FieldList<Thief>& f);

    // Properties.
    Player::PlayerController* PlayerController() const { return _playerController.Get(); }
    float CurrentSpeed() const { return _currentSpeed; }
    int CurrentHealth() const { return _currentHealth; }
    // The thief's own state (destroyed or not); hides Object::IsAlive on purpose, callers ask the thief.
    bool IsAlive() const { return _isAlive; }
    bool HasMoreTargetToHack() const { return _hackTargetIndex < static_cast<int>(hackTargets.size()); }
    // The target at the current index, clamped to the list: after the last one it stays on the last.
    // Null only when the list is empty (a designer error that Validate reports).
    ThiefHackTarget* CurrentHackTarget() const;
    Engine::GameObject* HackPoint() const { return hackPoint.Get(); }
    Engine::Spline::PathFollower* PathFollower() const { return pathFollower.Get(); }
    float GetSpeedWithBoosters() const { return _currentSpeed + _boostSpeed; }

    // Read-outs of the run-time state, for the interface and tests.
    bool IsGameOn() const { return _isGameOn; }
    bool HasBoost() const { return _hasBoost; }
    bool HasReachedGoal() const { return _reachGoal; }
    float BoostTimer() const { return _boostTimer; }
    float BoostSpeed() const { return _boostSpeed; }
    float ModifySpeed() const { return _modifySpeed; }
    int ThiefDieIndex() const { return _thiefDieIndex; }
    int HackTargetIndex() const { return _hackTargetIndex; }

    // Raised with the new health after every hit that changes it.
    Engine::Event<int> OnHealthChanged;

    // Puts the thief on the level's road, standing, with the level's speed and health.
    void Setup(Core::LevelManager* levelManager, Core::Level& level);
    void StartGame(Core::LevelManager* levelManager);
    HitType OnPlayerHit(Player::PlayerController& playerController);
    // The same hit, thrown from a world position instead of the police vehicle's (tools and tests).
    HitType HitFrom(const Engine::Vector3& hitterPosition);
    void HackCurrentTarget();
    void SetModifySpeed(float modifySpeed);
    void ResetModifySpeed();
    void OnReachGoal(Goal& goal);
    void OnPlayerDie(Player::PlayerController& playerController);
    void OnThiefGameEvent(const std::string& action) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
    void OnTriggerExit(Engine::Physics::Collider& other) override;
    std::vector<std::string> Validate() const override;

private:
    void DamageStep();
    Engine::Routine DestructionRoutine(Engine::Vector3 hitFrom);
    void ShowHealth();
    void SwitchOffIndicator();

    Engine::Ref<Core::LevelManager> _levelManager;
    Engine::Ref<Player::PlayerController> _playerController;
    bool _isGameOn = false;
    bool _hasBoost = false;
    bool _reachGoal = false;
    int _thiefDieIndex = 0;
    int _hackTargetIndex = 0;
    float _boostTimer = -1.0f;
    float _boostSpeed = 0.0f;
    float _modifySpeed = 1.0f;
    float _currentSpeed = 0.0f;
    int _currentHealth = 0;
    bool _isAlive = true;
};

} // namespace Vennor::World
