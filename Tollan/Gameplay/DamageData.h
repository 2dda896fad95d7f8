#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"

namespace Engine {
class GameObject;
}

namespace Tollan::Gameplay {

// One hit: how much, what caused it (may be empty) and where it landed.
class DamageData {
public:
    DamageData(int damageAmount, Engine::Transform* source, Engine::Vector3 damagePoint);
    DamageData(int damageAmount, Engine::Transform* source) : DamageData(damageAmount, source, Engine::Vector3(0.0f)) {}
    explicit DamageData(int damageAmount) : DamageData(damageAmount, nullptr, Engine::Vector3(0.0f)) {}

    int DamageAmount() const { return _damageAmount; }
    // The source's transform, or null when none was given or its object is gone.
    Engine::Transform* Source() const;
    const Engine::Vector3& DamagePoint() const { return _damagePoint; }

private:
    int _damageAmount;
    Engine::Ref<Engine::GameObject> _source; // weak: the source may be destroyed while the hit is handled
    Engine::Vector3 _damagePoint;
};

} // namespace Tollan::Gameplay
