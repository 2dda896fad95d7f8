#pragma once
#include "Vennor/Core/ChaseOutcome.h"

#include "Tollan/Core/IGameActionListener.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Render/Material.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tollan::Modules::LevelsSystem {
class LevelData;
}
namespace Vennor::Player {
class PlayerController;
}
namespace Vennor::World {
class Thief;
class Goal;
class Obstacle;
class Road;
} // namespace Vennor::World

namespace Vennor::Core {

class Level;
class StartLevelCutScene;

// "The level can be started now". Without a cut scene the gate opens while the level is being spawned,
// before anyone had a frame to subscribe; so a handler that subscribes after the gate opened is called
// at once, in its Subscribe call. Handlers that were already there are called once, by the raise.
class StartGateEvent : public Engine::Event<> {
public:
    using Engine::Event<>::Unsubscribe;

    int Subscribe(Handler handler) {
        Handler copy = handler;
        int token = Engine::Event<>::Subscribe(std::move(handler));
        if (_opened && copy) copy();
        return token;
    }
    template <typename T> int Subscribe(T* object, void (T::*method)()) {
        int token = Engine::Event<>::Subscribe(object, method);
        if (_opened) (object->*method)();
        return token;
    }
    bool Opened() const { return _opened; }

private:
    friend class LevelManager;
    void Open() {
        _opened = true;
        Invoke();
    }
    void Close() { _opened = false; }
    bool _opened = false;
};

// The per-scene coordinator of the chase: spawns the current level's template, dresses road and sky,
// holds the start back until the opening cut scene is done, and turns the three endings (thief
// destroyed, thief at the goal, police vehicle crashed) into the framework's win or loss.
class LevelManager : public Engine::Component, public Tollan::Core::IGameActionListener {
    ENGINE_OBJECT(LevelManager)
public:
    static constexpr int ExecutionOrder = -40;

    Engine::Ref<Engine::Render::Material> skyboxMaterial; // not read by the logic
    Engine::Ref<Engine::Render::Material> roadMaterial;
    Engine::Ref<Engine::Render::Material> roadLineMaterial;
    Engine::Ref<Engine::GameObject> jail; // not read by the logic
    // Entry i - 1 is the template of level number i.
    std::vector<Engine::Ref<Level>> level;
    Engine::Ref<Engine::Render::FeedbackPlayer> startFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> winFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> loseFeedbacks;
    // The shop whose selected item dresses the police vehicle (its itemObject is the look); empty: none.
    std::string playerCarShopID;
    // The wallet a win pays the level's bounty into.
    std::string bountyWalletID = "Money";

    static void DeclareFields(Engine::FieldList<LevelManager>& f);

    // The manager of the last game scene that had its first frame. Instance() raises an error naming the
    // level manager when there is none (or it was destroyed with its scene).
    static LevelManager& Instance();
    static LevelManager* TryInstance();

    Engine::Render::Material* SkyboxMaterial() const { return skyboxMaterial.Get(); }
    Engine::Render::Material* RoadMaterial() const { return roadMaterial.Get(); }
    Engine::Render::Material* RoadLineMaterial() const { return roadLineMaterial.Get(); }

    // The spawned copy of the current template (null before the first frame or when spawning failed).
    Level* CurrentLevel() const { return _currentLevel.Get(); }
    Player::PlayerController* PlayerController() const;
    World::Thief* Thief() const;
    World::Road* Road() const;

    // Raised once, right after the level is spawned.
    Engine::Event<Level&> OnLevelSpawned;
    // Raised when the opening cut scene has finished; late subscribers are called at once (see above).
    StartGateEvent OnCanStartGame;
    // Declared for outside users; the chase game never raises it.
    Engine::Event<World::Thief&, int> OnThiefDamaged;

    // How the chase ended (None while it runs), what the win paid and the won level's stars.
    ChaseOutcome Outcome() const { return _outcome; }
    int PaidBounty() const { return _paidBounty; }
    int WonLevelStars() const { return _wonLevelStars; }

    // Whether a touch may start the game now.
    bool CanStartGame() const { return _canStartGame; }
    // Whether the opening cut scene has finished (the level is set up and startable).
    bool IsStartCutSceneDone() const { return OnCanStartGame.Opened(); }

    // False (and nothing else) while the cut scene holds the start back; otherwise asks the game manager
    // to start and returns true whatever it decides.
    bool StartGame();
    void PlayerCatchThief(World::Thief& catchedThief);
    // Loses first, so every listener of the loss sees the thief still on its path; then the police
    // vehicle stops and the thief drives on.
    void OnThiefReachedGoal(World::Thief& thief, World::Goal& goal);
    void OnPlayerDie(World::Obstacle& obstacle);
    void OnStartCutSceneDone();
    void SetupStartCutScene(StartLevelCutScene& startLevelCutScene);

    void OnGameAction(Tollan::Core::GameAction action) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    std::vector<std::string> Validate() const override;

private:
    void SpawnLevel();
    void DressPoliceVehicle(Level& spawned);
    // Records the first ending of a running chase; later ones change nothing, as in the game manager.
    bool TryEnd(ChaseOutcome outcome);
    void PayBounty();
    // Asks the framework to save every module, so that the committed level and stars agree.
    void SaveProgress();

    static inline Engine::Ref<LevelManager> _instance;
    Engine::Ref<Level> _currentLevel;
    bool _canStartGame = true;
    // The levels module's entry of the spawned level (its stars are read after a win).
    std::shared_ptr<Tollan::Modules::LevelsSystem::LevelData> _spawnedLevelData;
    ChaseOutcome _outcome = ChaseOutcome::None;
    int _paidBounty = 0;
    int _wonLevelStars = 0;
};

} // namespace Vennor::Core
