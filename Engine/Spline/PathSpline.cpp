#include "Engine/Spline/PathSpline.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

#include <cmath>

namespace Engine::Spline {

ENGINE_REGISTER_COMPONENT(PathSpline)

void PathSpline::Rebuild() {
    Build();
    ReportProblems();
}

const RoadCurve& PathSpline::Curve() const {
    if (!_built) Build();
    return _curve;
}

void PathSpline::Build() const {
    std::vector<Vector3> world;
    world.reserve(points.size());
    Matrix4 toWorld = GetTransform().LocalToWorldMatrix();
    for (const Vector3& p : points)
        world.push_back(Vector3(toWorld * Vector4(p, 1.0f)));
    _curve.Build(world);
    _built = true;
    ++_revision;
}

// Loading and copying set the fields before the object is put in its place, so the curve waits for the
// first query (a follower going live) or an explicit rebuild.
void PathSpline::OnFieldsLoaded() {
    _built = false;
    ReportProblems();
}

void PathSpline::ReportProblems() {
    // The same problems again (a rebuild of the same bad curve) are not repeated in the log.
    auto problems = Validate();
    if (problems != _reported) {
        Detail::LogIssues(problems);
        _reported = std::move(problems);
    }
}

std::vector<std::string> PathSpline::Validate() const {
    std::vector<std::string> problems;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3& p = points[i];
        if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)))
            problems.push_back(Detail::FieldPath(*this, "PathSpline", "points[" + std::to_string(i) + "]") +
                               " is not a finite position; it is left out of the curve");
    }
    if (points.size() < 2) {
        problems.push_back(Detail::FieldPath(*this, "PathSpline", "points") +
                           " needs at least two control points, found " + std::to_string(points.size()));
    } else if (RoadCurve::CleanPoints(points).size() < 2) {
        problems.push_back(Detail::FieldPath(*this, "PathSpline", "points") +
                           " all lie at one place, so the road has zero length");
    }
    return problems;
}

} // namespace Engine::Spline
