/*
 * Derives world placement from local values by walking up the owners' parent chain on each call;
 * nothing is cached, so the cost grows with depth. World setters convert into the parent's space,
 * store the local value and call Changed(), which lets caches notice the move. RectTransform
 * builds on this: CanvasRect works down from the root rectangle, applying LocalRect and the local
 * scale at each level.
 */
#include "Engine/Core/Transform.h"

#include "Engine/Core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

Transform* Transform::Parent() const {
    GameObject* p = _owner.Parent();
    return p ? &p->GetTransform() : nullptr;
}

// Translation times rotation times scale: a point is scaled first, then rotated, then moved.
Matrix4 Transform::LocalMatrix() const {
    Matrix4 m = glm::translate(Matrix4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

Matrix4 Transform::LocalToWorldMatrix() const {
    Transform* p = Parent();
    return p ? p->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::Position() const {
    Transform* p = Parent();
    return p ? p->TransformPoint(_localPosition) : _localPosition;
}

std::uint64_t Transform::s_changeClock = 0;
std::uint64_t Transform::s_watchedChangeClock = 0;

void Transform::SetPosition(const Vector3& world) {
    Transform* p = Parent();
    // The exact inverse of Position(), which maps the local position through the parent's matrix.
    _localPosition = p ? p->InverseTransformPoint(world) : world;
    Changed();
}

Quaternion Transform::Rotation() const {
    Transform* p = Parent();
    return p ? p->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    Transform* p = Parent();
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up over repeated sets.
    _localRotation = glm::normalize(p ? glm::inverse(p->Rotation()) * world : world);
    Changed();
}

Vector3 Transform::LossyScale() const {
    Transform* p = Parent();
    // A per-axis product that ignores rotation, so it is only approximate under a rotated child of
    // an unevenly scaled parent.
    return p ? p->LossyScale() * _localScale : _localScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 dir = target - Position();
    // A target at our own position gives no direction, so the rotation is left alone.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // Looking nearly along the up vector leaves no usable sideways axis. With the default +Y up,
    // +Z takes over when looking straight up or down.
    Vector3 u = std::fabs(glm::dot(dir, glm::normalize(up))) > 0.999f ? Vector3(0, 0, 1) : up;
    // quatLookAt looks down -Z; our forward is +Z.
    SetRotation(glm::quatLookAtLH(dir, u));
}

Transform* Transform::Find(std::string_view path) const {
    const GameObject* current = &_owner;
    // Each pass steps down one name: "Panel/Title" finds "Panel", then "Title" below it. An empty
    // path returns this transform.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        current = current->Child(name);
        if (!current) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return &current->GetTransform();
}

int Transform::ChildCount() const { return static_cast<int>(_owner.Children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& children = _owner.Children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return &children[index]->GetTransform();
}

// For a parent at x 0 and 200 wide, anchors 0 to 1, sizeDelta.x -20, pivot 0.5 and anchored x 0,
// the width is 180, the pivot sits at 100 and x becomes 10.
Rect RectTransform::LocalRect(const Rect& parent) const {
    Vector2 aMin{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    Vector2 aMax{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    Vector2 size = (aMax - aMin) + sizeDelta;
    // The pivot sits at the anchors' reference point (pivot-weighted) plus the anchored position.
    Vector2 ref = aMin + (aMax - aMin) * pivot;
    Vector2 pivotPos = ref + AnchoredPosition();
    return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

Rect RectTransform::CanvasRect() const {
    if (_isRoot) return _rootRect;
    Transform* p = Parent();
    if (!p || !p->IsRect()) {
        // A rectangle without a rectangle parent is placed around its local position.
        Vector2 size = sizeDelta;
        Vector2 pos = AnchoredPosition();
        return {pos.x - size.x * pivot.x, pos.y - size.y * pivot.y, size.x, size.y};
    }
    // The parent's result already includes its scale, so anchors are measured on the scaled
    // rectangle.
    Rect parentRect = static_cast<RectTransform*>(p)->CanvasRect();
    Rect local = LocalRect(parentRect);
    // Scale around the pivot (used by punch and scale animations).
    Vector2 s{LocalScale().x, LocalScale().y};
    Vector2 pivotPos{local.x + local.width * pivot.x, local.y + local.height * pivot.y};
    // A 100 wide rectangle at x 0 with pivot 0.5 and scale 2 becomes 200 wide at x -50; the pivot
    // stays at 50.
    return {pivotPos.x - local.width * pivot.x * s.x, pivotPos.y - local.height * pivot.y * s.y, local.width * s.x,
            local.height * s.y};
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Transform* p = Parent();
    Rect parentRect = (p && p->IsRect()) ? static_cast<RectTransform*>(p)->CanvasRect() : Rect{};
    // Undoes the size formula in LocalRect: for size 50 across a 200 wide anchor span, sizeDelta
    // becomes -150. Without a rectangle parent the span is 0 and sizeDelta is the size itself.
    float anchorSpan = horizontal ? parentRect.width * (anchorMax.x - anchorMin.x)
                                  : parentRect.height * (anchorMax.y - anchorMin.y);
    if (horizontal) sizeDelta.x = size - anchorSpan;
    else sizeDelta.y = size - anchorSpan;
}

} // namespace Engine
