#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/ParticleEffect.h"

#include <string>
#include <vector>

namespace Vennor::Core {

// The wheel set of a vehicle; the wheels fly apart when the vehicle is destroyed.
class Car : public Engine::Component {
    ENGINE_OBJECT(Car)
public:
    // One body per wheel, each with its own collision volume on the same object.
    std::vector<Engine::Ref<Engine::Physics::Rigidbody>> wheelsRb;
    std::vector<Engine::Ref<Engine::Physics::Collider>> wheelVolumes;         // kept for designers
    std::vector<Engine::Ref<Engine::Render::ParticleEffect>> activeParticles; // kept for designers

    static void DeclareFields(Engine::FieldList<Car>& f) {
        f("wheelsRb", &Car::wheelsRb)("wheelVolumes", &Car::wheelVolumes)("activeParticles",
                                                                          &Car::activeParticles);
    }

    // Each wheel, on a coin toss, either loses its volume and stays on, or is blown off from `pos`.
    void ExplodeCar(const Engine::Vector3& pos, float force);

    std::vector<std::string> Validate() const override;
};

} // namespace Vennor::Core
