#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <string>
#include <vector>

namespace Engine::Render {

class Camera;
class RenderSystem;

// Marks an object for the off-screen arrow: while enabled, and while the object is outside the main
// camera's view, an arrow at the screen's edge points towards it. The interface draws the arrows from
// IndicatorSystem::Visible() (or reads each marker), positions in screen pixels from the bottom-left.
class TargetIndicator : public Component {
    ENGINE_OBJECT(TargetIndicator)
public:
    Color color = Color::Red();
    std::string arrowSprite;
    float edgeMargin = 60.0f; // pixels kept between the arrow and the screen edge

    static void DeclareFields(FieldList<TargetIndicator>& f) {
        f("color", &TargetIndicator::color)("arrowSprite", &TargetIndicator::arrowSprite)(
            "edgeMargin", &TargetIndicator::edgeMargin);
    }

    // Results of the latest late step.
    bool IsOffScreen() const { return _offScreen; }
    Vector2 ArrowPosition() const { return _arrowPosition; }
    // Degrees counter-clockwise from screen right (0: the target is to the right, 90: above).
    float ArrowAngle() const { return _arrowAngle; }

    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;

private:
    friend class IndicatorSystem;
    bool _offScreen = false;
    Vector2 _arrowPosition{0.0f};
    float _arrowAngle = 0.0f;
};

// Places the arrows each frame after the late steps (so the camera rig has moved the camera).
class IndicatorSystem {
public:
    struct Placement {
        bool offScreen = false;
        Vector2 position{0.0f};
        float angle = 0.0f;
    };
    // Where the arrow for a world point goes, seen by a camera on a screen of the given size.
    static Placement Place(const Camera& camera, const Vector3& world, Vector2 screenSize, float margin);
    // The enabled markers whose object is off screen this frame.
    static std::vector<TargetIndicator*> Visible();
    static void UpdateAll(RenderSystem& system);
};

} // namespace Engine::Render
