/*
 * Keeps an obstacle's rotator and animator switched together and reports contact with the player's
 * vehicle to its PlayerController. Awake fills in missing references and then stops the motion;
 * the contact handler does not look at the motion state.
 */
#include "Vennor/World/Obstacle.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Player/PlayerController.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(Obstacle)

void Obstacle::Awake() {
    // References set in the content win. The animator is looked up on this object, the rotator
    // through its children.
    if (!animator) animator = GetComponent<Engine::Render::Animator>();
    if (!autoRotate) autoRotate = GetGameObject().GetComponentInChildren<Engine::Render::AutoRotate>();
    // Must follow the lookups: SetActive skips a reference that is still empty, which would leave
    // that part running.
    SetActive(false);
}

void Obstacle::SetActive(bool value) {
    _isMoving = value;
    if (auto* r = autoRotate.Get()) r->SetEnabled(value);
    if (auto* a = animator.Get()) a->SetEnabled(value);
}

void Obstacle::OnTriggerEnter(Engine::Physics::Collider& other) {
    if (!other.GetGameObject().CompareTag("Player")) return;
    auto* player = other.GetGameObject().GetComponentInParent<Player::PlayerController>();
    if (!player) {
        Engine::Log::Error(
            "{}: Obstacle: \"{}\" is tagged \"Player\" but neither it nor a parent has a PlayerController",
            GetGameObject().Path(), other.GetGameObject().Path());
        return;
    }
    player->OnPlayerCollideWithObstacle(*this);
}

} // namespace Vennor::World
