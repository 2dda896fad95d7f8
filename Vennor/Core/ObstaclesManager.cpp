/*
 * Collects the obstacles below its object in Awake, then listens to the game actions while
 * enabled. A lost or won game deactivates the collected obstacles, and a started one just sets the
 * flag.
 */
#include "Vennor/Core/ObstaclesManager.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/World/Obstacle.h"

#include "Tollan/Core/GameActionEvent.h"

#include "Engine/Core/GameObject.h"

namespace Vennor::Core {

ENGINE_REGISTER_COMPONENT(ObstaclesManager)

using Tollan::Core::GameAction;

void ObstaclesManager::Awake() {
    // Clearing first keeps a repeated Awake from listing an obstacle twice.
    _obstacles.clear();
    for (World::Obstacle* o : GetGameObject().GetComponentsInChildren<World::Obstacle>(false))
        _obstacles.emplace_back(o);
}

void ObstaclesManager::OnEnable() {
    Tollan::Core::GameActionEvent::AddListener(this);
}
void ObstaclesManager::OnDisable() {
    Tollan::Core::GameActionEvent::RemoveListener(this);
}

void ObstaclesManager::OnGameAction(GameAction action) {
    if (action == GameAction::StartGame) {
        _isGameOn = true;
    } else if (action == GameAction::LoseGame || action == GameAction::WinGame) {
        _isGameOn = false;
        // A reference that no longer resolves is skipped.
        for (auto& o : _obstacles)
            if (auto* obstacle = o.Get()) obstacle->SetActive(false);
    }
}

} // namespace Vennor::Core
