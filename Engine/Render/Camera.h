#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

namespace Engine::Render {

// A perspective view from the object's position along its forward (+Z) direction. Screen points are
// pixels of UI::Screen with the origin at the bottom-left, as the pointer positions are.
class Camera : public Component {
    ENGINE_OBJECT(Camera)
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

    static void DeclareFields(FieldList<Camera>& f) {
        f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane)(
            "farClipPlane", &Camera::farClipPlane)("backgroundColor", &Camera::backgroundColor);
    }

    // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* Main();

    float FieldOfView() const { return fieldOfView; }
    // Values outside (0, 180) degrees are refused with an error.
    void SetFieldOfView(float degrees);
    float Aspect() const;

    // x, y in screen pixels; z the distance in front of the camera along its forward axis (negative
    // behind it, where x and y are mirrored and mean little).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // x, y in 0..1 across the screen; z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The world point at screen (x, y) and distance z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    // World to camera space (x right, y up, z forward) and the GL-style projection a renderer draws with.
    Matrix4 WorldToCameraMatrix() const;
    Matrix4 ProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;
};

} // namespace Engine::Render
