/*
 * Blows a wheel off its vehicle: Die leaves the particle effect behind, then ExplodeWheel detaches
 * the wheel and throws it.
 */
#include "Vennor/World/ThiefCarWheel.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(ThiefCarWheel)

void ThiefCarWheel::Die() {
    // Has to come before ExplodeWheel, which clears the wheel's parent that the effect is handed
    // to.
    if (auto* particle = dieParticle.Get()) {
        // Stays where the wheel was, so the burst does not fly off with it.
        particle->GetGameObject().SetParent(GetGameObject().Parent(), true);
        particle->Play();
    }
    // Centred one unit below the wheel, so the blast pushes it upwards.
    ExplodeWheel(GetTransform().Position() + Engine::Vector3(0.0f, -1.0f, 0.0f), 5.0f);
}

void ThiefCarWheel::ExplodeWheel(const Engine::Vector3& pos, float force) {
    GetGameObject().SetParent(nullptr, true);
    Engine::Physics::Rigidbody* body = rb.Get();
    if (!body) {
        Engine::Log::Error("{}: ThiefCarWheel: rb is empty; the wheel is detached but not thrown",
                           GetGameObject().Path());
        return;
    }
    // A kinematic body would not react to the force.
    body->isKinematic = false;
    body->AddExplosionForce(force, pos, 5.0f, 2.0f, Engine::Physics::ForceMode::Impulse);
}

} // namespace Vennor::World
