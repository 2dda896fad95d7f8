#include "Vennor/World/ThiefWreck.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/World/ThiefMan.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/BlobShadow.h"
#include "Engine/Render/MeshRenderer.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(ThiefWreck)

namespace {
// Below this speed a part on the road stops sliding and spinning.
constexpr float RestSpeed = 0.15f;

Engine::Vector3 Flat(Engine::Vector3 v) {
    v.y = 0.0f;
    return v;
}
Engine::Vector3 NormalizedOr(const Engine::Vector3& v, const Engine::Vector3& fallback) {
    const float length = glm::length(v);
    return length > 1e-4f ? v / length : fallback;
}
std::size_t CountBelow(const Engine::GameObject& object) {
    std::size_t n = 0;
    for (const auto& child : object.Children()) n += 1 + CountBelow(*child);
    return n;
}
} // namespace

void ThiefWreck::DeclareFields(Engine::FieldList<ThiefWreck>& f) {
    f("launchSpeed", &ThiefWreck::launchSpeed)("liftSpeed", &ThiefWreck::liftSpeed)(
        "spinSpeed", &ThiefWreck::spinSpeed)("gravity", &ThiefWreck::gravity)("bounce", &ThiefWreck::bounce)(
        "groundFriction", &ThiefWreck::groundFriction)("restHeight",
                                                       &ThiefWreck::restHeight)("burst", &ThiefWreck::burst);
}

// A part is the highest object below the vehicle that draws a mesh; the crew is thrown on its own.
void ThiefWreck::FindParts() {
    _parts.clear();
    FindPartsBelow(GetGameObject());
}

void ThiefWreck::FindPartsBelow(Engine::GameObject& object) {
    for (const auto& child : object.Children()) {
        if (!child->ActiveSelf() || child->GetComponent<ThiefMan>()) continue;
        if (child->GetComponent<Engine::Render::MeshRenderer>())
            _parts.push_back(child.get());
        else
            FindPartsBelow(*child);
    }
}

void ThiefWreck::Awake() {
    // Every object, body and volume below the vehicle: no break can need more room than that.
    const auto& vehicle = GetGameObject();
    _parts.reserve(CountBelow(vehicle));
    _pieces.reserve(_parts.capacity());
    _bodies.reserve(vehicle.GetComponentsInChildren<Engine::Physics::Rigidbody>(true).size());
    _volumes.reserve(vehicle.GetComponentsInChildren<Engine::Physics::Collider>(true).size());
}

void ThiefWreck::BreakApart(const Engine::Vector3& hitFrom) {
    if (_broken) return;
    _broken = true;
    const Engine::Transform& vehicle = GetTransform();
    const Engine::Vector3 centre = vehicle.Position();
    const float road = centre.y;
    // The wreck drifts on from the hit and up as one; on top of that it swells out from the parts' common
    // middle, each part at a speed in step with its distance from there, so every part leaves every
    // other behind (launchSpeed is the speed at the parts' mean distance).
    const Engine::Vector3 drift =
        NormalizedOr(Flat(centre - hitFrom), vehicle.Forward()) * (launchSpeed * 0.6f) +
        Engine::Vector3(0.0f, liftSpeed, 0.0f);
    FindParts();
    const std::vector<Engine::GameObject*>& parts = _parts;
    Engine::Vector3 middle(0.0f);
    for (Engine::GameObject* part : parts)
        middle += part->GetTransform().Position() / float(parts.size());
    float spread = 0.0f;
    for (Engine::GameObject* part : parts)
        spread += glm::distance(part->GetTransform().Position(), middle) / float(parts.size());
    const float swell = launchSpeed / std::max(spread, 0.25f);
    for (Engine::GameObject* part : parts) {
        part->GetComponentsInChildren(_bodies, true);
        for (auto* body : _bodies) {
            body->isKinematic = true; // the flight below moves it, not the physics world
            body->useGravity = false;
        }
        part->GetComponentsInChildren(_volumes, true);
        for (auto* volume : _volumes)
            volume->SetEnabled(false);
        const Engine::Vector3 at = part->GetTransform().Position();
        Piece piece;
        piece.object = part;
        piece.velocity = drift + (at - middle) * swell;
        piece.spinAxis = NormalizedOr(Engine::Vector3(Engine::Random::Range(-1.0f, 1.0f),
                                                      Engine::Random::Range(-1.0f, 1.0f),
                                                      Engine::Random::Range(-1.0f, 1.0f)),
                                      Engine::Vector3(1.0f, 0.0f, 0.0f));
        piece.spin = spinSpeed * Engine::Random::Range(0.5f, 1.0f);
        piece.floor = road + std::clamp(at.y - road, 0.0f, restHeight);
        piece.upright = part->GetTransform().Rotation();
        _pieces.push_back(piece);
    }
    if (_pieces.empty())
        Engine::Log::Warning("{}: ThiefWreck: the vehicle has no drawn part below it to break apart",
                             GetGameObject().Path());
    if (auto* shadow = GetComponent<Engine::Render::BlobShadow>()) shadow->SetEnabled(false);
    if (auto* b = burst.Get()) b->Play();
}

std::vector<Engine::GameObject*> ThiefWreck::Pieces() const {
    std::vector<Engine::GameObject*> out;
    for (const Piece& p : _pieces)
        if (auto* o = p.object.Get()) out.push_back(o);
    return out;
}

bool ThiefWreck::HasSettled() const {
    return _broken &&
           std::all_of(_pieces.begin(), _pieces.end(), [](const Piece& p) { return p.resting || !p.object; });
}

void ThiefWreck::Update() {
    if (!_broken) return;
    const float dt = Engine::Time::DeltaTime();
    if (dt <= 0.0f) return;
    for (Piece& piece : _pieces)
        if (!piece.resting && piece.object) Step(piece, dt);
}

// The heading of a rotation about the world's up axis, in radians.
static float Heading(const Engine::Quaternion& q) {
    const Engine::Vector3 forward = q * Engine::Vector3(0.0f, 0.0f, 1.0f);
    const Engine::Vector3 right = q * Engine::Vector3(1.0f, 0.0f, 0.0f);
    // A part pointing straight up or down takes its heading from its side.
    return std::abs(forward.y) < 0.9f ? std::atan2(forward.x, forward.z) : std::atan2(-right.z, right.x);
}

void ThiefWreck::Step(Piece& piece, float dt) const {
    Engine::Transform& t = piece.object->GetTransform();
    piece.velocity.y -= gravity * dt;
    Engine::Vector3 at = t.Position() + piece.velocity * dt;
    Engine::Quaternion rotation = glm::normalize(
        glm::angleAxis(piece.spin * Engine::Mathf::Deg2Rad * dt, piece.spinAxis) * t.Rotation());
    if (at.y <= piece.floor) {
        at.y = piece.floor;
        piece.grounded = true;
        if (piece.velocity.y < 0.0f) piece.velocity.y = -piece.velocity.y * bounce;
        if (piece.velocity.y < 1.0f) piece.velocity.y = 0.0f; // too weak a bounce: it lies there
        const float keep = std::max(0.0f, 1.0f - groundFriction * dt);
        piece.velocity.x *= keep;
        piece.velocity.z *= keep;
        piece.spin *= keep;
    }
    if (piece.grounded) {
        // Once it has touched the road it tips back onto its base, keeping the heading it turned to.
        const float turned = Heading(rotation) - Heading(piece.upright);
        const Engine::Quaternion lying =
            glm::normalize(glm::angleAxis(turned, Engine::Vector3(0.0f, 1.0f, 0.0f)) * piece.upright);
        rotation = glm::slerp(rotation, lying, std::min(1.0f, 8.0f * dt));
        const bool still = piece.velocity.y == 0.0f && glm::length(piece.velocity) < RestSpeed;
        if (still && at.y <= piece.floor && std::abs(glm::dot(rotation, lying)) > 0.9995f) {
            rotation = lying;
            piece.velocity = Engine::Vector3(0.0f);
            piece.resting = true;
        }
    }
    t.SetPosition(at);
    t.SetRotation(rotation);
}

} // namespace Vennor::World
