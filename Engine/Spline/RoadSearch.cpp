#include "Engine/Spline/RoadSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Engine::Spline {

// The hot private helpers are defined inline so that the compiler may inline them into the queries.

namespace {

constexpr int PiecesPerGroup = 16;
// Beyond this the clearance table is not worth its memory; such curves search whole.
constexpr int MaxClearancePieces = 1 << 16;
constexpr double Infinity = std::numeric_limits<double>::infinity();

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

} // namespace

RoadSearch::RoadSearch(const RoadCurve& curve) {
    const int pieceCount = static_cast<int>(curve._pieces.size());
    _bounds.resize(pieceCount);
    _curvatureRadius.assign(pieceCount, -Infinity);
    for (int i = 0; i < pieceCount; ++i) {
        const Piece& piece = curve._pieces[i];
        const Segment& seg = curve._segments[piece.segment];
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
        bound.deviation = std::max(offChord(b1), offChord(b2)) + curve._slack;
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
        bound.convexReach = _curvatureRadius[i] - (0.5 * std::sqrt(chord2) + bound.deviation) - curve._slack;
    }
    BuildGroups(curve);
    BuildClearance(curve);
}

void RoadSearch::BuildGroups(const RoadCurve& curve) {
    const int pieceCount = static_cast<int>(curve._pieces.size());
    for (int first = 0; first < pieceCount; first += PiecesPerGroup) {
        Group g;
        g.first = first;
        g.count = std::min(PiecesPerGroup, pieceCount - first);
        const Piece& last = curve._pieces[first + g.count - 1];
        double begin = curve._pieces[first].start, end = last.start + last.length;
        g.center = curve.PointAtArcLength(0.5 * (begin + end));
        g.radius = 0.5 * (end - begin) + curve._slack;
        _groups.push_back(g);
    }
}

// For each piece, a lower bound on its distance to every piece more than 1, 2, 4, ... places away. Only
// distances below a cap matter (a query that far from the road searches the whole curve anyway), so the
// pairs come from a sweep along the curve's longest axis rather than from all pairs.
void RoadSearch::BuildClearance(const RoadCurve& curve) {
    const int pieceCount = static_cast<int>(curve._pieces.size());
    if (pieceCount > MaxClearancePieces) return; // the warm start then searches the whole curve
    // About the reach of the widest neighbourhood along a straight road: clearances beyond it would only
    // serve points far off the road, which the whole-curve search handles.
    const double cap = ClearanceSteps[ClearanceLevels - 1] * (curve._length / pieceCount);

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
            _clearance[i].convex[k] = roundDown(convex - curve._slack);
        }
        // A point at distance d from piece i is within d + radius of its chord middle, so both bounds
        // hold at some level when d is below half the clearance and below the convex reach less radius.
        double within = -1;
        for (int k = 0; k < ClearanceLevels; ++k)
            within = std::max(within, std::min(0.5 * _clearance[i].distance[k],
                                               double(_clearance[i].convex[k]) - radius[i]));
        _clearance[i].settledWithin = roundDown(within - 2.0 * curve._slack);
    }
}

// The nearest point of one piece. Where the squared distance is provably convex over the piece (nearly
// always: pieces are short), Newton from the projection onto the chord, kept inside a bracket, finds its
// one minimum; elsewhere the slower search below.
inline void RoadSearch::NearestInPiece(const RoadCurve& curve, int index, const DVec3& q, Candidate& best) const {
    const Bound& bound = _bounds[index];
    NearestInPiece(curve, index, q, best, glm::dot(q - bound.chordStart, bound.chord) * bound.chordInverse2);
}

inline void RoadSearch::NearestInPiece(const RoadCurve& curve, int index, const DVec3& q, Candidate& best, double alongChord) const {
    const Bound& bound = _bounds[index];
    DVec3 fromMiddle = q - (bound.chordStart + 0.5 * bound.chord);
    if (!(bound.convexReach > 0) || glm::dot(fromMiddle, fromMiddle) >= bound.convexReach * bound.convexReach)
        return NearestInPieceSlow(curve, index, q, best);

    const Piece& piece = curve._pieces[index];
    const Segment& seg = curve._segments[piece.segment];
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
                double arc = ArcLengthInPiece(curve, index, u) - step * speed +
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
void RoadSearch::NearestInPieceSlow(const RoadCurve& curve, int index, const DVec3& q, Candidate& best) const {
    const Piece& piece = curve._pieces[index];
    const Segment& seg = curve._segments[piece.segment];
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
inline double RoadSearch::ArcLengthOf(const RoadCurve& curve, const Candidate& c) const {
    return c.arcLength >= 0 ? c.arcLength : ArcLengthInPiece(curve, c.piece, c.u);
}

inline double RoadSearch::ArcLengthInPiece(const RoadCurve& curve, int index, double u) const {
    const Piece& piece = curve._pieces[index];
    const Segment& seg = curve._segments[piece.segment];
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
RoadSearch::Candidate RoadSearch::ProjectWhole(const RoadCurve& curve, const DVec3& q, Candidate best) const {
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
    double bound = std::sqrt(nearest2) + curve._slack;
    auto searchPiece = [&](int i) {
        if (!_bounds[i].MayBeWithin(q, bound)) return;
        double before = best.distance2;
        NearestInPiece(curve, i, q, best);
        if (best.distance2 < before) bound = std::min(bound, std::sqrt(best.distance2) + curve._slack);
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
        for (int i = 0; i < static_cast<int>(curve._pieces.size()); ++i)
            NearestInPiece(curve, i, q, best);
    return best;
}

double RoadSearch::Whole(const RoadCurve& curve, const DVec3& q) const {
    Candidate none{-1, 0, Infinity};
    return ArcLengthOf(curve, ProjectWhole(curve, q, none));
}

// Searches near the previous answer, then proves the result: if p, in piece i, is the best point found,
// at distance d, any closer point lies within 2d of p. When 2d is below piece i's clearance for some
// neighbourhood, every such point lies in that neighbourhood, so searching it settles the answer.
double RoadSearch::Near(const RoadCurve& curve, const DVec3& q, int start) const {
    const int pieceCount = static_cast<int>(curve._pieces.size());
    Candidate best{-1, 0, Infinity};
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
    NearestInPiece(curve, start, q, best, t);
    // Follow the distance downhill into neighbouring pieces while the best point sits on a piece end;
    // it settles on a local minimum along the curve.
    bool settled = false;
    for (int step = 0; step < 8 && !settled; ++step) {
        double before = best.distance2;
        if (best.piece == lo && best.u <= curve._pieces[lo].u0 && lo > 0)
            NearestInPiece(curve, --lo, q, best);
        else if (best.piece == hi && best.u >= curve._pieces[hi].u1 && hi + 1 < pieceCount)
            NearestInPiece(curve, ++hi, q, best);
        else
            settled = true;
        if (!(best.distance2 < before)) settled = true;
    }
    if (_clearance.empty()) return ArcLengthOf(curve, ProjectWhole(curve, q, best));
    const Clearance& clearance = _clearance[best.piece];
    const double within = clearance.settledWithin;
    if (settled && within > 0 && best.distance2 < within * within)
        return ArcLengthOf(curve, best);

    // The smallest neighbourhood whose clearance exceeds 2d; clearances grow with the neighbourhood, so
    // it is the count of those that do not (counted without branches: the loop is short and hot).
    const double d = std::sqrt(best.distance2);
    const float need = static_cast<float>(2.0 * (d + curve._slack)) * (1.0f + 1e-6f);
    int level = 0;
    for (int k = 0; k < ClearanceLevels; ++k)
        level += clearance.distance[k] <= need;
    if (level == ClearanceLevels) return ArcLengthOf(curve, ProjectWhole(curve, q, best));

    // Inside a convex neighbourhood a local minimum is its only minimum: nothing left to search.
    const Bound& home = _bounds[best.piece];
    DVec3 fromMiddle = q - (home.chordStart + 0.5 * home.chord);
    double convex = clearance.convex[level];
    if (settled && convex > 0 && glm::dot(fromMiddle, fromMiddle) < convex * convex)
        return ArcLengthOf(curve, best);

    const int center = best.piece, reach = ClearanceSteps[level];
    const int first = std::max(0, center - reach), last = std::min(pieceCount - 1, center + reach);
    double bound = d + curve._slack;
    for (int i = first; i <= last; ++i) {
        if (i >= lo && i <= hi) continue; // already searched
        if (!_bounds[i].MayBeWithin(q, bound)) continue;
        double before = best.distance2;
        NearestInPiece(curve, i, q, best);
        if (best.distance2 < before) bound = std::sqrt(best.distance2) + curve._slack;
    }
    return ArcLengthOf(curve, best);
}

} // namespace Engine::Spline
