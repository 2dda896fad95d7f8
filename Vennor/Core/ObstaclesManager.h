/*
 * Declares the component that keeps references to a level's obstacles and a flag telling whether
 * the game is on, both driven by its callbacks.
 */
#pragma once
#include "Tollan/Core/IGameActionListener.h"

#include "Engine/Core/Component.h"

#include <vector>

namespace Vennor::World {
class Obstacle;
}

namespace Vennor::Core {

// Freezes every obstacle below it when the game is won or lost.
class ObstaclesManager : public Engine::Component, public Tollan::Core::IGameActionListener {
    ENGINE_OBJECT(ObstaclesManager)
public:
    bool IsGameOn() const { return _isGameOn; }
    const std::vector<Engine::Ref<World::Obstacle>>& Obstacles() const { return _obstacles; }

    void OnGameAction(Tollan::Core::GameAction action) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Filled in Awake, so the list is empty before that.
    std::vector<Engine::Ref<World::Obstacle>> _obstacles;
    bool _isGameOn = false;
};

} // namespace Vennor::Core
