/*
 * Holds the two listener lists and the last broadcast state, which the inline Trigger functions in
 * the headers use directly. Registration and queries pass through here to the same lists, so a
 * change made from inside a listener stops the running broadcast. Trigger comes back here only for
 * its debug line, after the last listener has returned. The lists do not own their listeners.
 */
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
    // The switch has no default label, so a compiler that checks enum switches can point at a new
    // enumerator without a case. A cast such as GameState(7) ends here.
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

namespace Detail {
// emscripten 3.1.6's libc++ has no constexpr std::vector: there the lists are initialised dynamically,
// and as the page never exits, never destroyed.
#if defined(__EMSCRIPTEN__)
#define TOLLAN_LISTS_CONSTINIT
#else
// The build fails if a list ever needs run-time initialisation, so the constructor of ListenerList
// must stay constexpr.
#define TOLLAN_LISTS_CONSTINIT constinit
#endif
// Constant-initialised: ready before any static initialiser or test runs, with no first-use check on
// each broadcast, and destroyed only after every dynamically initialised object that might unregister.
TOLLAN_LISTS_CONSTINIT ListenerList<IGameStateListener> g_stateListeners("GameStateEvent");
TOLLAN_LISTS_CONSTINIT ListenerList<IGameActionListener> g_actionListeners("GameActionEvent");
// Written when a broadcast completes, so with nested broadcasts the outer one writes last. If a
// PreGame listener triggers InGame, this becomes InGame first and PreGame once the outer walk
// ends.
constinit GameState g_oldState = GameState::None;

// The debug lines live out of line, away from the inline broadcasts.
void WriteStateLine(GameState newState) {
    // Trigger stores the new state only after this call, so g_oldState still holds the previous
    // one: going from PreGame to InGame prints InGame as new and PreGame as old.
    if (TollanManager::DebugMode())
        Engine::Log::Info("New State => <color=White>{}</Color> Old State => <color=White>{}</Color>",
                          ToString(newState), ToString(g_oldState));
}
void WriteActionLine(GameAction action) {
    if (TollanManager::DebugMode()) Engine::Log::Info("Action => <color=White>{}</Color>", ToString(action));
}
} // namespace Detail

namespace {
Detail::ListenerList<IGameStateListener>& StateListeners() {
    return Detail::g_stateListeners;
}
Detail::ListenerList<IGameActionListener>& ActionListeners() {
    return Detail::g_actionListeners;
}
} // namespace
// Called from inside a listener of this bus, it also ends the running broadcast with an
// InvalidOperationError. Trigger then never stores its state, and the old state stays None.
void GameStateEvent::Reset() {
    StateListeners().Reset();
    Detail::g_oldState = GameState::None;
}
// Adding a registered listener again keeps its first place in the order.
void GameStateEvent::AddListener(IGameStateListener* listener) {
    StateListeners().Add(listener);
}
void GameStateEvent::RemoveListener(IGameStateListener* listener) {
    StateListeners().Remove(listener);
}
bool GameStateEvent::HasListener(const IGameStateListener* listener) {
    return StateListeners().Contains(listener);
}
// An engine object destroyed while still registered is not counted, even before the list has
// dropped its entry.
int GameStateEvent::ListenerCount() {
    return StateListeners().Count();
}
GameState GameStateEvent::OldState() {
    return Detail::g_oldState;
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

} // namespace Tollan::Core
