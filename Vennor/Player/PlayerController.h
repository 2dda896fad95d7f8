#pragma once
#include "Tollan/Core/IGameActionListener.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Input/Finger.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/CameraRig.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Spline/PathFollower.h"
#include "Engine/Spline/PathSpline.h"
#include "Engine/Spline/PathStrip.h"
#include "Engine/UI/Graphic.h"
#include "Vennor/World/HitType.h"

#include <string>
#include <vector>

namespace Vennor::Core {
class Car;
class Level;
class LevelManager;
} // namespace Vennor::Core
namespace Vennor::World {
class Thief;
class Goal;
class Obstacle;
class SpeedBooster;
} // namespace Vennor::World

namespace Vennor::Player {

class PlayerThiefDetector;
class PlayerWorldCanvas;

// How a hit on the thief landed: the vehicles touched, or a hack finished.
enum class HitSource { Ram, Hack };

// The police vehicle: follows the level's road while a finger is held, speeding up smoothly towards its
// top speed (scaled by a running booster) and coasting to a stop when the finger is lifted. The first
// touch that is not over the interface also starts the game. Reacts to hits on the thief, the catch,
// a crash into an obstacle and the thief's escape.
class PlayerController : public Engine::Component, public Tollan::Core::IGameActionListener {
    ENGINE_OBJECT(PlayerController)
public:
    static constexpr const char* PlayerTag = "Player";
    static constexpr const char* BoostDoneLog = "dlldldl";
    static constexpr const char* CrashLog = "Should Die!";
    // The thief reacts to a finished boost only when it is farther ahead than this, in path units.
    static constexpr float BoostDoneReactionDistance = 5.0f;

    float moveSpeed = 5.0f;
    float moveUpSmooth = 5.0f;
    float resetSmooth = 5.0f;
    float mainFOV = 60.0f;
    float fullSpeedFOV = 75.0f;
    // A booster widens the view by this many degrees at once, eased back over boostKickDuration seconds.
    float boostFovKick = 15.0f;
    float boostKickDuration = 0.5f;
    // The catch plays in slow motion (this time scale) for catchSlowMotion seconds of real time.
    float catchTimeScale = 0.3f;
    float catchSlowMotion = 0.8f;
    Engine::Ref<Engine::Spline::PathFollower> pathFollower;
    Engine::Ref<Engine::Spline::PathSpline> roadCurve;
    Engine::Ref<Engine::Spline::PathStrip> playerPath;
    Engine::Ref<Engine::Render::VirtualCamera> virtualCamera;
    Engine::Ref<Engine::Physics::Collider> col;
    Engine::Ref<Engine::GameObject> camerasParent;
    Engine::Ref<Core::Car> car;
    Engine::Ref<Engine::UI::Text> speedText;
    Engine::Ref<PlayerThiefDetector> thiefDetector;
    Engine::Ref<PlayerWorldCanvas> playerWorldCanvas;
    Engine::Ref<Engine::GameObject> speedContainer;
    Engine::Ref<Engine::GameObject> boostContainer;
    Engine::Ref<Engine::UI::Image> boostFillImage;
    Engine::Ref<Engine::Render::FeedbackPlayer> startMoveFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> stopMoveFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> dieFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> catchThiefFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> hitThiefFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> onBoostFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> onBoostDoneFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> ramFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> hackDoneFeedbacks;
    // A full-screen image flashed when a hack completes.
    Engine::Ref<Engine::UI::Image> hackFlash;

    static void DeclareFields(Engine::FieldList<PlayerController>& f);

    // Properties.
    World::Thief* Thief() const { return _thief.Get(); }
    Core::Level* CurrentLevel() const { return _currentLevel.Get(); }
    Engine::Spline::PathFollower* PathFollower() const { return pathFollower.Get(); }
    Engine::Spline::PathSpline* RoadCurve() const { return roadCurve.Get(); }

    // Read-outs of the run-time state, for the interface, the detector and tests.
    float CurrentSpeed() const { return _currentSpeed; }
    float CurrentSpeedVelocity() const { return _currentSpeedVelocity; }
    bool IsAlive() const { return _isAlive; }
    bool IsGameOn() const { return _isGameOn; }
    bool HasGameStarted() const { return _hasGameStarted; }
    bool IsMouseDown() const { return _isMouseDown; }
    const Engine::Fingers::Finger* CurrentFinger() const { return _currentFinger; }
    World::SpeedBooster* CurrentSpeedBooster() const { return _currentSpeedBooster.Get(); }
    // The degrees a booster's kick adds to the view now.
    float FovKick() const;
    bool InSlowMotion() const { return _slowMotion; }

    // Called by the level right after it is spawned.
    void Setup(Core::Level& level);
    // The chase begins (the argument is not used).
    void StartGame(Core::LevelManager* levelManager);
    void OnPlayerCollideWithObstacle(World::Obstacle& obstacle);
    // The killing hit has landed.
    void CatchThief(World::Thief& thief);
    // A damaging hit has landed: the vehicle stops dead and a running booster ends.
    void HitThief(World::Thief& thief);
    // A hit on the thief, by ramming or hacking: its feedback, then the catch or the damage it causes.
    World::HitType ApplyHit(World::Thief& thief, HitSource source);
    void OnThiefEscaped(World::Thief& thief, World::Goal& goal);
    void AddSpeedBooster(World::SpeedBooster& speedBooster);
    void OnGameAction(Tollan::Core::GameAction action) override;

    // The touch entry points, also used by tests and drivers that make their own fingers.
    void OnFingerDown(Engine::Fingers::Finger& finger);
    void OnFingerUp(Engine::Fingers::Finger& finger);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    std::vector<std::string> Validate() const override;

private:
    friend class World::SpeedBooster; // tells it when a boost ends
    void OnBoostDone(World::SpeedBooster* booster);
    void ShowSpeedContainer();
    Engine::Routine CrashRoutine(World::Obstacle& obstacle);
    Engine::Routine SlowMotionRoutine();
    void EndSlowMotion();
    void FlashHack();
    void StopFollower(bool disable);
    void UnsubscribeStartGate();

    Engine::Ref<World::SpeedBooster> _currentSpeedBooster;
    Engine::Fingers::Finger* _currentFinger = nullptr;
    Engine::Ref<Core::LevelManager> _levelManager;
    bool _isAlive = true;
    bool _hasGameStarted = false;
    bool _isGameOn = false;
    bool _isMouseDown = false;
    float _currentSpeed = 0.0f;
    float _currentSpeedVelocity = 0.0f;
    float _boostKickLeft = 0.0f;
    bool _slowMotion = false;
    Engine::Ref<World::Thief> _thief;
    Engine::Ref<Core::Level> _currentLevel;

    Engine::Ref<Core::LevelManager> _gateOwner; // whose OnCanStartGame we subscribed to
    int _gateToken = -1;
    bool _fingersSubscribed = false;
};

} // namespace Vennor::Player
