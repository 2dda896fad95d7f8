#pragma once
#include "Engine/Core/Component.h"

namespace Vennor::World {

// The end of the road: the thief entering its trigger volume loses the game.
class Goal : public Engine::Component {
    ENGINE_OBJECT(Goal)
public:
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
};

} // namespace Vennor::World
