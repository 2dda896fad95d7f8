#pragma once
#include "Tollan/Core/GameState.h"

namespace Tollan::Core {

// Told about every state change broadcast on GameStateEvent. Components register when enabled and
// unregister when disabled.
class IGameStateListener {
public:
    virtual ~IGameStateListener() = default;
    virtual void OnGameStateChanged(GameState newState, GameState oldState) = 0;
};

} // namespace Tollan::Core
