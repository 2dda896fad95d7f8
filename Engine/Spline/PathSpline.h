#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Spline/RoadCurve.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Spline {

// A road curve laid through designer control points. The points are in the object's local space; the
// curve is built in world space from the object's placement at build time, so every answer (positions,
// directions, lengths, nearest points) is in world units. Moving the object later needs Rebuild().
// Percents are arc-length fractions: 0 at the first point, 1 at the last.
class PathSpline : public Component {
    ENGINE_OBJECT(PathSpline)
public:
    std::vector<Vector3> points;

    static void DeclareFields(FieldList<PathSpline>& f) { f("points", &PathSpline::points); }

    // Builds the curve again from `points` and the object's current placement (the full update), and
    // reports bad points. Without it the first query builds the curve; after changing `points` or
    // moving the object, call it again.
    void Rebuild();
    const RoadCurve& Curve() const;
    // Counts the builds, so users of the curve can tell when it changed.
    std::uint64_t Revision() const { return _revision; }

    double Length() const { return Curve().Length(); }
    Vector3 EvaluatePosition(double percent) const { return Curve().EvaluatePosition(percent); }
    Vector3 EvaluateDirection(double percent) const { return Curve().EvaluateDirection(percent); }
    RoadCurve::Sample Evaluate(double percent) const { return Curve().Evaluate(percent); }
    // The percent of the curve point nearest to a world position, searching the whole curve.
    double Project(const Vector3& worldPoint) const { return Curve().Project(worldPoint); }
    // The same, faster when the answer is near `previousPercent` (see RoadCurve::ProjectNear).
    double ProjectNear(const Vector3& worldPoint, double previousPercent) const {
        return Curve().ProjectNear(worldPoint, previousPercent);
    }
    // World length along the curve between two percents, in either order.
    double LengthBetween(double fromPercent, double toPercent) const {
        return Curve().LengthBetween(fromPercent, toPercent);
    }
    double Travel(double fromPercent, double distance) const { return Curve().Travel(fromPercent, distance); }

    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;

private:
    void Build() const;
    void ReportProblems();

    mutable RoadCurve _curve;
    mutable bool _built = false;
    mutable std::uint64_t _revision = 0;
    std::vector<std::string> _reported; // the problems last written to the log
};

} // namespace Engine::Spline
