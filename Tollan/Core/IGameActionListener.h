#pragma once
#include "Tollan/Core/GameState.h"

namespace Tollan::Core {

// Told about every action broadcast on GameActionEvent.
class IGameActionListener {
public:
    virtual ~IGameActionListener() = default;
    virtual void OnGameAction(GameAction action) = 0;
};

} // namespace Tollan::Core
