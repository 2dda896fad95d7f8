/*
 * Turns control points into a smooth curve through them and answers queries by arc length. Build
 * cleans the points, fits one cubic to each gap, measures each cubic in short pieces, then fills a
 * lookup table and creates the search; each stage reads the ones before it. A query such as
 * Evaluate scales its percent to an arc length, finds the piece through the table and solves for
 * the cubic's parameter inside it. With fewer than two points left after cleaning there are no
 * pieces, so such queries test IsDegenerate before they index anything.
 */
#include "Engine/Spline/RoadCurve.h"

#include "Engine/Spline/RoadSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace Engine::Spline {

// The hot private helpers are defined inline: in the shared engine library a plain member function may be
// interposed, which keeps the compiler from inlining it into the queries.

namespace {

// Pieces per segment: short enough that a piece bends little, so one Newton solve finds its nearest point.
constexpr int PiecesPerSegment = 8;

double Clamp01(double p) {
    return p > 0.0 ? (p < 1.0 ? p : 1.0) : 0.0;
} // NaN reads as 0

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Five-point Gauss-Legendre on [-1, 1].
constexpr double GaussNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                  0.9061798459386640};
constexpr double GaussWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                    0.2369268850561891, 0.2369268850561891};

Vector3 ToFloat(const glm::dvec3& v) {
    return Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

} // namespace

// The bounding box of the finite points comes first because the merge distance grows with the
// road: an extent of 999 gives 1e-6 * 1000 = 0.001.
std::vector<Vector3> RoadCurve::CleanPoints(std::span<const Vector3> input) {
    Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vector3& p : input)
        if (IsFinite(p)) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    // Without a finite point, lo stays above hi and the extent counts as 0.
    double extent = hi.x >= lo.x ? glm::length(glm::dvec3(hi) - glm::dvec3(lo)) : 0.0;
    // Points closer than this are one point: a zero-length knot interval would blow up the tangents.
    double mergeDistance = 1e-6 * (1.0 + extent);
    std::vector<Vector3> points;
    for (const Vector3& p : input) {
        if (!IsFinite(p)) continue;
        // Measured from the last point kept, not the last one read, so a run of tiny steps still
        // yields a point once it has gone far enough. A road may return to an earlier place.
        if (points.empty() || glm::length(glm::dvec3(p) - glm::dvec3(points.back())) > mergeDistance)
            points.push_back(p);
    }
    return points;
}

void RoadCurve::Build(std::span<const Vector3> input) {
    // Everything is reset before the early return below, so a rebuild with too few points keeps
    // nothing of the old curve.
    _points.clear();
    _segments.clear();
    _pieces.clear();
    _pieceLookup.clear();
    _search.reset();
    _length = 0;
    _inverseLength = 0;
    _lookupScale = 0;
    _slack = 0;

    _points = CleanPoints(input);
    double extent = 0;
    for (const Vector3& p : _points)
        extent = std::max(extent, glm::length(glm::dvec3(p) - glm::dvec3(_points[0])));
    if (_points.size() < 2) return;

    // Centripetal Catmull-Rom in Hermite form; the open ends get mirrored phantom neighbours so the
    // curve leaves its first point heading for the second.
    const size_t n = _points.size();
    _segments.reserve(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        DVec3 p1(_points[i]), p2(_points[i + 1]);
        DVec3 p0 = i > 0 ? DVec3(_points[i - 1]) : 2.0 * p1 - p2;
        DVec3 p3 = i + 2 < n ? DVec3(_points[i + 2]) : 2.0 * p2 - p1;
        // Knot intervals are square roots of the chord lengths, which keeps a segment from forming
        // cusps or loops. CleanPoints has removed coinciding neighbours, so the divisions below
        // have nonzero divisors.
        double t01 = std::sqrt(glm::length(p1 - p0));
        double t12 = std::sqrt(glm::length(p2 - p1));
        double t23 = std::sqrt(glm::length(p3 - p2));
        // At an open end the tangent becomes the chord itself: for p1 = 0 and p2 = 4, p0 is -4,
        // both intervals are 2, and m1 = 4 + 2 * (4/2 - 8/4) = 4.
        DVec3 m1 = (p2 - p1) + t12 * ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12));
        DVec3 m2 = (p2 - p1) + t12 * ((p3 - p2) / t23 - (p3 - p1) / (t12 + t23));
        Segment s;
        s.a = p1;
        s.b = m1;
        s.c = -3.0 * p1 + 3.0 * p2 - 2.0 * m1 - m2;
        s.d = 2.0 * p1 - 2.0 * p2 + m1 + m2;
        // Coefficients of the derivative b + c2 * u + d3 * u^2, stored because the length
        // integrals and Newton steps evaluate it often.
        s.c2 = 2.0 * s.c;
        s.d3 = 3.0 * s.d;
        _segments.push_back(s);
    }

    _pieces.reserve(_segments.size() * PiecesPerSegment);
    double s = 0;
    // Piece k of segment seg lands at index seg * PiecesPerSegment + k, which PercentAtParameter
    // relies on. Starts never decrease, which the lookup relies on.
    for (int seg = 0; seg < SegmentCount(); ++seg)
        for (int k = 0; k < PiecesPerSegment; ++k) {
            Piece piece;
            piece.segment = seg;
            piece.u0 = static_cast<double>(k) / PiecesPerSegment;
            piece.u1 = static_cast<double>(k + 1) / PiecesPerSegment;
            piece.start = s;
            piece.length = ArcLength(seg, piece.u0, piece.u1);
            s += piece.length;
            _pieces.push_back(piece);
        }
    _length = s;
    _inverseLength = 1.0 / s;
    _slack = 1e-9 * (1.0 + _length + extent);

    // Arc length -> piece in constant time: equal-length buckets, each naming the piece at its start.
    const int pieceCount = static_cast<int>(_pieces.size());
    const int buckets = 4 * pieceCount; // several per piece, so a lookup rarely steps
    _pieceLookup.resize(buckets);
    _lookupScale = buckets / _length;
    for (int b = 0, i = 0; b < buckets; ++b) {
        // A straight road of length 8 has eight pieces of length 1 and 32 buckets, so the scale is
        // 4; bucket 5 starts at 1.25 and names piece 1.
        double at = b / _lookupScale;
        while (i + 1 < pieceCount && _pieces[i + 1].start <= at)
            ++i;
        _pieceLookup[b] = i;
    }

    // Comes last because the search is constructed from this curve.
    _search = std::make_shared<const RoadSearch>(*this);
}

// Integrates the speed over [u0, u1] by mapping the Gauss nodes onto it. With u1 below u0 the
// result is negative, which ParameterInPiece needs when a step goes back.
inline double RoadCurve::ArcLength(int segment, double u0, double u1) const {
    const Segment& s = _segments[segment];
    double half = 0.5 * (u1 - u0), mid = 0.5 * (u1 + u0), sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += GaussWeights[i] * glm::length(s.Derivative(mid + half * GaussNodes[i]));
    return sum * half;
}

inline int RoadCurve::PieceAt(double arcLength) const {
    const int pieceCount = static_cast<int>(_pieces.size());
    const int buckets = static_cast<int>(_pieceLookup.size());
    double scaled = arcLength * _lookupScale;
    // Zero, negative and NaN lengths take the first bucket; the full length would index one past
    // the end, so it is capped to the last.
    int bucket = scaled > 0 ? std::min(buckets - 1, static_cast<int>(scaled)) : 0;
    int i = _pieceLookup[bucket];
    while (i + 1 < pieceCount && _pieces[i + 1].start <= arcLength)
        ++i;
    return i;
}

// Newton on the arc length inside one piece; the length integral is carried from step to step so each
// step integrates only the short stretch it moved.
inline double RoadCurve::ParameterInPiece(const Piece& piece, double arcLength) const {
    double target = std::clamp(arcLength - piece.start, 0.0, piece.length);
    if (piece.length <= 0) return piece.u0;
    const Segment& seg = _segments[piece.segment];
    // The first guess assumes constant speed within the piece, which is exact on a straight,
    // evenly run stretch.
    double u = piece.u0 + (piece.u1 - piece.u0) * (target / piece.length);
    double reached = ArcLength(piece.segment, piece.u0, u);
    const double tolerance = 1e-12 * (1.0 + _length);
    for (int i = 0; i < 8; ++i) {
        double error = reached - target;
        if (std::fabs(error) <= tolerance) break;
        double speed = glm::length(seg.Derivative(u));
        if (speed <= 0) break;
        // Clamping keeps an overshooting step inside the piece, where its start and length apply.
        double next = std::clamp(u - error / speed, piece.u0, piece.u1);
        reached += ArcLength(piece.segment, u, next);
        u = next;
    }
    return u;
}

// Needs a curve that has pieces; callers rule out the degenerate case first.
inline RoadCurve::DVec3 RoadCurve::PositionAt(double arcLength) const {
    const Piece& piece = _pieces[PieceAt(arcLength)];
    return _segments[piece.segment].Point(ParameterInPiece(piece, arcLength));
}

Vector3 RoadCurve::EvaluatePosition(double percent) const {
    if (IsDegenerate()) return _points.empty() ? Vector3(0.0f) : _points.front();
    return ToFloat(PositionAt(Clamp01(percent) * _length));
}

Vector3 RoadCurve::EvaluateDirection(double percent) const {
    return Evaluate(percent).direction;
}

RoadCurve::Sample RoadCurve::Evaluate(double percent) const {
    // A degenerate curve still gives a unit direction, so callers can build a rotation from it.
    if (IsDegenerate()) return {_points.empty() ? Vector3(0.0f) : _points.front(), Vector3(0, 0, 1)};
    double s = Clamp01(percent) * _length;
    const Piece& piece = _pieces[PieceAt(s)];
    const Segment& seg = _segments[piece.segment];
    double u = ParameterInPiece(piece, s);
    DVec3 tangent = seg.Derivative(u);
    double speed = glm::length(tangent);
    // A stationary point of the parameterisation has no tangent; the chord of its segment stands in.
    if (!(speed > 1e-12)) {
        tangent = DVec3(_points[piece.segment + 1]) - DVec3(_points[piece.segment]);
        speed = glm::length(tangent);
    }
    return {ToFloat(seg.Point(u)), ToFloat(tangent / speed)};
}

double RoadCurve::LengthBetween(double fromPercent, double toPercent) const {
    return std::fabs(Clamp01(toPercent) - Clamp01(fromPercent)) * _length;
}

double RoadCurve::Travel(double fromPercent, double distance) const {
    double from = Clamp01(fromPercent);
    // A zero-length road would divide by zero, and a NaN or infinite distance leaves the position
    // as it was.
    if (_length <= 0 || !std::isfinite(distance)) return from;
    return Clamp01(from + distance / _length);
}

Vector3 RoadCurve::PointAtParameter(double t) const {
    if (IsDegenerate()) return _points.empty() ? Vector3(0.0f) : _points.front();
    t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, static_cast<double>(SegmentCount()));
    // The whole part of t picks the segment and the rest is u. With 4 segments, t = 2.25 is u =
    // 0.25 in segment 2, while t = 4 is held to segment 3 with u = 1.
    int seg = std::min(static_cast<int>(t), SegmentCount() - 1);
    return ToFloat(_segments[seg].Point(t - seg));
}

Vector3 RoadCurve::DerivativeAtParameter(double t) const {
    if (IsDegenerate()) return Vector3(0.0f);
    t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, static_cast<double>(SegmentCount()));
    int seg = std::min(static_cast<int>(t), SegmentCount() - 1);
    // The derivative is taken by parameter, so its length is the local speed, not 1.
    return ToFloat(_segments[seg].Derivative(t - seg));
}

double RoadCurve::PercentAtParameter(double t) const {
    if (IsDegenerate()) return 0;
    t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, static_cast<double>(SegmentCount()));
    int seg = std::min(static_cast<int>(t), SegmentCount() - 1);
    double u = t - seg;
    // Starting at the piece's stored length leaves only a short integral: u = 0.3 gives k = 2, so
    // just 0.25 to 0.3 is integrated.
    int k = std::min(static_cast<int>(u * PiecesPerSegment), PiecesPerSegment - 1);
    const Piece& piece = _pieces[seg * PiecesPerSegment + k];
    return Clamp01((piece.start + ArcLength(seg, piece.u0, u)) / _length);
}

double RoadCurve::ParameterAtPercent(double percent) const {
    if (IsDegenerate()) return 0;
    double s = Clamp01(percent) * _length;
    const Piece& piece = _pieces[PieceAt(s)];
    // The piece's parameter already runs over the whole segment, so adding the segment index gives
    // the t that PercentAtParameter takes.
    return piece.segment + ParameterInPiece(piece, s);
}

RoadCurve::DVec3 RoadCurve::PointAtArcLength(double arcLength) const {
    return PositionAt(arcLength);
}

double RoadCurve::Project(const Vector3& point) const {
    // A point that is not finite has no nearest place and gets the start of the road.
    if (IsDegenerate() || !IsFinite(point)) return 0;
    return Clamp01(_search->Whole(*this, DVec3(point)) / _length);
}

double RoadCurve::ProjectNear(const Vector3& point, double previousPercent) const {
    if (IsDegenerate() || !IsFinite(point)) return 0;
    // The search starts from the piece under the previous answer, so a stale percent gives it a
    // distant start.
    const int start = PieceAt(Clamp01(previousPercent) * _length);
    return Clamp01(_search->Near(*this, DVec3(point), start) * _inverseLength);
}

} // namespace Engine::Spline
