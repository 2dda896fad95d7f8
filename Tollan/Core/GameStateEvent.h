#pragma once
#include "Tollan/Core/Detail/ListenerList.h"
#include "Tollan/Core/GameState.h"
#include "Tollan/Core/IGameStateListener.h"

namespace Tollan::Core {

// The run-wide bus of game-state changes. Only the game manager raises them.
//
// Broadcasts are synchronous, in registration order, over the live list: a listener that throws stops
// the broadcast and the error reaches the caller of Trigger (OldState() is then left as it was); adding
// or removing a listener of this bus while it broadcasts raises Engine::InvalidOperationError the same
// way. Nested broadcasts from inside a listener run to completion first.
class GameStateEvent {
public:
    GameStateEvent() = delete;

    // Empties the list and forgets the old state (None).
    static void Reset();
    // Appends the listener unless it is already registered (null is ignored).
    static void AddListener(IGameStateListener* listener);
    // Removes the listener when it is registered.
    static void RemoveListener(IGameStateListener* listener);
    // Calls OnGameStateChanged(newState, OldState()) on every listener, then writes the debug line when
    // useDebug is set and the framework's debug mode is on, then remembers newState as the old state.
    static void Trigger(GameState newState, bool useDebug);

    // The state of the last completed broadcast; None after a reset.
    static GameState OldState();
    static bool HasListener(const IGameStateListener* listener);
    static int ListenerCount();
};

namespace Detail {
// The bus's state (GameEvents.cpp). Broadcasts are inline, so walking the list costs the one virtual
// call per listener and a test of the walk word, and nothing else.
extern ListenerList<IGameStateListener> g_stateListeners;
extern GameState g_oldState;
void WriteStateLine(GameState newState);
} // namespace Detail

inline void GameStateEvent::Trigger(GameState newState, bool useDebug) {
    // The old state is read at each call: a nested broadcast changes it for the listeners after it.
    Detail::g_stateListeners.Walk(
        [newState](IGameStateListener& l) { l.OnGameStateChanged(newState, Detail::g_oldState); });
    if (useDebug) [[unlikely]]
        Detail::WriteStateLine(newState);
    Detail::g_oldState = newState;
}

} // namespace Tollan::Core
