#pragma once
#include "Vennor/World/ThiefHackTarget.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/ParticleEffect.h"

namespace Vennor::World {

// A wheel of the thief's vehicle that blows off when its hack target is hacked.
class ThiefCarWheel : public Engine::Component, public IThiefHackDie {
    ENGINE_OBJECT(ThiefCarWheel)
public:
    Engine::Ref<Engine::Physics::Rigidbody> rb;
    Engine::Ref<Engine::Render::ParticleEffect> dieParticle;

    static void DeclareFields(Engine::FieldList<ThiefCarWheel>& f) {
        f("rb", &ThiefCarWheel::rb)("dieParticle", &ThiefCarWheel::dieParticle);
    }

    void Die() override;
    // Detaches the wheel and blows it away from `pos`.
    void ExplodeWheel(const Engine::Vector3& pos, float force);
};

} // namespace Vennor::World
