/*
 * Emits bursts of particles and moves them with simple ballistics. Play appends particles to one
 * shared list, on request or from OnEnable, and Update ages, moves and drops them. Each particle
 * copies its lifetime, size and colour at birth, so later field edits affect only later bursts,
 * whereas gravity is read at every step.
 */
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"

#include <cmath>

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(ParticleEffect)

void ParticleEffect::Play() {
    // The negated comparison also turns away a NaN lifetime, which a plain <= 0 test would let
    // through.
    if (burstCount <= 0 || !(lifetime > 0.0f)) {
        Log::Error(
            "{}: ParticleEffect cannot play a burst of {} particles living {} s; both must be positive",
            GetGameObject().Path(), burstCount, lifetime);
        return;
    }
    const Transform& t = GetTransform();
    Vector3 origin = t.Position();
    // A spread of 180 gives cosMax -1 (the whole sphere), 90 gives 0 (the upper half) and 0 gives
    // 1 (straight up).
    float cosMax = std::cos(glm::radians(Mathf::Clamp(spreadAngle, 0.0f, 180.0f)));
    for (int i = 0; i < burstCount; ++i) {
        // Uniform on the spherical cap around up: cos(theta) uniform in [cosMax, 1].
        float cosTheta = Random::Range(cosMax, 1.0f);
        // Clamping at zero keeps a rounding error from handing sqrt a negative number and
        // spreading NaN into the velocity.
        float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        float phi = Random::Range(0.0f, 2.0f * Mathf::PI);
        Vector3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        Particle p;
        p.position = origin;
        p.velocity = t.Rotation() * local * speed;
        p.lifetime = lifetime;
        p.size = size;
        p.color = color;
        _particles.push_back(p);
    }
}

// Room for two overlapping bursts up front, so a burst in the middle of a chase does not allocate.
void ParticleEffect::Awake() {
    if (burstCount > 0) _particles.reserve(2 * static_cast<size_t>(burstCount));
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEffect::Update() {
    if (_particles.empty()) return;
    float dt = Time::DeltaTime();
    for (auto& p : _particles) {
        p.age += dt;
        // Velocity changes before position, so the move uses the new velocity: from rest with
        // gravity 10 and dt 0.1, vy becomes -1 and the particle drops 0.1.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleEffect::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> ParticleEffect::Validate() const {
    std::vector<std::string> issues;
    if (burstCount <= 0)
        issues.push_back(Detail::FieldPath(*this, "ParticleEffect", "burstCount") +
                         fmt::format(" must be positive, found {}", burstCount));
    if (!(lifetime > 0.0f))
        issues.push_back(Detail::FieldPath(*this, "ParticleEffect", "lifetime") +
                         fmt::format(" must be positive, found {}", lifetime));
    if (!(size > 0.0f))
        issues.push_back(Detail::FieldPath(*this, "ParticleEffect", "size") +
                         fmt::format(" must be positive, found {}", size));
    return issues;
}

} // namespace Engine::Render
