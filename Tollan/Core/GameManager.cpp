/*
 * Drives one game from PreGame to a win or a loss and tells the rest of the program about each
 * step. A transition first checks the current state, then calls the module hooks, then broadcasts
 * the state and last the action, so listeners find the modules already updated. A refused
 * transition logs a warning and changes nothing. An error thrown by a listener leaves the method
 * at once and skips the steps after it.
 */
#include "Tollan/Core/GameManager.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/Detail/GameModules.h"
#include "Tollan/Core/GameActionEvent.h"
#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Core/TollanManager.h"
#include "Tollan/Core/TollanTimeManager.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"

#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"

namespace Tollan::Core {

ENGINE_REGISTER_COMPONENT(GameManager)

namespace Hooks = Detail::GameModules;

// The instance is set first, so listeners of the PreGame broadcast below can already reach this
// manager.
void GameManager::Awake() {
    // The newest scene's manager wins; there is no duplicate check.
    ModuleInstance<GameManager>::Set(this);
    Hooks::ResetAllScores();
    Hooks::ResetCurrentGameAmount();
    // The state starts as None, so this counts as a change and is broadcast.
    SetCurrentState(GameState::PreGame);
}

// The state is stored before the broadcast, so a listener that reads CurrentState() gets the new
// value. Setting the current state again is silent.
void GameManager::SetCurrentState(GameState state) {
    if (_currentState == state) return;
    _currentState = state;
    GameStateEvent::Trigger(state, true);
}

void GameManager::SetPause(bool pause) {
    if (pause == _isPaused) return;
    _isPaused = pause;
    // Unpausing sets the scale to 1, whatever it was before the pause.
    TollanTimeManager::Instance().SetTimeScale(pause ? 0.0f : 1.0f);
    GameActionEvent::Trigger(pause ? GameAction::Pause : GameAction::UnPause, true);
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    // Regaining the focus leaves the game paused: the player resumes it.
    if (autoPauseOnLoseFocus && !hasFocus && _currentState == GameState::InGame) SetPause(true);
}

void GameManager::StartGame() {
    if (_currentState != GameState::PreGame) {
        Engine::Log::Warning(CantStartWarning);
        return;
    }
    Hooks::ResetCurrentGameAmount();
    Hooks::StartCurrentLevel();
    SetCurrentState(GameState::InGame);
    GameActionEvent::Trigger(GameAction::StartGame, true);
}

// A second call finds the state at Win and is refused, so one game is counted as won once at most.
void GameManager::WinGame() {
    if (_currentState != GameState::InGame) {
        Engine::Log::Warning(CantWinWarning);
        return;
    }
    Hooks::WinCurrentLevel(1); // every win is worth one star
    SetCurrentState(GameState::Win);
    GameActionEvent::Trigger(GameAction::WinGame, true);
    Hooks::TryPlaySound("Win");
    if (generateRandomColorPalette) Hooks::NextPalette();
}

void GameManager::Lose() {
    if (_currentState != GameState::InGame) {
        Engine::Log::Warning(CantLoseWarning);
        return;
    }
    Hooks::LoseCurrentLevel();
    SetCurrentState(GameState::Lose);
    GameActionEvent::Trigger(GameAction::LoseGame, true);
    Hooks::TryPlaySound("Lose");
}

void GameManager::RestartGame() {
    Hooks::EndCurrentLevel();
    // The time scale is global and outlives this manager. Without this, a reload while paused
    // would start at scale 0 under a new manager whose _isPaused is false, and its UnPause would
    // return early.
    SetPause(false);
    Tollan::Modules::SceneLoaderSystem::SceneLoader::Instance().ReloadCurrentScene();
}

void GameManager::PlayAgain() {
    TollanManager::Instance().RequestPlayOnNextLoad();
    RestartGame();
}

// The keys go through the same virtual methods and state checks as other callers: Left Shift+W in
// PreGame only logs CantWinWarning here.
void GameManager::Update() {
    if (!TollanManager::DebugControl()) return;
    using Engine::Input;
    using Engine::KeyCode;
    if (!Input::GetKey(KeyCode::LeftShift)) return;
    // One action per frame, in this order of precedence.
    if (Input::GetKeyDown(KeyCode::S))
        StartGame();
    else if (Input::GetKeyDown(KeyCode::W))
        WinGame();
    else if (Input::GetKeyDown(KeyCode::L))
        Lose();
}

} // namespace Tollan::Core
