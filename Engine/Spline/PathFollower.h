#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Spline/PathSpline.h"

#include <string>
#include <vector>

namespace Engine::Spline {

// Moves its object along a road curve at `followSpeed` world units per second of scaled time (a paused
// game stops it), facing along the curve. A negative speed drives it back; it stops at either end.
// Disabling the component, or clearing `follow`, leaves the object where it is.
class PathFollower : public Component {
    ENGINE_OBJECT(PathFollower)
public:
    Ref<PathSpline> spline;
    float followSpeed = 0.0f;
    double startPercent = 0.0; // where it stands when it goes live
    bool follow = true;

    static void DeclareFields(FieldList<PathFollower>& f) {
        f("spline", &PathFollower::spline)("followSpeed", &PathFollower::followSpeed)(
            "startPercent", &PathFollower::startPercent)("follow", &PathFollower::follow);
    }

    PathSpline* Spline() const { return spline.Get(); }
    // Follows another curve from the same percent, and puts the object there at once.
    void SetSpline(PathSpline* newSpline);
    // How far along the curve it is, as an arc-length fraction (0 to 1).
    double Percent() const { return _percent; }
    double Position() const { return _percent; }
    // Puts it at a percent (clamped to 0..1) at once.
    void SetPercent(double percent);

    void OnFieldsLoaded() override;
    void Awake() override;
    void Update() override;
    std::vector<std::string> Validate() const override;

private:
    void Place(const PathSpline& curve);

    double _percent = 0.0;
    bool _missingReported = false;
};

} // namespace Engine::Spline
