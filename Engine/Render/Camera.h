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

    float fieldOfView = 60.0f; // vertical, degrees (at referenceAspect when that is set)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    // Width over height of the screen the view was framed for; 0 keeps the vertical field of view on
    // every screen. When set, matchWidthOrHeight says what of that framing other screens keep, as the
    // interface's canvas scaler does: 0 the horizontal field of view (a wider screen sees less above
    // and below, not more to the sides), 1 the vertical one, 0.5 half way in proportion, which scales
    // the 3D view about the screen's centre exactly as a canvas with the same reference and match
    // scales the interface, so what the interface keeps clear of stays clear on every screen.
    float referenceAspect = 0.0f;
    float matchWidthOrHeight = 0.0f;

    static void DeclareFields(FieldList<Camera>& f) {
        f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane)(
            "farClipPlane", &Camera::farClipPlane)("backgroundColor", &Camera::backgroundColor)(
            "referenceAspect", &Camera::referenceAspect)("matchWidthOrHeight", &Camera::matchWidthOrHeight);
    }

    // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* Main();

    float FieldOfView() const { return fieldOfView; }
    // Values outside (0, 180) degrees are refused with an error.
    void SetFieldOfView(float degrees);
    float Aspect() const;
    // The vertical field of view drawn with on this screen, in degrees (see referenceAspect).
    float VerticalFieldOfView() const;
    // The vertical field of view that shows horizontalDegrees across a screen of this aspect.
    static float VerticalFromHorizontal(float horizontalDegrees, float aspect);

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
