#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Material.h"

#include <vector>

namespace Engine::Render {

// One live particle, in world space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.2f;
    Color color = Color::White();
    // 0 when born, 1 when it dies; a renderer fades with it.
    float Progress() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

// Bursts of particles: Play() throws `burstCount` particles out of the object's position in random
// directions (within `spreadAngle` of its up axis), each living `lifetime` seconds of scaled time.
class ParticleEffect : public Component {
    ENGINE_OBJECT(ParticleEffect)
public:
    int burstCount = 24;
    float lifetime = 1.0f;
    float speed = 4.0f;
    float size = 0.25f;
    Color color = Color::White();
    float gravity = 9.81f;      // downward acceleration in units per second squared
    float spreadAngle = 180.0f; // half-angle of the emission cone around up; 180 is every direction
    bool playOnEnable = false;
    Ref<Material> material;

    static void DeclareFields(FieldList<ParticleEffect>& f) {
        f("burstCount", &ParticleEffect::burstCount)("lifetime", &ParticleEffect::lifetime)(
            "speed", &ParticleEffect::speed)("size", &ParticleEffect::size)("color", &ParticleEffect::color)(
            "gravity", &ParticleEffect::gravity)("spreadAngle", &ParticleEffect::spreadAngle)(
            "playOnEnable", &ParticleEffect::playOnEnable)("material", &ParticleEffect::material);
    }

    // Emits one burst; earlier particles live on.
    void Play();
    // Removes every live particle.
    void Clear() { _particles.clear(); }
    bool IsAlive() const { return !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;

private:
    std::vector<Particle> _particles;
};

} // namespace Engine::Render
