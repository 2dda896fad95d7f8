/*
 * Holds the game-facing side of a physics body: designer fields, requested velocities, accumulated
 * forces and the sleep query. The setters, AddForce and WakeUp only record values and flags on the
 * component, so calling them does not change the Bullet body at that moment. Enabling registers
 * the component with the physics world, and a negative slot means it is not registered. IsSleeping
 * is the exception that asks the world directly.
 */
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/SystemRegistry.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Engine::Physics {

ENGINE_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::DeclareFields(FieldList<Rigidbody>& f) {
    f("mass", &Rigidbody::mass)("drag", &Rigidbody::drag)("angularDrag", &Rigidbody::angularDrag)(
        "useGravity", &Rigidbody::useGravity)("isKinematic", &Rigidbody::isKinematic);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Rigidbody::OnDisable() {
    if (_slot < 0 || !SystemRegistry::HasCurrent()) return;
    if (auto* world = SystemRegistry::Current().Find<PhysicsWorld>()) world->Remove(*this);
}

Rigidbody::~Rigidbody() {
    // The qualified call shows that no override can run from a destructor. If the body has already
    // left the world, the slot check makes it do nothing.
    Rigidbody::OnDisable();
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    _velocity = velocity;
    // The flag tells a requested velocity of zero apart from no request at all.
    _velocitySet = true;
}

Vector3 Rigidbody::AngularVelocity() const {
    // Without a recorded motion interval the stored value is returned; otherwise the speed is
    // derived from the turn between two recorded rotations.
    if (_motionDt <= 0) return _angularVelocity;
    Quaternion delta = _motionTo * glm::inverse(_motionFrom);
    // A quaternion and its negative are the same rotation; a positive w selects the shorter way
    // round. A quarter turn about Y in 0.5 seconds has w near 0.707, an angle of 1.571 and a
    // result of about 3.14 radians per second.
    if (delta.w < 0) delta = -delta;
    // Rounding can push w slightly above 1, where acos would return NaN.
    float angle = 2.0f * std::acos(std::min(1.0f, delta.w));
    Vector3 axis(delta.x, delta.y, delta.z);
    float length = glm::length(axis);
    // With almost no turn the axis has no usable direction, so the result is zero instead of a
    // division by nearly nothing.
    return length > 1e-6f ? axis / length * (angle / _motionDt) : Vector3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
    _angularVelocity = radiansPerSecond;
    _angularVelocitySet = true;
}

// Calls add up until the totals are used. Force and Impulse are divided by mass: 10 on a mass of 2
// adds 5, as acceleration or as velocity. The other two modes ignore mass.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
    // A mass of zero or less, or NaN, counts as 1 here, which avoids dividing by zero.
    float invMass = mass > 0.0f ? 1.0f / mass : 1.0f;
    switch (mode) {
    case ForceMode::Force:
        _pendingAcceleration += force * invMass;
        break;
    case ForceMode::Acceleration:
        _pendingAcceleration += force;
        break;
    case ForceMode::Impulse:
        _pendingVelocityChange += force * invMass;
        break;
    case ForceMode::VelocityChange:
        _pendingVelocityChange += force;
        break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    Vector3 position = GetTransform().Position();
    float distance = glm::length(position - explosionPosition);
    float falloff = 1.0f;
    // The push fades linearly to nothing at the edge: strength 100, radius 10 and distance 4 give
    // 60. A radius of zero or less means no limit and no fading. Distance is measured from the
    // true centre, before it is lowered.
    if (explosionRadius > 0.0f) {
        if (distance > explosionRadius) return;
        falloff = 1.0f - distance / explosionRadius;
    }
    // Lowering the centre tilts the push upwards, which is what lifts things off the ground.
    Vector3 from = explosionPosition - Vector3(0, 1, 0) * upwardsModifier;
    Vector3 direction = position - from;
    float length = glm::length(direction);
    // A body exactly at the centre has no direction away from it, so it is pushed straight up.
    direction = length > 1e-6f ? direction / length : Vector3(0, 1, 0);
    AddForce(direction * (explosionForce * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
    if (_slot < 0 || !SystemRegistry::HasCurrent()) return false;
    auto* world = SystemRegistry::Current().Find<PhysicsWorld>();
    return world && world->IsSleeping(*this);
}

void Rigidbody::WakeUp() {
    _wakeRequested = true;
}

std::vector<std::string> Rigidbody::Validate() const {
    std::vector<std::string> errors;
    std::string where = fmt::format("Rigidbody on \"{}\"", GetGameObject().Path());
    // The negated comparisons here and below also report NaN, which a plain check for bad values
    // would let through.
    if (!(mass > 0.0f) || !std::isfinite(mass))
        errors.push_back(fmt::format("{}: field \"mass\" must be greater than zero (got {})", where, mass));
    if (!(drag >= 0.0f))
        errors.push_back(fmt::format("{}: field \"drag\" must not be negative (got {})", where, drag));
    if (!(angularDrag >= 0.0f))
        errors.push_back(
            fmt::format("{}: field \"angularDrag\" must not be negative (got {})", where, angularDrag));
    return errors;
}

} // namespace Engine::Physics
