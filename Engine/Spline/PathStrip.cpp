#include "Engine/Spline/PathStrip.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Render/MeshRenderer.h"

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
// Sections reserved up front at most; a longer strip grows its buffers geometrically.
constexpr int MaxReserved = 1 << 13;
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
    Refresh(CurrentInputs());
    return *_mesh;
}

void PathStrip::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

void PathStrip::Awake() {
    Rebuild();
}

void PathStrip::LateUpdate() {
    Refresh(CurrentInputs());
}

void PathStrip::Refresh(const Inputs& now) const {
    if (_built && now == _builtFrom) return;
    Inputs endMoved = now;
    endMoved.clipTo = _builtFrom.clipTo;
    // A non-empty strip whose end alone moved keeps its sections up to there.
    if (_built && _rights.size() >= 2 && endMoved == _builtFrom &&
        Clamp01(now.clipTo) > Clamp01(now.clipFrom))
        MoveEnd(now);
    else
        Build(now);
}

void PathStrip::Build(const Inputs& in) const {
    Render::Mesh& mesh = *_mesh;
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
    _rights.clear();
    const double from = Clamp01(in.clipFrom), to = Clamp01(in.clipTo);
    // Reading the curve may build it, which changes its revision: Finish records the revision after that.
    const RoadCurve* curve = in.spline ? &in.spline->Curve() : nullptr;
    const bool usable = curve && !curve->IsDegenerate() && in.width > 0 && in.sampleSpacing > 0;
    if (usable) {
        const double length = curve->Length();
        _step = std::max(static_cast<double>(in.sampleSpacing), length / MaxIntervals) / length;
        // Room for the rest of the road (within reason), so a path growing to its end allocates only here,
        // also when it starts empty and grows from its first frame.
        const auto sections = static_cast<size_t>(std::min((1.0 - from) / _step + 3.0, double(MaxReserved)));
        mesh.positions.reserve(2 * sections);
        mesh.normals.reserve(2 * sections);
        mesh.uvs.reserve(2 * sections);
        mesh.indices.reserve(6 * sections);
        _rights.reserve(sections);
    }
    if (usable && to > from) {
        const double length = curve->Length();
        _margin = 1e-3 * _step; // no sliver of a quad next to an end
        _toLocal = glm::inverse(in.toWorld);
        _toLocalRotation = glm::inverse(GetTransform().Rotation());
        _half = 0.5f * in.width;
        _heightOffset = in.heightOffset;
        _uvPerPercent = length / in.width;

        AddSection(*curve, from);
        _firstGrid = static_cast<long long>(std::floor(from / _step)) + 1;
        while (GridPercent(_firstGrid) <= from + _margin)
            ++_firstGrid;
        _nextGrid = _firstGrid;
        while (GridPercent(_nextGrid) < to - _margin)
            AddSection(*curve, GridPercent(_nextGrid++));
        AddSection(*curve, to);
    }
    Finish(in);
}

// The sections that stood at or beyond the new end go, the grid points up to it come, then the end.
// The result is the one a full build gives.
void PathStrip::MoveEnd(const Inputs& in) const {
    const RoadCurve& curve = in.spline->Curve();
    if (in.spline->Revision() != _builtFrom.splineRevision)
        return Build(in); // the curve was rebuilt just now
    const double to = Clamp01(in.clipTo);
    DropSection();
    while (_nextGrid > _firstGrid && GridPercent(_nextGrid - 1) >= to - _margin) {
        DropSection();
        --_nextGrid;
    }
    while (GridPercent(_nextGrid) < to - _margin)
        AddSection(curve, GridPercent(_nextGrid++));
    AddSection(curve, to);
    Finish(in);
}

void PathStrip::Finish(const Inputs& in) const {
    _builtFrom = in;
    if (in.spline) _builtFrom.splineRevision = in.spline->Revision();
    _built = true;
    ++_revision;
    if (auto* filter = GetComponent<Render::MeshFilter>()) filter->SetMesh(_mesh);
}

void PathStrip::AddSection(const RoadCurve& curve, double percent) const {
    Render::Mesh& mesh = *_mesh;
    auto sample = curve.Evaluate(percent);
    // Across the road, level with the world; where the road runs straight up, the last good one.
    Vector3 across = glm::cross(Vector3(0, 1, 0), sample.direction);
    float size = glm::length(across);
    Vector3 right = size > 1e-4f ? across / size : (_rights.empty() ? Vector3(1, 0, 0) : _rights.back());
    Vector3 normal = glm::normalize(glm::cross(sample.direction, right));
    Vector3 center = sample.position + normal * _heightOffset;
    const auto nextLeft = static_cast<std::uint32_t>(mesh.positions.size()), nextRight = nextLeft + 1;
    mesh.positions.push_back(Vector3(_toLocal * Vector4(center - right * _half, 1.0f)));
    mesh.positions.push_back(Vector3(_toLocal * Vector4(center + right * _half, 1.0f)));
    Vector3 localNormal = glm::normalize(_toLocalRotation * normal);
    mesh.normals.push_back(localNormal);
    mesh.normals.push_back(localNormal);
    // Along the road the texture is fixed to the road (one repeat per width), so clipping does not make
    // it slide.
    float v = static_cast<float>(percent * _uvPerPercent);
    mesh.uvs.push_back({0.0f, v});
    mesh.uvs.push_back({1.0f, v});
    // Two triangles a quad back to the previous section, wound so that cross(b - a, c - a) points along
    // the normal.
    if (!_rights.empty()) {
        const std::uint32_t lastLeft = nextLeft - 2, lastRight = nextLeft - 1;
        mesh.indices.insert(mesh.indices.end(),
                            {lastLeft, nextLeft, nextRight, lastLeft, nextRight, lastRight});
    }
    _rights.push_back(right);
}

void PathStrip::DropSection() const {
    Render::Mesh& mesh = *_mesh;
    mesh.positions.resize(mesh.positions.size() - 2);
    mesh.normals.resize(mesh.normals.size() - 2);
    mesh.uvs.resize(mesh.uvs.size() - 2);
    if (!mesh.indices.empty()) mesh.indices.resize(mesh.indices.size() - 6);
    _rights.pop_back();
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
