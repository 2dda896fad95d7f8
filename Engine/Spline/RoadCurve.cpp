#include "Engine/Spline/RoadCurve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Engine::Spline {

// The hot private helpers are defined inline: in the shared engine library a plain member function may be
// interposed, which keeps the compiler from inlining it into the queries.

namespace {

// Pieces per segment: short enough that a piece bends little, so one Newton solve finds its nearest point.
constexpr int PiecesPerSegment = 8;
constexpr int PiecesPerGroup = 16;
// Beyond this the clearance table is not worth its memory; such curves search whole.
constexpr int MaxClearancePieces = 1 << 16;
constexpr double Infinity = std::numeric_limits<double>::infinity();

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

// Squared distance between the segments [p1, p1 + d1] and [p2, p2 + d2].
double SegmentDistance2(const glm::dvec3& p1, const glm::dvec3& d1, const glm::dvec3& p2,
                        const glm::dvec3& d2) {
    glm::dvec3 r = p1 - p2;
    double a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    double s = 0, t = 0;
    if (a <= 0 && e <= 0) return glm::dot(r, r);
    if (a <= 0)
        t = std::clamp(f / e, 0.0, 1.0);
    else {
        double c = glm::dot(d1, r);
        if (e <= 0)
            s = std::clamp(-c / a, 0.0, 1.0);
        else {
            double b = glm::dot(d1, d2), denominator = a * e - b * b;
            s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    glm::dvec3 between = p1 + s * d1 - (p2 + t * d2);
    return glm::dot(between, between);
}

Vector3 ToFloat(const glm::dvec3& v) {
    return Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

} // namespace

std::vector<Vector3> RoadCurve::CleanPoints(std::span<const Vector3> input) {
    Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vector3& p : input)
        if (IsFinite(p)) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    double extent = hi.x >= lo.x ? glm::length(glm::dvec3(hi) - glm::dvec3(lo)) : 0.0;
    // Points closer than this are one point: a zero-length knot interval would blow up the tangents.
    double mergeDistance = 1e-6 * (1.0 + extent);
    std::vector<Vector3> points;
    for (const Vector3& p : input) {
        if (!IsFinite(p)) continue;
        if (points.empty() || glm::length(glm::dvec3(p) - glm::dvec3(points.back())) > mergeDistance)
            points.push_back(p);
    }
    return points;
}

void RoadCurve::Build(std::span<const Vector3> input) {
    _points.clear();
    _segments.clear();
    _pieces.clear();
    _bounds.clear();
    _pieceLookup.clear();
    _groups.clear();
    _clearance.clear();
    _curvatureRadius.clear();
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
        double t01 = std::sqrt(glm::length(p1 - p0));
        double t12 = std::sqrt(glm::length(p2 - p1));
        double t23 = std::sqrt(glm::length(p3 - p2));
        DVec3 m1 = (p2 - p1) + t12 * ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12));
        DVec3 m2 = (p2 - p1) + t12 * ((p3 - p2) / t23 - (p3 - p1) / (t12 + t23));
        Segment s;
        s.a = p1;
        s.b = m1;
        s.c = -3.0 * p1 + 3.0 * p2 - 2.0 * m1 - m2;
        s.d = 2.0 * p1 - 2.0 * p2 + m1 + m2;
        s.c2 = 2.0 * s.c;
        s.d3 = 3.0 * s.d;
        _segments.push_back(s);
    }

    _pieces.reserve(_segments.size() * PiecesPerSegment);
    double s = 0;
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
        double at = b / _lookupScale;
        while (i + 1 < pieceCount && _pieces[i + 1].start <= at)
            ++i;
        _pieceLookup[b] = i;
    }

    _bounds.resize(pieceCount);
    _curvatureRadius.assign(pieceCount, -Infinity);
    for (int i = 0; i < pieceCount; ++i) {
        const Piece& piece = _pieces[i];
        const Segment& seg = _segments[piece.segment];
        Bound& bound = _bounds[i];
        double third = (piece.u1 - piece.u0) / 3.0;
        DVec3 b0 = seg.Point(piece.u0), b3 = seg.Point(piece.u1);
        DVec3 b1 = b0 + third * seg.Derivative(piece.u0), b2 = b3 - third * seg.Derivative(piece.u1);
        bound.chordStart = b0;
        bound.chord = b3 - b0;
        double chord2 = glm::dot(bound.chord, bound.chord);
        bound.chordInverse2 = chord2 > 0 ? 1.0 / chord2 : 0.0;
        // Distance to a segment is convex, so over the hull it peaks at a control point.
        auto offChord = [&](const DVec3& p) {
            double t = std::clamp(glm::dot(p - b0, bound.chord) * bound.chordInverse2, 0.0, 1.0);
            return glm::length(p - b0 - t * bound.chord);
        };
        bound.deviation = std::max(offChord(b1), offChord(b2)) + _slack;
        double span = piece.u1 - piece.u0;
        bound.along1 = span * glm::dot(seg.Derivative(piece.u0), bound.chord) * bound.chordInverse2;
        bound.along2 = 0.5 * span * span * glm::dot(seg.Second(piece.u0), bound.chord) * bound.chordInverse2;
        bound.along3 = span * span * span * glm::dot(seg.d, bound.chord) * bound.chordInverse2;
        // d2/du2 |P - q|^2 / 2 = |P'|^2 + (P - q).P'' stays positive while |P - q| < minSpeed^2 / maxSecond.
        // P'' is linear in u, so its largest size is at an end; |P'| falls from the middle by at most that.
        double maxSecond = std::max(glm::length(seg.Second(piece.u0)), glm::length(seg.Second(piece.u1)));
        double minSpeed = glm::length(seg.Derivative(0.5 * (piece.u0 + piece.u1))) - maxSecond * 1.5 * third;
        // The curvature |P' x P''| / |P'|^3 is at most maxSecond / minSpeed^2, so this is a lower bound
        // on the radius of curvature over the piece.
        if (minSpeed > 0) _curvatureRadius[i] = maxSecond > 0 ? minSpeed * minSpeed / maxSecond : Infinity;
        bound.convexReach = _curvatureRadius[i] - (0.5 * std::sqrt(chord2) + bound.deviation) - _slack;
    }
    BuildSearchBounds();
    BuildClearance();
}

void RoadCurve::BuildSearchBounds() {
    const int pieceCount = static_cast<int>(_pieces.size());
    for (int first = 0; first < pieceCount; first += PiecesPerGroup) {
        Group g;
        g.first = first;
        g.count = std::min(PiecesPerGroup, pieceCount - first);
        const Piece& last = _pieces[first + g.count - 1];
        double begin = _pieces[first].start, end = last.start + last.length;
        g.center = PositionAt(0.5 * (begin + end));
        g.radius = 0.5 * (end - begin) + _slack;
        _groups.push_back(g);
    }
}

// For each piece, a lower bound on its distance to every piece more than 1, 2, 4, ... places away. Only
// distances below a cap matter (a query that far from the road searches the whole curve anyway), so the
// pairs come from a sweep along the curve's longest axis rather than from all pairs.
void RoadCurve::BuildClearance() {
    const int pieceCount = static_cast<int>(_pieces.size());
    if (pieceCount > MaxClearancePieces) return; // the warm start then searches the whole curve
    // About the reach of the widest neighbourhood along a straight road: clearances beyond it would only
    // serve points far off the road, which the whole-curve search handles.
    const double cap = ClearanceSteps[ClearanceLevels - 1] * (_length / pieceCount);

    std::vector<DVec3> center(pieceCount);
    std::vector<double> radius(pieceCount);
    double widest = 0;
    DVec3 lo(Infinity), hi(-Infinity);
    for (int i = 0; i < pieceCount; ++i) {
        center[i] = _bounds[i].chordStart + 0.5 * _bounds[i].chord;
        radius[i] = 0.5 * glm::length(_bounds[i].chord) + _bounds[i].deviation;
        widest = std::max(widest, radius[i]);
        lo = glm::min(lo, center[i]);
        hi = glm::max(hi, center[i]);
    }
    DVec3 extent = hi - lo;
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    std::vector<int> order(pieceCount);
    for (int i = 0; i < pieceCount; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return center[a][axis] < center[b][axis]; });

    // The last level whose neighbourhood leaves out a piece this many places away.
    constexpr int Widest = ClearanceSteps[ClearanceLevels - 1];
    std::array<int, Widest + 2> levelOf{};
    for (int steps = 2, k = 0; steps <= Widest + 1; ++steps) {
        while (k + 1 < ClearanceLevels && ClearanceSteps[k + 1] < steps)
            ++k;
        levelOf[steps] = k;
    }
    std::vector<std::array<double, ClearanceLevels>> nearest(pieceCount);
    for (auto& n : nearest)
        n.fill(cap);
    for (int x = 0; x < pieceCount; ++x) {
        const int a = order[x];
        for (int y = x + 1; y < pieceCount; ++y) {
            const int b = order[y];
            if (center[b][axis] - center[a][axis] > cap + radius[a] + widest) break;
            int steps = std::abs(a - b);
            if (steps <= 1) continue;
            int k = levelOf[std::min(steps, Widest + 1)];
            double reach = std::max(nearest[a][k], nearest[b][k]) + radius[a] + radius[b];
            DVec3 d = center[a] - center[b];
            if (glm::dot(d, d) >= reach * reach) continue;
            const Bound &ba = _bounds[a], &bb = _bounds[b];
            double gap = std::sqrt(SegmentDistance2(ba.chordStart, ba.chord, bb.chordStart, bb.chord));
            gap = std::max(0.0, gap - ba.deviation - bb.deviation);
            nearest[a][k] = std::min(nearest[a][k], gap);
            nearest[b][k] = std::min(nearest[b][k], gap);
        }
    }
    auto roundDown = [](double v) {
        float f = static_cast<float>(std::max(v, -1.0));
        return f > v ? std::nextafter(f, -INFINITY) : f; // a bound must not round up
    };
    _clearance.resize(pieceCount);
    for (int i = 0; i < pieceCount; ++i) {
        double running = cap;
        for (int k = ClearanceLevels - 1; k >= 0; --k) {
            running = std::min(running, nearest[i][k]);
            _clearance[i].distance[k] = roundDown(running);
        }
        // Convexity over pieces i - m .. i + m: every point of piece j lies within farthest(j) of piece
        // i's chord middle, and must stay inside piece j's radius of curvature.
        auto farthest = [&](int j) { return glm::length(center[j] - center[i]) + radius[j]; };
        double convex = _curvatureRadius[i] - farthest(i);
        for (int k = 0, m = 0; k < ClearanceLevels; ++k) {
            for (++m; m <= ClearanceSteps[k]; ++m) {
                if (i - m >= 0) convex = std::min(convex, _curvatureRadius[i - m] - farthest(i - m));
                if (i + m < pieceCount) convex = std::min(convex, _curvatureRadius[i + m] - farthest(i + m));
            }
            --m;
            _clearance[i].convex[k] = roundDown(convex - _slack);
        }
        // A point at distance d from piece i is within d + radius of its chord middle, so both bounds
        // hold at some level when d is below half the clearance and below the convex reach less radius.
        double within = -1;
        for (int k = 0; k < ClearanceLevels; ++k)
            within = std::max(within, std::min(0.5 * _clearance[i].distance[k],
                                               double(_clearance[i].convex[k]) - radius[i]));
        _clearance[i].settledWithin = roundDown(within - 2.0 * _slack);
    }
}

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
    double u = piece.u0 + (piece.u1 - piece.u0) * (target / piece.length);
    double reached = ArcLength(piece.segment, piece.u0, u);
    const double tolerance = 1e-12 * (1.0 + _length);
    for (int i = 0; i < 8; ++i) {
        double error = reached - target;
        if (std::fabs(error) <= tolerance) break;
        double speed = glm::length(seg.Derivative(u));
        if (speed <= 0) break;
        double next = std::clamp(u - error / speed, piece.u0, piece.u1);
        reached += ArcLength(piece.segment, u, next);
        u = next;
    }
    return u;
}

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
    if (_length <= 0 || !std::isfinite(distance)) return from;
    return Clamp01(from + distance / _length);
}

Vector3 RoadCurve::PointAtParameter(double t) const {
    if (IsDegenerate()) return _points.empty() ? Vector3(0.0f) : _points.front();
    t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, static_cast<double>(SegmentCount()));
    int seg = std::min(static_cast<int>(t), SegmentCount() - 1);
    return ToFloat(_segments[seg].Point(t - seg));
}

Vector3 RoadCurve::DerivativeAtParameter(double t) const {
    if (IsDegenerate()) return Vector3(0.0f);
    t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, static_cast<double>(SegmentCount()));
    int seg = std::min(static_cast<int>(t), SegmentCount() - 1);
    return ToFloat(_segments[seg].Derivative(t - seg));
}

double RoadCurve::PercentAtParameter(double t) const {
    if (IsDegenerate()) return 0;
    t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, static_cast<double>(SegmentCount()));
    int seg = std::min(static_cast<int>(t), SegmentCount() - 1);
    double u = t - seg;
    int k = std::min(static_cast<int>(u * PiecesPerSegment), PiecesPerSegment - 1);
    const Piece& piece = _pieces[seg * PiecesPerSegment + k];
    return Clamp01((piece.start + ArcLength(seg, piece.u0, u)) / _length);
}

double RoadCurve::ParameterAtPercent(double percent) const {
    if (IsDegenerate()) return 0;
    double s = Clamp01(percent) * _length;
    const Piece& piece = _pieces[PieceAt(s)];
    return piece.segment + ParameterInPiece(piece, s);
}

// The nearest point of one piece. Where the squared distance is provably convex over the piece (nearly
// always: pieces are short), Newton from the projection onto the chord, kept inside a bracket, finds its
// one minimum; elsewhere the slower search below.
inline void RoadCurve::NearestInPiece(int index, const DVec3& q, Candidate& best) const {
    const Bound& bound = _bounds[index];
    NearestInPiece(index, q, best, glm::dot(q - bound.chordStart, bound.chord) * bound.chordInverse2);
}

inline void RoadCurve::NearestInPiece(int index, const DVec3& q, Candidate& best, double alongChord) const {
    const Bound& bound = _bounds[index];
    DVec3 fromMiddle = q - (bound.chordStart + 0.5 * bound.chord);
    if (!(bound.convexReach > 0) || glm::dot(fromMiddle, fromMiddle) >= bound.convexReach * bound.convexReach)
        return NearestInPieceSlow(index, q, best);

    const Piece& piece = _pieces[index];
    const Segment& seg = _segments[piece.segment];
    const double tolerance = 1e-9 * (piece.u1 - piece.u0);
    // Start from the projection onto the chord, turned into a parameter by one step on the piece's
    // progress along the chord (whose rate averages 1 over the piece); near the curve this leaves little
    // for the real solve.
    double t = std::clamp(alongChord, 0.0, 1.0);
    double along = t * (bound.along1 + t * (bound.along2 + t * bound.along3));
    t = std::clamp(2.0 * t - along, 0.0, 1.0);
    double u = piece.u0 + t * (piece.u1 - piece.u0);
    // The slope g = (P - q).P' rises through the piece; lo and hi bracket its zero once their sign is seen.
    double lo = piece.u0, hi = piece.u1;
    bool loSeen = false, hiSeen = false;
    DVec3 p;
    for (int i = 0; i < 32; ++i) {
        p = seg.Point(u);
        DVec3 off = p - q, tangent = seg.Derivative(u), second = seg.Second(u);
        double g = glm::dot(off, tangent);
        if (g == 0) break;
        if (g < 0) {
            if (u >= piece.u1) break; // still falling at the end: the end is nearest
            lo = u;
            loSeen = true;
        } else {
            if (u <= piece.u0) break;
            hi = u;
            hiSeen = true;
        }
        double rise = glm::dot(tangent, tangent) + glm::dot(off, second); // g'
        double step = g / rise;
        double next = u - step;
        // Newton leaves an error of about g'' / (2 g') step^2; once that is negligible the step is the
        // last, and the squared distance after it follows from the Taylor expansion of |P - q|^2 / 2:
        // it falls by g step - g' step^2 / 2 = g^2 / (2 g'), exact but for the cubed step.
        double bend = 3.0 * glm::dot(tangent, second) + 6.0 * glm::dot(off, seg.d); // g''
        if (std::fabs(bend) * step * step <= 2.0 * tolerance * rise && next > lo && next < hi) {
            double d2 = std::max(0.0, glm::dot(off, off) - g * step);
            if (d2 < best.distance2) {
                // The arc length at the answer from the one at u, by the same expansion (ds/du = |P'|,
                // d2s/du2 = P'.P'' / |P'|); it can be worked out alongside the Newton step.
                double speed = std::sqrt(glm::dot(tangent, tangent));
                double arc = ArcLengthInPiece(index, u) - step * speed +
                             0.5 * step * step * glm::dot(tangent, second) / speed;
                best = {index, next, d2, arc};
            }
            return;
        }
        if (!(next > lo))
            next = loSeen ? 0.5 * (lo + hi) : piece.u0;
        else if (!(next < hi))
            next = hiSeen ? 0.5 * (lo + hi) : piece.u1;
        if (loSeen && hiSeen && hi - lo <= 1e-12 * (piece.u1 - piece.u0)) {
            u = 0.5 * (lo + hi);
            p = seg.Point(u);
            break;
        }
        u = next;
    }
    DVec3 d = p - q;
    double d2 = glm::dot(d, d);
    if (d2 < best.distance2) best = {index, u, d2};
}

// The ends, and every root of the slope that the ends and the middle bracket, each polished by Newton
// steps kept inside its bracket.
void RoadCurve::NearestInPieceSlow(int index, const DVec3& q, Candidate& best) const {
    const Piece& piece = _pieces[index];
    const Segment& seg = _segments[piece.segment];
    auto consider = [&](double u, const DVec3& p) {
        DVec3 d = p - q;
        double d2 = glm::dot(d, d);
        if (d2 < best.distance2) best = {index, u, d2};
    };
    auto slope = [&](double u, DVec3& p) {
        p = seg.Point(u);
        return glm::dot(p - q, seg.Derivative(u));
    };
    const double tolerance = 1e-12 * (piece.u1 - piece.u0);
    auto solve = [&](double lo, double hi, double slopeLo, double slopeHi) {
        double u = lo + (hi - lo) * (slopeLo / (slopeLo - slopeHi));
        for (int i = 0; i < 64; ++i) {
            DVec3 off = seg.Point(u) - q, tangent = seg.Derivative(u);
            double g = glm::dot(off, tangent);
            if (g < 0)
                lo = u;
            else if (g > 0)
                hi = u;
            else
                break;
            double curvature = glm::dot(tangent, tangent) + glm::dot(off, seg.Second(u));
            double step = g / curvature;
            double next = u - step;
            if (curvature > 0 && std::fabs(step) <= tolerance && next > lo && next < hi) {
                u = next;
                break;
            }
            u = (curvature > 0 && next > lo && next < hi) ? next : 0.5 * (lo + hi);
            if (hi - lo <= tolerance) break;
        }
        consider(u, seg.Point(u));
    };

    double um = 0.5 * (piece.u0 + piece.u1);
    DVec3 pa, pm, pb;
    double ga = slope(piece.u0, pa), gm = slope(um, pm), gb = slope(piece.u1, pb);
    consider(piece.u0, pa);
    consider(piece.u1, pb);
    if (gm == 0) consider(um, pm);
    if (ga < 0 && gm > 0) solve(piece.u0, um, ga, gm);
    if (gm < 0 && gb > 0) solve(um, piece.u1, gm, gb);
}

// Three-point Gauss-Legendre from the nearer end of the piece: at most half a piece, where it agrees with
// the five-point rule of the table to about 1e-8 of the piece's length.
inline double RoadCurve::ArcLengthOf(const Candidate& c) const {
    return c.arcLength >= 0 ? c.arcLength : ArcLengthInPiece(c.piece, c.u);
}

inline double RoadCurve::ArcLengthInPiece(int index, double u) const {
    const Piece& piece = _pieces[index];
    const Segment& seg = _segments[piece.segment];
    bool fromStart = u - piece.u0 <= piece.u1 - u;
    double a = fromStart ? piece.u0 : u, b = fromStart ? u : piece.u1;
    double half = 0.5 * (b - a), mid = 0.5 * (a + b), node = 0.7745966692414834 * half;
    double part =
        half *
        ((5.0 / 9.0) * (glm::length(seg.Derivative(mid - node)) + glm::length(seg.Derivative(mid + node))) +
         (8.0 / 9.0) * glm::length(seg.Derivative(mid)));
    return fromStart ? piece.start + part : piece.start + piece.length - part;
}

// Branch and bound over groups, then pieces: a group or piece whose bound is farther than the best point
// so far cannot hold the answer. Group centres lie on the curve, so the nearest centre gives a first
// bound, and its group, searched first from its nearest chord, usually holds the answer.
RoadCurve::Candidate RoadCurve::ProjectWhole(const DVec3& q, Candidate best) const {
    const int groupCount = static_cast<int>(_groups.size());
    double nearest2 = best.piece >= 0 ? best.distance2 : Infinity;
    int home = 0;
    for (int k = 0; k < groupCount; ++k) {
        DVec3 d = q - _groups[k].center;
        double d2 = glm::dot(d, d);
        if (d2 < nearest2) {
            nearest2 = d2;
            home = k;
        }
    }
    double bound = std::sqrt(nearest2) + _slack;
    auto searchPiece = [&](int i) {
        if (!_bounds[i].MayBeWithin(q, bound)) return;
        double before = best.distance2;
        NearestInPiece(i, q, best);
        if (best.distance2 < before) bound = std::min(bound, std::sqrt(best.distance2) + _slack);
    };
    auto searchGroup = [&](const Group& g) {
        DVec3 d = q - g.center;
        double reach = bound + g.radius;
        if (glm::dot(d, d) > reach * reach) return;
        for (int i = g.first; i < g.first + g.count; ++i)
            searchPiece(i);
    };
    const Group& first = _groups[home];
    int closest = first.first;
    double closest2 = Infinity;
    for (int i = first.first; i < first.first + first.count; ++i) {
        double d2 = _bounds[i].ChordDistance2(q);
        if (d2 < closest2) {
            closest2 = d2;
            closest = i;
        }
    }
    searchPiece(closest);
    searchGroup(first);
    for (int k = 0; k < groupCount; ++k)
        if (k != home) searchGroup(_groups[k]);
    if (best.piece < 0) // only when rounding defeated every bound
        for (int i = 0; i < static_cast<int>(_pieces.size()); ++i)
            NearestInPiece(i, q, best);
    return best;
}

double RoadCurve::Project(const Vector3& point) const {
    if (IsDegenerate() || !IsFinite(point)) return 0;
    Candidate none{-1, 0, Infinity};
    return Clamp01(ArcLengthOf(ProjectWhole(DVec3(point), none)) / _length);
}

// Searches near the previous answer, then proves the result: if p, in piece i, is the best point found,
// at distance d, any closer point lies within 2d of p. When 2d is below piece i's clearance for some
// neighbourhood, every such point lies in that neighbourhood, so searching it settles the answer.
double RoadCurve::ProjectNear(const Vector3& point, double previousPercent) const {
    if (IsDegenerate() || !IsFinite(point)) return 0;
    const DVec3 q(point);
    const int pieceCount = static_cast<int>(_pieces.size());
    Candidate best{-1, 0, Infinity};
    int start = PieceAt(Clamp01(previousPercent) * _length);
    // Step to the piece whose chord q projects into before the first (costly) solve.
    double t = 0;
    for (int step = 0; step < 4; ++step) {
        const Bound& b = _bounds[start];
        t = glm::dot(q - b.chordStart, b.chord) * b.chordInverse2;
        if (t > 1.0 && start + 1 < pieceCount)
            ++start;
        else if (t < 0.0 && start > 0)
            --start;
        else
            break;
    }
    if (t < 0.0 || t > 1.0)
        t = glm::dot(q - _bounds[start].chordStart, _bounds[start].chord) * _bounds[start].chordInverse2;
    int lo = start, hi = start;
    NearestInPiece(start, q, best, t);
    // Follow the distance downhill into neighbouring pieces while the best point sits on a piece end;
    // it settles on a local minimum along the curve.
    bool settled = false;
    for (int step = 0; step < 8 && !settled; ++step) {
        double before = best.distance2;
        if (best.piece == lo && best.u <= _pieces[lo].u0 && lo > 0)
            NearestInPiece(--lo, q, best);
        else if (best.piece == hi && best.u >= _pieces[hi].u1 && hi + 1 < pieceCount)
            NearestInPiece(++hi, q, best);
        else
            settled = true;
        if (!(best.distance2 < before)) settled = true;
    }
    if (_clearance.empty()) return Clamp01(ArcLengthOf(ProjectWhole(q, best)) * _inverseLength);
    const Clearance& clearance = _clearance[best.piece];
    const double within = clearance.settledWithin;
    if (settled && within > 0 && best.distance2 < within * within)
        return Clamp01(ArcLengthOf(best) * _inverseLength);

    // The smallest neighbourhood whose clearance exceeds 2d; clearances grow with the neighbourhood, so
    // it is the count of those that do not (counted without branches: the loop is short and hot).
    const double d = std::sqrt(best.distance2);
    const float need = static_cast<float>(2.0 * (d + _slack)) * (1.0f + 1e-6f);
    int level = 0;
    for (int k = 0; k < ClearanceLevels; ++k)
        level += clearance.distance[k] <= need;
    if (level == ClearanceLevels) return Clamp01(ArcLengthOf(ProjectWhole(q, best)) * _inverseLength);

    // Inside a convex neighbourhood a local minimum is its only minimum: nothing left to search.
    const Bound& home = _bounds[best.piece];
    DVec3 fromMiddle = q - (home.chordStart + 0.5 * home.chord);
    double convex = clearance.convex[level];
    if (settled && convex > 0 && glm::dot(fromMiddle, fromMiddle) < convex * convex)
        return Clamp01(ArcLengthOf(best) * _inverseLength);

    const int center = best.piece, reach = ClearanceSteps[level];
    const int first = std::max(0, center - reach), last = std::min(pieceCount - 1, center + reach);
    double bound = d + _slack;
    for (int i = first; i <= last; ++i) {
        if (i >= lo && i <= hi) continue; // already searched
        if (!_bounds[i].MayBeWithin(q, bound)) continue;
        double before = best.distance2;
        NearestInPiece(i, q, best);
        if (best.distance2 < before) bound = std::sqrt(best.distance2) + _slack;
    }
    return Clamp01(ArcLengthOf(best) * _inverseLength);
}

} // namespace Engine::Spline
