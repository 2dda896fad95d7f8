#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/ParticleEffect.h"

#include <string>
#include <vector>

namespace Engine::Physics {
class Collider;
class Rigidbody;
} // namespace Engine::Physics

namespace Vennor::World {

// Breaks a caught vehicle apart: each drawn part below the vehicle (body, cabin, wheels: whatever mesh
// they carry, boxes or a model's named nodes) is thrown out from the hit with a spin, falls, bounces on
// the road and comes to rest; a burst of particles marks the spot. The parts stay children of the
// vehicle, so they leave with its level. The flight runs on scaled time: a slow motion slows it too.
class ThiefWreck : public Engine::Component {
    ENGINE_OBJECT(ThiefWreck)
public:
    float launchSpeed = 5.0f;    // outward from the parts' middle, at their mean distance from it
    float liftSpeed = 6.0f;      // upward at the break
    float spinSpeed = 360.0f;    // degrees per second at most
    float gravity = 16.0f;       // units per second squared
    float bounce = 0.35f;        // share of the falling speed kept at each bounce
    float groundFriction = 4.0f; // sliding speed lost per second on the ground, as a share
    float restHeight = 0.3f;     // a part's centre above the road once it lies there (at most)
    Engine::Ref<Engine::Render::ParticleEffect> burst;

    static void DeclareFields(Engine::FieldList<ThiefWreck>& f);

    // Throws the parts out; a second call does nothing.
    void BreakApart(const Engine::Vector3& hitFrom);
    bool IsBroken() const { return _broken; }
    // The parts thrown out, in hierarchy order.
    std::vector<Engine::GameObject*> Pieces() const;
    // True once every part lies still on the road.
    bool HasSettled() const;

    void Awake() override;
    void Update() override;

private:
    struct Piece {
        Engine::Ref<Engine::GameObject> object;
        Engine::Vector3 velocity{0.0f};
        Engine::Vector3 spinAxis{0.0f, 1.0f, 0.0f};
        float spin = 0.0f;  // degrees per second
        float floor = 0.0f; // world height of its centre when lying on the road
        Engine::Quaternion upright{1.0f, 0.0f, 0.0f,
                                   0.0f}; // its world rotation at the break, which it lies back in
        bool grounded = false;
        bool resting = false;
    };
    // Writes the parts into _parts.
    void FindParts();
    void FindPartsBelow(Engine::GameObject& object);
    void Step(Piece& piece, float dt) const;

    std::vector<Piece> _pieces;
    // Sized at load, so the break (inside the frame of the catch) allocates nothing.
    std::vector<Engine::GameObject*> _parts;
    std::vector<Engine::Physics::Rigidbody*> _bodies;
    std::vector<Engine::Physics::Collider*> _volumes;
    bool _broken = false;
};

} // namespace Vennor::World
