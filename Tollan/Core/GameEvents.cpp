#include "Tollan/Core/Detail/ListenerList.h"
#include "Tollan/Core/GameActionEvent.h"
#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Core/TollanManager.h"

#include "Engine/Core/Log.h"

namespace Tollan::Core {

const char* ToString(GameState state) {
    switch (state) {
    case GameState::None:
        return "None";
    case GameState::PreGame:
        return "PreGame";
    case GameState::InGame:
        return "InGame";
    case GameState::Win:
        return "Win";
    case GameState::Lose:
        return "Lose";
    }
    return "Unknown";
}

const char* ToString(GameAction action) {
    switch (action) {
    case GameAction::Save:
        return "Save";
    case GameAction::SceneLoaded:
        return "SceneLoaded";
    case GameAction::Pause:
        return "Pause";
    case GameAction::UnPause:
        return "UnPause";
    case GameAction::LostFocus:
        return "LostFocus";
    case GameAction::RegainFocus:
        return "RegainFocus";
    case GameAction::StartGame:
        return "StartGame";
    case GameAction::LoseGame:
        return "LoseGame";
    case GameAction::WinGame:
        return "WinGame";
    case GameAction::ReloadCurrentScene:
        return "ReloadCurrentScene";
    }
    return "Unknown";
}

namespace {
// Made on first use, so buses work from any static initialiser or test.
Detail::ListenerList<IGameStateListener>& StateListeners() {
    static Detail::ListenerList<IGameStateListener> list("GameStateEvent");
    return list;
}
Detail::ListenerList<IGameActionListener>& ActionListeners() {
    static Detail::ListenerList<IGameActionListener> list("GameActionEvent");
    return list;
}
GameState g_oldState = GameState::None;
} // namespace

void GameStateEvent::Reset() {
    StateListeners().Reset();
    g_oldState = GameState::None;
}
void GameStateEvent::AddListener(IGameStateListener* listener) {
    StateListeners().Add(listener);
}
void GameStateEvent::RemoveListener(IGameStateListener* listener) {
    StateListeners().Remove(listener);
}
bool GameStateEvent::HasListener(const IGameStateListener* listener) {
    return StateListeners().Contains(listener);
}
int GameStateEvent::ListenerCount() {
    return StateListeners().Count();
}
GameState GameStateEvent::OldState() {
    return g_oldState;
}

void GameStateEvent::Trigger(GameState newState, bool useDebug) {
    // The old state is read at each call: a nested broadcast changes it for the listeners after it.
    StateListeners().Walk([newState](IGameStateListener& l) { l.OnGameStateChanged(newState, g_oldState); });
    if (useDebug && TollanManager::DebugMode())
        Engine::Log::Info("New State => <color=White>{}</Color> Old State => <color=White>{}</Color>",
                          ToString(newState), ToString(g_oldState));
    g_oldState = newState;
}

void GameActionEvent::Reset() {
    ActionListeners().Reset();
}
void GameActionEvent::AddListener(IGameActionListener* listener) {
    ActionListeners().Add(listener);
}
void GameActionEvent::RemoveListener(IGameActionListener* listener) {
    ActionListeners().Remove(listener);
}
bool GameActionEvent::HasListener(const IGameActionListener* listener) {
    return ActionListeners().Contains(listener);
}
int GameActionEvent::ListenerCount() {
    return ActionListeners().Count();
}

void GameActionEvent::Trigger(GameAction action, bool useDebug) {
    ActionListeners().Walk([action](IGameActionListener& l) { l.OnGameAction(action); });
    if (useDebug && TollanManager::DebugMode())
        Engine::Log::Info("Action => <color=White>{}</Color>", ToString(action));
}

} // namespace Tollan::Core
