#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Animator.h"
#include "Engine/Render/FeedbackPlayer.h"

#include <vector>

namespace Vennor::World {

// A crew member of the thief's vehicle: animated (kinematic bodies) until thrown out by a hit, then
// loose (dynamic, detached from the vehicle).
class ThiefMan : public Engine::Component {
    ENGINE_OBJECT(ThiefMan)
public:
    Engine::Ref<Engine::Render::Animator> animator;
    std::vector<Engine::Ref<Engine::Physics::Rigidbody>>
        rbs; // replaced at creation by every active body below
    std::vector<Engine::Ref<Engine::Physics::Rigidbody>> hands;
    Engine::Ref<Engine::Render::FeedbackPlayer> dieFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> explodeFeedbacks;
    float explodeAfter = 2.0f;

    static void DeclareFields(Engine::FieldList<ThiefMan>& f) {
        f("animator", &ThiefMan::animator)("rbs", &ThiefMan::rbs)("hands", &ThiefMan::hands)(
            "dieFeedbacks", &ThiefMan::dieFeedbacks)("explodeFeedbacks", &ThiefMan::explodeFeedbacks)(
            "explodeAfter", &ThiefMan::explodeAfter);
    }

    bool IsDead() const { return _isDead; }
    float Force() const { return _force; }

    void Die(const Engine::Vector3& velocity, float force);
    // Waits explodeAfter seconds of game time, then plays explodeFeedbacks.
    Engine::Routine Explode();

    void Awake() override;
    void FixedUpdate() override;

private:
    float _force = 0.0f;
    bool _isDead = false;
};

} // namespace Vennor::World
