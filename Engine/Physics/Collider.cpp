/*
 * Turns the collider components into plain shape descriptions and keeps them registered with the
 * physics world while they are enabled. Describe is the centre of it: each subclass checks its
 * designer fields, then applies the object's scale and fills a ShapeDesc, or returns false with a
 * message built from Label. Validate runs the same Describe at unit scale, so designer checks and
 * shape building cannot disagree. The private slot, negative while unregistered, ties a component
 * to its world record and guards both ways of leaving.
 */
#include "Engine/Physics/Collider.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/SystemRegistry.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Engine::Physics {

namespace {
// A scale of zero (an object popping in) is allowed; the volume just becomes very small.
constexpr float MinimumExtent = 1e-4f;

// NaN fails the comparison and infinity fails isfinite, so neither reaches the shape arithmetic.
bool Positive(float v) {
    return v > 0.0f && std::isfinite(v);
}
} // namespace

void Collider::DeclareFields(FieldList<Collider>& f) {
    f("isTrigger", &Collider::isTrigger)("center", &Collider::center);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Collider::OnDisable() {
    if (_slot < 0 || !SystemRegistry::HasCurrent()) return;
    // Find is used instead of Get so that switching off during shutdown does not make a new world.
    if (auto* world = SystemRegistry::Current().Find<PhysicsWorld>()) world->Remove(*this);
}

Collider::~Collider() {
    // Normally switched off before; never leave the world pointing at a dead collider.
    if (_slot < 0 || !SystemRegistry::HasCurrent()) return;
    // The derived part is already destroyed here, so this collider must not be handed to handlers;
    // false drops its pairs without leave notifications.
    if (auto* world = SystemRegistry::Current().Find<PhysicsWorld>()) world->Remove(*this, false);
}

// The search starts at the collider's own object, so a body there wins over one on a parent.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent())
        if (auto* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

std::string Collider::Label() const {
    const TypeInfo* t = Type();
    return fmt::format("{} on \"{}\"", t ? t->name : std::string("Collider"), GetGameObject().Path());
}

// Describe stops at the first bad field, so at most one error comes back even when several are
// wrong.
std::vector<std::string> Collider::Validate() const {
    ShapeDesc desc;
    std::string error;
    if (Describe(Vector3(1.0f), desc, error)) return {};
    return {error};
}

ENGINE_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::DeclareFields(FieldList<BoxCollider>& f) {
    f.Base<Collider>()("size", &BoxCollider::size);
}

bool BoxCollider::Describe(const Vector3& scale, ShapeDesc& out, std::string& error) const {
    if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z)) {
        error = fmt::format("{}: field \"size\" must be greater than zero on every axis (got [{}, {}, {}])",
                            Label(), size.x, size.y, size.z);
        return false;
    }
    out.kind = ShapeDesc::Kind::Box;
    // Size (2, 1, 4) at scale (1, 2, 1) gives half extents (1, 1, 2). An axis scaled to zero is
    // held at MinimumExtent.
    out.dims = glm::max(size * scale * 0.5f, Vector3(MinimumExtent));
    return true;
}

ENGINE_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::DeclareFields(FieldList<SphereCollider>& f) {
    f.Base<Collider>()("radius", &SphereCollider::radius);
}

bool SphereCollider::Describe(const Vector3& scale, ShapeDesc& out, std::string& error) const {
    if (!Positive(radius)) {
        error = fmt::format("{}: field \"radius\" must be greater than zero (got {})", Label(), radius);
        return false;
    }
    out.kind = ShapeDesc::Kind::Sphere;
    // A sphere cannot stretch, so the largest axis scale is used: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    out.dims = Vector3(std::max(radius * std::max({scale.x, scale.y, scale.z}), MinimumExtent), 0, 0);
    return true;
}

ENGINE_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::DeclareFields(FieldList<CapsuleCollider>& f) {
    f.Base<Collider>()("radius", &CapsuleCollider::radius)("height", &CapsuleCollider::height)(
        "direction", &CapsuleCollider::direction);
}

bool CapsuleCollider::Describe(const Vector3& scale, ShapeDesc& out, std::string& error) const {
    if (!Positive(radius)) {
        error = fmt::format("{}: field \"radius\" must be greater than zero (got {})", Label(), radius);
        return false;
    }
    if (!Positive(height)) {
        error = fmt::format("{}: field \"height\" must be greater than zero (got {})", Label(), height);
        return false;
    }
    // This must come before the scale lookups below, which use direction as an index.
    if (direction < 0 || direction > 2) {
        error =
            fmt::format("{}: field \"direction\" must be 0 (X), 1 (Y) or 2 (Z) (got {})", Label(), direction);
        return false;
    }
    float along = scale[direction];
    // The modulo picks the two other axes; direction 2 gives axes 0 and 1. The larger scale widens
    // the round cross-section.
    float across = std::max(scale[(direction + 1) % 3], scale[(direction + 2) % 3]);
    out.kind = ShapeDesc::Kind::Capsule;
    out.axis = direction;
    float r = std::max(radius * across, MinimumExtent);
    // Height includes both round ends, so it can never be less than 2r. Radius 0.5 with height 0.4
    // at unit scale gives a height of 1, which is a sphere.
    out.dims = Vector3(r, std::max(height * along, 2.0f * r), 0);
    return true;
}

} // namespace Engine::Physics
