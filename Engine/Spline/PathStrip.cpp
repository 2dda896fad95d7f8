#include "Engine/Spline/PathStrip.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Spline/SplineIssues.h"

#include <algorithm>
#include <cmath>

namespace Engine::Spline {

ENGINE_REGISTER_COMPONENT(PathStrip)

namespace {
double Clamp01(double p) {
    return p > 0.0 ? (p < 1.0 ? p : 1.0) : 0.0;
} // NaN reads as 0
// A guard against a spacing far too fine for the road (a typo): the strip is built coarser.
constexpr int MaxIntervals = 1 << 16;
} // namespace

PathSpline* PathStrip::Spline() const {
    if (PathSpline* s = spline.Get()) return s;
    if (spline.IsDangling()) return nullptr; // its curve was destroyed: draw nothing rather than guess
    return GetComponent<PathSpline>();
}

PathStrip::Inputs PathStrip::CurrentInputs() const {
    Inputs in;
    in.spline = Spline();
    if (in.spline) in.splineRevision = in.spline->Revision();
    in.clipFrom = clipFrom;
    in.clipTo = clipTo;
    in.width = width;
    in.sampleSpacing = sampleSpacing;
    in.heightOffset = heightOffset;
    in.toWorld = GetTransform().LocalToWorldMatrix();
    return in;
}

void PathStrip::Rebuild() {
    Build(CurrentInputs());
}

const Render::Mesh& PathStrip::Mesh() const {
    Inputs now = CurrentInputs();
    if (!_built || !(now == _builtFrom)) Build(now);
    return *_mesh;
}

void PathStrip::OnFieldsLoaded() {
    Detail::LogProblems(Validate());
}

void PathStrip::Awake() {
    Rebuild();
}

void PathStrip::LateUpdate() {
    Inputs now = CurrentInputs();
    if (!_built || !(now == _builtFrom)) Build(now);
}

void PathStrip::Build(const Inputs& in) const {
    auto mesh = std::make_shared<Render::Mesh>();
    double from = Clamp01(in.clipFrom), to = Clamp01(in.clipTo);
    // Reading the curve may build it, which changes its revision: record the revision after that.
    const RoadCurve* curve = in.spline ? &in.spline->Curve() : nullptr;
    _builtFrom = in;
    if (in.spline) _builtFrom.splineRevision = in.spline->Revision();
    _built = true;
    ++_revision;

    if (curve && !curve->IsDegenerate() && to > from && in.width > 0 && in.sampleSpacing > 0) {
        const double length = (to - from) * curve->Length();
        const int intervals =
            std::clamp(static_cast<int>(std::ceil(length / in.sampleSpacing)), 1, MaxIntervals);
        const Matrix4 toLocal = glm::inverse(in.toWorld);
        const Quaternion toLocalRotation = glm::inverse(GetTransform().Rotation());
        const float half = 0.5f * in.width;
        Vector3 lastRight(1, 0, 0);
        mesh->positions.reserve(2 * (intervals + 1));
        mesh->normals.reserve(2 * (intervals + 1));
        mesh->uvs.reserve(2 * (intervals + 1));
        for (int i = 0; i <= intervals; ++i) {
            double percent = i == intervals ? to : from + (to - from) * i / intervals;
            auto sample = curve->Evaluate(percent);
            // Across the road, level with the world; where the road runs straight up, the last good one.
            Vector3 across = glm::cross(Vector3(0, 1, 0), sample.direction);
            float size = glm::length(across);
            Vector3 right = size > 1e-4f ? across / size : lastRight;
            lastRight = right;
            Vector3 normal = glm::normalize(glm::cross(sample.direction, right));
            Vector3 center = sample.position + normal * in.heightOffset;
            mesh->positions.push_back(Vector3(toLocal * Vector4(center - right * half, 1.0f)));
            mesh->positions.push_back(Vector3(toLocal * Vector4(center + right * half, 1.0f)));
            Vector3 localNormal = glm::normalize(toLocalRotation * normal);
            mesh->normals.push_back(localNormal);
            mesh->normals.push_back(localNormal);
            // Along the road the texture is fixed to the road (one repeat per width), so clipping does
            // not make it slide.
            float v = static_cast<float>(percent * curve->Length() / in.width);
            mesh->uvs.push_back({0.0f, v});
            mesh->uvs.push_back({1.0f, v});
        }
        // Two triangles a quad, wound so that cross(b - a, c - a) points along the normal.
        mesh->indices.reserve(6 * intervals);
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(intervals); ++i) {
            std::uint32_t left = 2 * i, right = left + 1, nextLeft = left + 2, nextRight = left + 3;
            mesh->indices.insert(mesh->indices.end(), {left, nextLeft, nextRight, left, nextRight, right});
        }
    }
    _mesh = std::move(mesh);
    if (auto* filter = GetComponent<Render::MeshFilter>()) filter->SetMesh(_mesh);
}

std::vector<std::string> PathStrip::Validate() const {
    std::vector<std::string> problems;
    auto field = [&](const char* name) { return Detail::FieldPath(*this, "PathStrip", name); };
    if (!Spline())
        problems.push_back(field("spline") +
                           " is not set and the object has no PathSpline, so there is nothing to follow");
    if (!(width > 0)) problems.push_back(fmt::format("{} must be positive, found {}", field("width"), width));
    if (!(sampleSpacing > 0))
        problems.push_back(
            fmt::format("{} must be positive, found {}", field("sampleSpacing"), sampleSpacing));
    if (!(clipFrom >= 0 && clipFrom <= 1))
        problems.push_back(fmt::format("{} must be between 0 and 1, found {}", field("clipFrom"), clipFrom));
    if (!(clipTo >= 0 && clipTo <= 1))
        problems.push_back(fmt::format("{} must be between 0 and 1, found {}", field("clipTo"), clipTo));
    return problems;
}

} // namespace Engine::Spline
