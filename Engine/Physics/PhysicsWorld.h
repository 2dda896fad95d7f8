#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Core/RuntimeSystem.h"

#include <memory>
#include <vector>

namespace Engine::Physics {

class Collider;
class Rigidbody;

// Whether a query reports trigger volumes.
enum class QueryTriggerInteraction { Collide, Ignore };

constexpr int AllLayers = ~0;

// The physics frame system on Bullet. Each fixed step (after the components' FixedUpdate) it moves
// kinematic bodies to their transforms, steps the simulation once by the fixed delta, writes dynamic
// bodies back to their transforms, then works out which trigger pairs began or stopped overlapping and
// sends OnTriggerEnter / OnTriggerExit to the enabled components of both objects.
//
// Notifications are buffered and sent after the step, so handlers may switch off, destroy or add
// colliders; a leave caused by a handler is sent in the same delivery. A pair counts when at least one
// side is a trigger and at least one side belongs to a Rigidbody (and not both to the same one).
class PhysicsWorld : public IRuntimeSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running runtime's physics world (made on first use).
    static PhysicsWorld& Get();

    void OnFixedStep(float fixedDelta) override { Step(fixedDelta); }

    // One physics step of dt seconds, with trigger notifications.
    void Step(float dt);

    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);

    // Colliders of objects whose layer bit is in layerMask that overlap the sphere, each once.
    std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, int layerMask = AllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // The same into a caller's buffer (cleared first); returns the count.
    int OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out,
                      int layerMask = AllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // Trigger pairs overlapping after the last step (for tools and tests).
    int TriggerPairCount() const;

    // Called by the components when they are switched on and off.
    void Add(Collider& collider);
    // notify false: drop its pairs silently (the collider is being torn down).
    void Remove(Collider& collider, bool notify = true);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void WakeUp(Rigidbody& body);
    bool IsSleeping(const Rigidbody& body) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Static facade on the running runtime's physics world.
std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
bool CheckSphere(const Vector3& centre, float radius, int layerMask = AllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

} // namespace Engine::Physics
