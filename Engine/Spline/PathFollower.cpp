/*
 * Keeps one number, a fraction of the road's arc length, and turns it into the object's position
 * and rotation through Place. Awake, SetPercent and SetSpline change the fraction or the curve and
 * place the object at once. Update advances the fraction by speed times scaled time, then places
 * the object.
 */
#include "Engine/Spline/PathFollower.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

#include <cmath>

namespace Engine::Spline {

ENGINE_REGISTER_COMPONENT(PathFollower)

namespace {
double Clamp01(double p) {
    return p > 0.0 ? (p < 1.0 ? p : 1.0) : 0.0;
} // NaN reads as 0
} // namespace

void PathFollower::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

void PathFollower::Awake() {
    _percent = Clamp01(startPercent);
    if (PathSpline* s = spline.Get()) Place(*s);
}

void PathFollower::SetSpline(PathSpline* newSpline) {
    if (spline.Get() == newSpline) return;
    spline = newSpline;
    // A change of curve re-arms the message, so a spline that goes missing later is logged once
    // more.
    _missingReported = false;
    if (newSpline) Place(*newSpline);
}

void PathFollower::SetPercent(double percent) {
    _percent = Clamp01(percent);
    if (PathSpline* s = spline.Get()) Place(*s);
}

void PathFollower::Update() {
    if (!follow) return;
    PathSpline* s = spline.Get();
    if (!s) {
        // Said once: a follower waiting for its road (speed 0) is not an error.
        if (followSpeed != 0.0f && !_missingReported) {
            Log::Error("{} is not set, so the object cannot move along a road",
                       Detail::FieldPath(*this, "PathFollower", "spline"));
            _missingReported = true;
        }
        return;
    }
    float dt = Time::DeltaTime();
    // Travel holds at the ends: at 0.99 of a 200-unit road, 3 units more give 1.005, clamped to 1.
    // Place runs even at speed 0, so a rebuilt curve still moves the object.
    if (followSpeed != 0.0f && dt > 0.0f) _percent = s->Travel(_percent, double(followSpeed) * dt);
    Place(*s);
}

void PathFollower::Place(const PathSpline& curve) {
    auto sample = curve.Evaluate(_percent);
    Transform& t = GetTransform();
    t.SetPosition(sample.position);
    // Forward (+Z) along the curve, up as near world up as the curve allows.
    Vector3 up = std::fabs(sample.direction.y) > 0.999f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // An up vector parallel to the direction would make the look-at's cross product vanish, hence
    // the switch near vertical.
    t.SetRotation(glm::quatLookAtLH(sample.direction, up));
}

std::vector<std::string> PathFollower::Validate() const {
    // The negated range test also catches NaN, which fails both comparisons.
    if (!(startPercent >= 0.0 && startPercent <= 1.0))
        return {fmt::format("{} must be between 0 and 1, found {}",
                            Detail::FieldPath(*this, "PathFollower", "startPercent"), startPercent)};
    return {};
}

} // namespace Engine::Spline
