#pragma once
#include "Engine/Core/Math.h"

#include <memory>
#include <span>
#include <vector>

namespace Engine::Spline {

class RoadSearch;

// A smooth open curve through control points (centripetal Catmull-Rom, which neither overshoots into
// loops nor forms cusps where points bunch up), re-parameterised by arc length: every "percent" here is
// an arc-length fraction, 0 at the first point and 1 at the last, so equal steps of percent are equal
// distances along the road.
//
// A curve with fewer than two distinct points is degenerate but still safe to ask: it answers with its
// single point (or the origin when it has none), a length of 0, percent 0 and the +Z direction.
// All queries are const and allocation-free; the curve may be read from several threads.
class RoadCurve {
public:
    RoadCurve() = default;
    explicit RoadCurve(std::span<const Vector3> points) { Build(points); }

    // Replaces the curve. Consecutive points that coincide are merged; points that are not finite are
    // skipped (the owner reports both kinds of bad input, this class only stays safe).
    void Build(std::span<const Vector3> points);

    // The points a curve keeps of these: finite ones, with consecutive points that coincide merged.
    static std::vector<Vector3> CleanPoints(std::span<const Vector3> points);

    bool IsDegenerate() const { return _segments.empty(); }
    double Length() const { return _length; }
    // The control points the curve passes through, after merging duplicates.
    const std::vector<Vector3>& ControlPoints() const { return _points; }

    Vector3 EvaluatePosition(double percent) const;
    // The unit tangent in the direction of increasing percent.
    Vector3 EvaluateDirection(double percent) const;
    struct Sample {
        Vector3 position;
        Vector3 direction;
    };
    Sample Evaluate(double percent) const;

    // Length along the curve between two percents, whichever order they come in (never negative).
    double LengthBetween(double fromPercent, double toPercent) const;
    // The percent reached by moving `distance` units along the curve (negative: backwards), stopping at
    // the ends.
    double Travel(double fromPercent, double distance) const;

    // The percent of the curve point nearest to `point`, searching the whole curve.
    double Project(const Vector3& point) const;
    // The same answer, found faster when the nearest point lies close to `previousPercent` (a vehicle's
    // last answer). It searches outwards from there, proves that no farther part of the curve can come
    // closer, and otherwise falls back to the whole-curve search, so a road that bends back on itself
    // never captures it on the wrong branch.
    double ProjectNear(const Vector3& point, double previousPercent) const;

    // The raw spline parameter t in [0, SegmentCount()]: segment i runs from control point i to i + 1.
    int SegmentCount() const { return static_cast<int>(_segments.size()); }
    Vector3 PointAtParameter(double t) const;
    Vector3 DerivativeAtParameter(double t) const;
    double PercentAtParameter(double t) const;
    double ParameterAtPercent(double percent) const;

private:
    friend class RoadSearch;
    using DVec3 = glm::dvec3;
    // P(u) = a + u (b + u (c + u d)) for u in [0, 1].
    struct Segment {
        DVec3 a, b, c, d;
        DVec3 c2, d3; // 2c and 3d, kept for the derivatives
        DVec3 Point(double u) const { return a + u * (b + u * (c + u * d)); }
        DVec3 Derivative(double u) const { return b + u * (c2 + u * d3); }
        DVec3 Second(double u) const { return c2 + u * (2.0 * d3); }
    };
    // A short stretch of one segment; the unit of the arc-length table and of the nearest-point search.
    struct Piece {
        double start = 0; // arc length at its beginning
        double length = 0;
        double u0 = 0, u1 = 0;
        int segment = 0;
    };
    DVec3 PositionAt(double arcLength) const;
    int PieceAt(double arcLength) const;
    double ParameterInPiece(const Piece& piece, double arcLength) const;
    double ArcLength(int segment, double u0, double u1) const;
    // PositionAt, out of line for the search.
    DVec3 PointAtArcLength(double arcLength) const;

    std::vector<Vector3> _points;
    std::vector<Segment> _segments;
    std::vector<Piece> _pieces;
    std::vector<int> _pieceLookup; // bucket of equal arc length -> first piece that reaches into it
    double _lookupScale = 0;       // buckets per unit of arc length
    double _length = 0, _inverseLength = 0;
    double _slack = 0;
    // The nearest-point search, built with the curve; copies share it (it is never changed).
    std::shared_ptr<const RoadSearch> _search;
};

} // namespace Engine::Spline
