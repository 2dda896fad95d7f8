#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Spline/PathSpline.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Spline {

// A flat strip of `width` laid along a road curve from the percent `clipFrom` to the percent `clipTo`
// (a travelled-path marking, a road surface). The mesh is in this object's local space, so it can sit
// on another object than the curve; it is handed to the object's MeshFilter when there is one.
// Cross-sections stand at both clip ends and, between them, every `sampleSpacing` along the road from
// its start, so they stay fixed to the road as the clip range changes: moving only `clipTo` (a path
// growing as a vehicle drives) adds or drops the sections at that end instead of building it all again.
// Rebuild() builds it now; it is also brought up to date at the end of a frame in which the clip range,
// the sizes or the curve changed, and on reading Mesh(). The same Mesh object is kept and refilled, so
// its buffers are reused. An empty range (clipTo at or before clipFrom) gives an empty mesh.
class PathStrip : public Component {
    ENGINE_OBJECT(PathStrip)
public:
    Ref<PathSpline> spline; // unset: the PathSpline on this object
    double clipFrom = 0.0;
    double clipTo = 1.0;
    float width = 1.0f;
    float sampleSpacing = 1.0f; // world distance between cross-sections
    float heightOffset = 0.0f;  // lifts the strip off the road, along its normal

    static void DeclareFields(FieldList<PathStrip>& f) {
        f("spline", &PathStrip::spline)("clipFrom", &PathStrip::clipFrom)("clipTo", &PathStrip::clipTo)(
            "width", &PathStrip::width)("sampleSpacing", &PathStrip::sampleSpacing)("heightOffset",
                                                                                    &PathStrip::heightOffset);
    }

    // The curve it follows: `spline`, or the PathSpline on its own object when `spline` was never set.
    PathSpline* Spline() const;
    void SetSpline(PathSpline* newSpline) { spline = newSpline; }
    double ClipFrom() const { return clipFrom; }
    void SetClipFrom(double percent) { clipFrom = percent; }
    double ClipTo() const { return clipTo; }
    void SetClipTo(double percent) { clipTo = percent; }

    void Rebuild();
    const Render::Mesh& Mesh() const;
    // Counts the builds, so a renderer can tell when to upload the mesh again.
    std::uint64_t Revision() const { return _revision; }

    void OnFieldsLoaded() override;
    void Awake() override;
    void LateUpdate() override;
    std::vector<std::string> Validate() const override;

private:
    // What the mesh was built from; a difference means it is stale.
    struct Inputs {
        const PathSpline* spline = nullptr;
        std::uint64_t splineRevision = 0;
        double clipFrom = 0, clipTo = 0;
        float width = 0, sampleSpacing = 0, heightOffset = 0;
        Matrix4 toWorld{1.0f};
        bool operator==(const Inputs&) const = default;
    };
    Inputs CurrentInputs() const;
    // Brings the mesh up to `inputs`, by the cheaper way when only clipTo moved.
    void Refresh(const Inputs& inputs) const;
    void Build(const Inputs& inputs) const;
    void MoveEnd(const Inputs& inputs) const;
    void Finish(const Inputs& inputs) const;
    void AddSection(const RoadCurve& curve, double percent) const;
    void DropSection() const;
    double GridPercent(long long k) const { return static_cast<double>(k) * _step; }

    mutable std::shared_ptr<Render::Mesh> _mesh = std::make_shared<Render::Mesh>();
    mutable Inputs _builtFrom;
    mutable bool _built = false;
    mutable std::uint64_t _revision = 0;
    // How the current mesh was laid out: sections at clipFrom, at the grid points k * _step for
    // k in [_firstGrid, _nextGrid), and at clipTo; each section's across direction in world space (the
    // fallback for the next one where the road runs straight up).
    mutable double _step = 0, _margin = 0; // grid step and the gap kept to the ends, in percent
    mutable long long _firstGrid = 0, _nextGrid = 0;
    mutable std::vector<Vector3> _rights;
    mutable Matrix4 _toLocal{1.0f};
    mutable Quaternion _toLocalRotation{1, 0, 0, 0};
    mutable float _half = 0, _heightOffset = 0;
    mutable double _uvPerPercent = 0;
};

} // namespace Engine::Spline
