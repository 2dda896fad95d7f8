#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <string>
#include <vector>

namespace Engine::Physics {

// How AddForce changes the velocity over the next physics step (dt = the fixed step).
enum class ForceMode {
    Force,         // newtons: dv = F / mass * dt
    Acceleration,  // dv = a * dt, whatever the mass
    Impulse,       // newton-seconds: dv = J / mass
    VelocityChange // dv = v, whatever the mass
};

// A body driven by the physics world. Kinematic bodies follow their transform at every physics step;
// dynamic bodies are moved by the simulation and write their transform back after each step.
// The solid colliders on the same object make up the body's shape.
class Rigidbody : public Component {
    ENGINE_OBJECT(Rigidbody)
public:
    float mass = 1.0f;
    float drag = 0.0f; // linear slow-down per second: v *= 1 / (1 + drag * dt)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    static void DeclareFields(FieldList<Rigidbody>& f);

    // For a dynamic body the simulated velocity; for a kinematic body the velocity of its transform's
    // motion over the last physics step.
    Vector3 Velocity() const { return _velocity; }
    // Takes effect at the next physics step (forces added before then come on top of it).
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const; // radians per second
    void SetAngularVelocity(const Vector3& radiansPerSecond);

    // Forces are gathered and applied at the next physics step; a kinematic body ignores them.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // A push away from (explosionPosition - up * upwardsModifier), of explosionForce * (1 - d / radius)
    // where d is the distance from explosionPosition to the body; nothing beyond the radius. A radius of
    // zero pushes with the full strength at any distance.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    std::vector<std::string> Validate() const override;
    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    int _slot = -1;
    Vector3 _velocity{0.0f};
    Vector3 _angularVelocity{0.0f};
    bool _velocitySet = false;
    bool _angularVelocitySet = false;
    Vector3 _pendingAcceleration{0.0f};   // applied as acceleration * dt at the next step
    Vector3 _pendingVelocityChange{0.0f}; // applied as is at the next step
    bool _wakeRequested = false;
    // A kinematic body's last turn, for AngularVelocity.
    Quaternion _motionFrom{1, 0, 0, 0}, _motionTo{1, 0, 0, 0};
    float _motionDt = 0;
};

} // namespace Engine::Physics
