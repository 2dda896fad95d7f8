#pragma once
#include "Tollan/Core/Detail/ListenerList.h"
#include "Tollan/Core/GameState.h"
#include "Tollan/Core/IGameActionListener.h"

namespace Tollan::Core {

// The run-wide bus of game actions (saves, scene loads, pauses, focus, starts, wins, losses, reloads).
// Same rules as GameStateEvent; this bus remembers no previous action.
class GameActionEvent {
public:
    GameActionEvent() = delete;

    static void Reset();
    static void AddListener(IGameActionListener* listener);
    static void RemoveListener(IGameActionListener* listener);
    // Calls OnGameAction(action) on every listener, then writes the debug line when useDebug is set and
    // the framework's debug mode is on.
    static void Trigger(GameAction action, bool useDebug);

    static bool HasListener(const IGameActionListener* listener);
    static int ListenerCount();
};

namespace Detail {
extern ListenerList<IGameActionListener> g_actionListeners;
void WriteActionLine(GameAction action);
} // namespace Detail

inline void GameActionEvent::Trigger(GameAction action, bool useDebug) {
    Detail::g_actionListeners.Walk([action](IGameActionListener& l) { l.OnGameAction(action); });
    if (useDebug) [[unlikely]]
        Detail::WriteActionLine(action);
}

} // namespace Tollan::Core
