#pragma once
#include "Engine/Core/Math.h"

#include <cstdint>
#include <string_view>

namespace Engine {

class GameObject;

// Position, rotation and scale of a game object relative to its parent. World values are derived
// through the parent chain on demand.
class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(owner), _changeStamp(++s_changeClock) {}
    virtual ~Transform() {
        if (_watched) ++s_watchedChangeClock;
    }

    GameObject& GetGameObject() const { return _owner; }
    Transform* Parent() const;

    const Vector3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p) {
        _localPosition = p;
        Changed();
    }
    const Quaternion& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q) {
        _localRotation = glm::normalize(q);
        Changed();
    }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s) {
        _localScale = s;
        Changed();
    }
    Vector3 LocalEulerAngles() const { return QuaternionToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vector3& e) {
        _localRotation = EulerToQuaternion(e);
        Changed();
    }

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 EulerAngles() const { return QuaternionToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(EulerToQuaternion(e)); }
    Vector3 LossyScale() const;

    // +Z is forward, +Y up, +X right.
    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));
    void Translate(const Vector3& worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(_localRotation * EulerToQuaternion(eulerDegrees)); }

    Matrix4 LocalMatrix() const;
    Matrix4 LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }

    // Finds a descendant by a path of child names ("Panel/Title").
    Transform* Find(std::string_view path) const;
    int ChildCount() const;
    Transform* GetChild(int index) const;

    virtual bool IsRect() const { return false; }

    // Changes whenever the local position, rotation or scale is set, and differs between any two
    // transforms ever made: whoever caches something derived from the placement (a physics volume)
    // compares one number per object instead of the values.
    std::uint64_t ChangeStamp() const { return _changeStamp; }

    // Marks the transform as one a cache depends on (the object of a still physics volume, or one of its
    // ancestors). From then on, setting it, reparenting its object or destroying it also advances
    // WatchedChangeClock(): while that reads as before, none of the watched transforms moved, and a
    // thousand still volumes need not be checked one by one.
    void Watch() const { _watched = true; }
    static std::uint64_t WatchedChangeClock() { return s_watchedChangeClock; }

private:
    friend class GameObject; // a new parent moves the object as much as a new position does
    void Changed() {
        _changeStamp = ++s_changeClock;
        if (_watched) ++s_watchedChangeClock;
    }
    static std::uint64_t s_changeClock; // the transforms are only changed from the main thread
    static std::uint64_t s_watchedChangeClock;
    mutable bool _watched = false; // sticky: a transform watched once stays watched

    GameObject& _owner;
    std::uint64_t _changeStamp;
    Vector3 _localPosition{0.0f};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1.0f};
};

// A rectangle inside its parent rectangle, for interface objects. Anchors are fractions of the parent's
// rectangle; the anchored position places the pivot relative to the anchors' reference point.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0; // x, y: bottom-left corner
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Transform {
public:
    using Transform::Transform;
    bool IsRect() const override { return true; }

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    Vector2 AnchoredPosition() const { return {LocalPosition().x, LocalPosition().y}; }
    void SetAnchoredPosition(const Vector2& p) { SetLocalPosition({p.x, p.y, LocalPosition().z}); }
    Vector3 AnchoredPosition3D() const { return LocalPosition(); }
    void SetAnchoredPosition3D(const Vector3& p) { SetLocalPosition(p); }
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    // The rectangle in the parent's rectangle space (local to the parent), and in canvas space.
    Rect LocalRect(const Rect& parentRect) const;
    Rect CanvasRect() const;
    Vector2 Size() const { return {CanvasRect().width, CanvasRect().height}; }

    // The canvas root's rectangle (set by the canvas from the screen size and scale factor).
    void SetRootRect(const Rect& r) {
        _rootRect = r;
        _isRoot = true;
    }
    bool IsRoot() const { return _isRoot; }

private:
    Rect _rootRect{};
    bool _isRoot = false;
};

} // namespace Engine
