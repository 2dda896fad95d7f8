#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <string>
#include <vector>

namespace Engine::Physics {

class Rigidbody;

// The shape a collider asks the physics world for, in world units (its object's scale applied).
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 dims{0.0f}; // box: half extents; sphere: x = radius; capsule: x = radius, y = full height
    int axis = 1;       // capsule axis: 0 = X, 1 = Y, 2 = Z
    bool operator==(const ShapeDesc&) const = default;
};

// A volume on a game object: solid (bodies collide with it) or a trigger (it only reports enter and leave).
// A collider belongs to the Rigidbody on its object or the nearest ancestor; without one it is static.
// Switching it off (or deactivating or destroying its object) takes it out of the world and sends a leave
// for every volume it overlapped.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center{0.0f}; // offset of the volume in the object's local space
    static void DeclareFields(FieldList<Collider>& f);

    // The body this collider moves with; null for a static collider.
    Rigidbody* AttachedRigidbody() const;

    // Designer errors (zero or negative sizes), naming the object and the field.
    std::vector<std::string> Validate() const override;
    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

    // The shape for an object of the given (absolute) scale; false with `error` set when a size is bad.
    virtual bool Describe(const Vector3& scale, ShapeDesc& out, std::string& error) const = 0;
    // The designer values the shape is made from, packed, so the physics step can tell at a glance
    // whether they changed.
    virtual Vector4 ShapeFields() const = 0;
    // "BoxCollider on \"Root/Door\"", for messages.
    std::string Label() const;

private:
    friend class PhysicsWorld;
    int _slot = -1;
};

class BoxCollider : public Collider {
    ENGINE_OBJECT(BoxCollider)
public:
    Vector3 size{1.0f};
    static void DeclareFields(FieldList<BoxCollider>& f);
    bool Describe(const Vector3& scale, ShapeDesc& out, std::string& error) const override;
    Vector4 ShapeFields() const override { return Vector4(size, 0.0f); }
};

class SphereCollider : public Collider {
    ENGINE_OBJECT(SphereCollider)
public:
    float radius = 0.5f;
    static void DeclareFields(FieldList<SphereCollider>& f);
    bool Describe(const Vector3& scale, ShapeDesc& out, std::string& error) const override;
    Vector4 ShapeFields() const override { return Vector4(radius, 0.0f, 0.0f, 0.0f); }
};

// A capsule along one local axis; a height below twice the radius makes it a sphere.
class CapsuleCollider : public Collider {
    ENGINE_OBJECT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // 0 = X, 1 = Y, 2 = Z
    static void DeclareFields(FieldList<CapsuleCollider>& f);
    bool Describe(const Vector3& scale, ShapeDesc& out, std::string& error) const override;
    Vector4 ShapeFields() const override {
        return Vector4(radius, height, static_cast<float>(direction), 0.0f);
    }
};

} // namespace Engine::Physics
