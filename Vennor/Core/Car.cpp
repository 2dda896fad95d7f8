/*
 * Blows wheels off a vehicle by handing some of them over to physics, and reports empty wheel
 * entries to validation.
 */
#include "Vennor/Core/Car.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"

#include <fmt/format.h>

namespace Vennor::Core {

ENGINE_REGISTER_COMPONENT(Car)

void Car::ExplodeCar(const Engine::Vector3& pos, float force) {
    for (size_t i = 0; i < wheelsRb.size(); ++i) {
        Engine::Physics::Rigidbody* wheel = wheelsRb[i].Get();
        if (!wheel) {
            Engine::Log::Error("{}: Car: wheelsRb[{}] is empty", GetGameObject().Path(), i);
            continue;
        }
        // Each wheel draws its own number, so anything from none to all of them may fly off. A
        // wheel that stays loses only its collider; its isKinematic flag is left as it was.
        if (Engine::Random::Value() > 0.5f) {
            if (auto* volume = wheel->GetComponent<Engine::Physics::Collider>()) volume->SetEnabled(false);
        } else {
            // A kinematic body ignores forces, so this must be cleared before the impulse is
            // added.
            wheel->isKinematic = false;
            wheel->AddExplosionForce(force, pos, 5.0f, 2.0f, Engine::Physics::ForceMode::Impulse);
        }
    }
}

std::vector<std::string> Car::Validate() const {
    std::vector<std::string> issues;
    for (size_t i = 0; i < wheelsRb.size(); ++i)
        if (!wheelsRb[i]) issues.push_back(fmt::format("wheelsRb[{}] is empty", i));
    return issues;
}

} // namespace Vennor::Core
