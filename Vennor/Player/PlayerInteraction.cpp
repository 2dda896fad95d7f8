/*
 * Passes trigger contacts with a living thief on to PlayerController::ApplyHit, which plays the
 * feedback and decides between damage and the catch.
 */
#include "Vennor/Player/PlayerInteraction.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Thief.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Vennor::Player {

ENGINE_REGISTER_COMPONENT(PlayerInteraction)

void PlayerInteraction::DeclareFields(Engine::FieldList<PlayerInteraction>& f) {
    f("playerController", &PlayerInteraction::playerController);
}

void PlayerInteraction::Awake() {
    if (!playerController) playerController = GetComponent<PlayerController>();
}

void PlayerInteraction::OnTriggerEnter(Engine::Physics::Collider& other) {
    // The tag is checked on the touched collider's own object, but the Thief is looked up through
    // its parents, so a tagged child collider counts. The IsAlive check keeps contacts after the
    // catch from landing another hit.
    if (!other.GetGameObject().CompareTag(World::Thief::ThiefTag)) return;
    auto* thief = other.GetGameObject().GetComponentInParent<World::Thief>();
    if (!thief || !thief->IsAlive()) return;
    PlayerController* controller = playerController.Get();
    if (!controller) {
        Engine::Log::Error(
            "{}: PlayerInteraction: playerController is empty and the object has no PlayerController",
            GetGameObject().Path());
        return;
    }
    controller->ApplyHit(*thief, HitSource::Ram);
}

} // namespace Vennor::Player
