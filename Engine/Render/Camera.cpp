#include "Engine/Render/Camera.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/UI/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(Camera)

Camera* Camera::Main() {
    if (auto* system = RenderSystem::Find())
        for (Camera* c : system->cameras)
            if (c->IsActiveAndEnabled() && c->CompareTag(MainCameraTag)) return c;
    // While a scene is being brought to life, a component created before the camera asks for it before
    // the camera's enabling step has run: look through the scene instead.
    if (!World::HasCurrent()) return nullptr;
    for (GameObject* go : FindGameObjectsWithTag(MainCameraTag))
        if (auto* c = go->GetComponent<Camera>(); c && c->Enabled() && go->ActiveInHierarchy()) return c;
    return nullptr;
}

void Camera::OnEnable() {
    if (auto* s = RenderSystem::Ensure()) s->cameras.push_back(this);
}

void Camera::OnDisable() {
    if (auto* s = RenderSystem::Find()) std::erase(s->cameras, this);
}

void Camera::SetFieldOfView(float degrees) {
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        Log::Error("{}: Camera field of view must be between 0 and 180 degrees, got {}; kept {}",
                   GetGameObject().Path(), degrees, fieldOfView);
        return;
    }
    fieldOfView = degrees;
}

float Camera::Aspect() const {
    Vector2 size = UI::Screen::Size();
    return size.y > 0 ? size.x / size.y : 1.0f;
}

float Camera::VerticalFromHorizontal(float horizontalDegrees, float aspect) {
    const float halfWidth = std::tan(glm::radians(horizontalDegrees) * 0.5f);
    return glm::degrees(2.0f * std::atan(halfWidth / std::max(aspect, 1e-4f)));
}

float Camera::VerticalFieldOfView() const {
    if (!(referenceAspect > 0.0f)) return fieldOfView;
    // Keeping the width scales the view's height by referenceAspect / aspect; keeping the height by 1;
    // a match in between blends the two in proportion (in log space, as the canvas scaler does).
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) *
                             std::pow(referenceAspect / std::max(Aspect(), 1e-4f), 1.0f - match);
    // Never so wide that the projection turns over, however narrow the screen.
    return std::min(glm::degrees(2.0f * std::atan(halfHeight)), 170.0f);
}

Matrix4 Camera::WorldToCameraMatrix() const {
    // Position and rotation only: a scaled camera object does not stretch the view.
    const Transform& t = GetTransform();
    Matrix4 rotation = glm::mat4_cast(glm::conjugate(t.Rotation()));
    return rotation * glm::translate(Matrix4(1.0f), -t.Position());
}

Matrix4 Camera::ProjectionMatrix() const {
    // Camera space looks down +Z; GL looks down -Z, so flip z before the usual perspective.
    Matrix4 flip = glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
    return glm::perspective(glm::radians(VerticalFieldOfView()), Aspect(), nearClipPlane, farClipPlane) * flip;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 p = Vector3(WorldToCameraMatrix() * Vector4(world, 1.0f));
    float tanHalf = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
    // Too close to the camera plane to divide: report the centre at that depth.
    float z = std::fabs(p.z) < 1e-6f ? (p.z < 0 ? -1e-6f : 1e-6f) : p.z;
    float ndcX = p.x / (z * tanHalf * Aspect());
    float ndcY = p.y / (z * tanHalf);
    return {(ndcX + 1.0f) * 0.5f, (ndcY + 1.0f) * 0.5f, p.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    Vector2 size = UI::Screen::Size();
    return {v.x * size.x, v.y * size.y, v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Vector2 size = UI::Screen::Size();
    float tanHalf = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
    float ndcX = screen.x / size.x * 2.0f - 1.0f;
    float ndcY = screen.y / size.y * 2.0f - 1.0f;
    Vector3 local(ndcX * screen.z * tanHalf * Aspect(), ndcY * screen.z * tanHalf, screen.z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

void Camera::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> Camera::Validate() const {
    std::vector<std::string> issues;
    if (!(fieldOfView > 0.0f && fieldOfView < 180.0f))
        issues.push_back(Detail::FieldPath(*this, "Camera", "fieldOfView") +
                         fmt::format(" must be between 0 and 180 degrees, found {}", fieldOfView));
    if (!(nearClipPlane > 0.0f))
        issues.push_back(Detail::FieldPath(*this, "Camera", "nearClipPlane") +
                         fmt::format(" must be positive, found {}", nearClipPlane));
    if (!(farClipPlane > nearClipPlane))
        issues.push_back(
            Detail::FieldPath(*this, "Camera", "farClipPlane") +
            fmt::format(" must be beyond nearClipPlane ({}), found {}", nearClipPlane, farClipPlane));
    if (matchWidthOrHeight < 0.0f || matchWidthOrHeight > 1.0f)
        issues.push_back(Detail::FieldPath(*this, "Camera", "matchWidthOrHeight") +
                         fmt::format(" must be between 0 (keep the width) and 1 (keep the height), found {}",
                                     matchWidthOrHeight));
    if (referenceAspect < 0.0f)
        issues.push_back(Detail::FieldPath(*this, "Camera", "referenceAspect") +
                         fmt::format(" must be 0 (keep the vertical view) or a width over height, found {}",
                                     referenceAspect));
    return issues;
}

} // namespace Engine::Render
