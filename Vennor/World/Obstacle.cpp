#include "Vennor/World/Obstacle.h"

#include "Vennor/Core/PlayerLink.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(Obstacle)

void Obstacle::Awake() {
    if (!animator) animator = GetComponent<Engine::Render::Animator>();
    if (!autoRotate) autoRotate = GetGameObject().GetComponentInChildren<Engine::Render::AutoRotate>();
    SetActive(false);
}

void Obstacle::SetActive(bool value) {
    _isMoving = value;
    if (auto* r = autoRotate.Get()) r->SetEnabled(value);
    if (auto* a = animator.Get()) a->SetEnabled(value);
}

void Obstacle::OnTriggerEnter(Engine::Physics::Collider& other) {
    if (!other.GetGameObject().CompareTag("Player")) return;
#if VENNOR_HAS_PLAYER_CONTROLLER
    auto* player = other.GetGameObject().GetComponentInParent<Player::PlayerController>();
    if (!player) {
        Engine::Log::Error("{}: Obstacle: \"{}\" is tagged \"Player\" but neither it nor a parent has a PlayerController",
                           GetGameObject().Path(), other.GetGameObject().Path());
        return;
    }
    player->OnPlayerCollideWithObstacle(*this);
#else
    Engine::Log::Error("{}: the police vehicle (PlayerController) is not part of this build", GetGameObject().Path());
#endif
}

} // namespace Vennor::World
