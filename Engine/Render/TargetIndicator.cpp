/*
 * Works out where the arrow for an off-screen object sits on the screen and which way it points.
 * Markers join the RenderSystem's list when enabled and leave it when disabled. UpdateAll runs
 * Place for each listed marker and stores the result in it, and Visible then filters the list by
 * that stored flag.
 */
#include "Engine/Render/TargetIndicator.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/UI/Screen.h"

#include <algorithm>
#include <cmath>

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(TargetIndicator)

void TargetIndicator::OnEnable() {
    if (auto* s = RenderSystem::Ensure()) s->indicators.push_back(this);
}

void TargetIndicator::OnDisable() {
    // Cleared here because UpdateAll no longer reaches a marker that has left the list.
    _offScreen = false;
    if (auto* s = RenderSystem::Find()) std::erase(s->indicators, this);
}

void TargetIndicator::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> TargetIndicator::Validate() const {
    if (edgeMargin < 0.0f)
        return {Detail::FieldPath(*this, "TargetIndicator", "edgeMargin") +
                fmt::format(" must not be negative, found {}", edgeMargin)};
    return {};
}

IndicatorSystem::Placement IndicatorSystem::Place(const Camera& camera, const Vector3& world,
                                                  Vector2 screenSize, float margin) {
    Placement out;
    Vector3 p = camera.WorldToScreenPoint(world);
    bool inFront = p.z > camera.nearClipPlane;
    // A point exactly on the screen's border still counts as visible; position is then the point
    // itself and angle stays 0.
    if (inFront && p.x >= 0 && p.x <= screenSize.x && p.y >= 0 && p.y <= screenSize.y) {
        out.position = {p.x, p.y};
        return out;
    }
    out.offScreen = true;
    Vector2 centre = screenSize * 0.5f;
    Vector2 d(p.x - centre.x, p.y - centre.y);
    // Behind the camera the projection is mirrored; point the other way.
    if (!inFront) d = -d;
    if (glm::length(d) < 1e-4f) d = Vector2(0.0f, -1.0f); // straight behind: point down
    // Push from the centre along the direction until the margin-inset rectangle's edge.
    Vector2 half =
        glm::max(centre - Vector2(std::min(margin, centre.x), std::min(margin, centre.y)), Vector2(0.0f));
    // An axis with almost no offset gets infinity, so the other axis sets the scale. The length
    // check above ensures that at least one is finite.
    float sx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : INFINITY;
    float sy = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : INFINITY;
    float s = std::min(sx, sy);
    // On a 1920x1080 screen with margin 60, half is (900, 480). For d = (1200, 300), sx is 0.75
    // and sy 1.6, so the arrow lands at (1860, 765).
    out.position = centre + d * s;
    out.angle = glm::degrees(std::atan2(d.y, d.x));
    return out;
}

std::vector<TargetIndicator*> IndicatorSystem::Visible() {
    std::vector<TargetIndicator*> out;
    if (auto* s = RenderSystem::Find())
        for (TargetIndicator* t : s->indicators)
            if (t->IsOffScreen()) out.push_back(t);
    return out;
}

void IndicatorSystem::UpdateAll(RenderSystem& system) {
    if (system.indicators.empty()) return; // no marker: no camera search either
    Camera* camera = Camera::Main();
    for (TargetIndicator* t : system.indicators) {
        if (!camera) {
            // Without a main camera no arrow shows; the old position and angle stay but are stale.
            t->_offScreen = false;
            continue;
        }
        Placement p = Place(*camera, t->GetTransform().Position(), UI::Screen::Size(), t->edgeMargin);
        t->_offScreen = p.offScreen;
        t->_arrowPosition = p.position;
        t->_arrowAngle = p.angle;
    }
}

} // namespace Engine::Render
