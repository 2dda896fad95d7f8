#pragma once
#include "Tollan/Core/GameState.h"
#include "Tollan/Core/ModuleInstance.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

namespace Tollan::Core {

// The state machine of one game (one play of a level); one per game scene, destroyed with it.
// PreGame -> InGame -> Win | Lose; every change is broadcast on GameStateEvent and the matching action
// on GameActionEvent. Pausing goes through the global time scale, so unscaled work keeps running.
//
// StartGame, WinGame, Lose and RestartGame are the overridable slots every caller goes through (the debug
// keys included): a game may derive from GameManager and replace any of them.
class GameManager : public Engine::Component {
    ENGINE_OBJECT(GameManager)
public:
    static constexpr int ExecutionOrder = -50;

    static constexpr const char* CantStartWarning =
        "Can't Start, the game has already been started || Lost || Won";
    static constexpr const char* CantWinWarning = "Can't Win, the game hasn't started yet || Lost";
    static constexpr const char* CantLoseWarning = "Can't Lose, the game hasn't started yet || Won";

    // Designer fields (group "Settings").
    bool autoPauseOnLoseFocus = true;
    bool generateRandomColorPalette = true;

    static void DeclareFields(Engine::FieldList<GameManager>& f) {
        f("autoPauseOnLoseFocus", &GameManager::autoPauseOnLoseFocus)(
            "generateRandomColorPalette", &GameManager::generateRandomColorPalette);
    }

    // The game manager of the current scene; raises an error naming it when there is none.
    static GameManager& Instance() { return ModuleInstance<GameManager>::Get("GameManager"); }
    static bool HasInstance() { return ModuleInstance<GameManager>::TryGet() != nullptr; }

    GameState CurrentState() const { return _currentState; }
    bool IsPaused() const { return _isPaused; }

    void SetPause(bool pause);
    void Pause() { SetPause(true); }
    void UnPause() { SetPause(false); }

    virtual void StartGame();
    virtual void WinGame();
    virtual void Lose();
    virtual void RestartGame();

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void SetCurrentState(GameState state);

    GameState _currentState = GameState::None;
    bool _isPaused = false;
};

} // namespace Tollan::Core
