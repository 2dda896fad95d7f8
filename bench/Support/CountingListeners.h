#pragma once
#include "Tollan/Core/IGameStateListener.h"

// A state listener whose method is compiled in its own translation unit, as a game component's is, so a
// broadcast to it is a real virtual call that the benchmark's compiler cannot see through and inline.
struct CountingStateListener : Tollan::Core::IGameStateListener {
    int calls = 0;
    void OnGameStateChanged(Tollan::Core::GameState newState, Tollan::Core::GameState oldState) override;
};
