#pragma once
// The nearest-point search of a road curve, private to the curve: bounds around its pieces, groups of
// pieces for the whole-curve search and, for the warm start, how far each piece stands from the rest of
// the curve. Built once with the curve; it keeps no reference to it, so copies of the curve share it and
// every query is handed the curve it searches.
#include "Engine/Spline/RoadCurve.h"

#include <vector>

namespace Engine::Spline {

class RoadSearch {
public:
    using DVec3 = glm::dvec3;

    explicit RoadSearch(const RoadCurve& curve);

    // The arc length of the curve point nearest to q, searching the whole curve.
    double Whole(const RoadCurve& curve, const DVec3& q) const;
    // The same answer, searching outwards from piece `start`; it falls back to the whole curve unless it
    // proves that no farther part of the curve can come closer.
    double Near(const RoadCurve& curve, const DVec3& q, int start) const;

private:
    using Piece = RoadCurve::Piece;
    using Segment = RoadCurve::Segment;

    // Where a piece can be: within `deviation` of its chord (from the convex hull of its Bezier points).
    struct Bound {
        DVec3 chordStart{0.0}, chord{0.0};
        double chordInverse2 = 0; // 1 / |chord|^2, or 0 for a chord of no length
        double deviation = 0;
        // How far along the chord the piece has come at v in [0, 1] of its parameter range:
        // v (along1 + v (along2 + v along3)); it turns a projection onto the chord into a parameter.
        double along1 = 1, along2 = 0, along3 = 0;
        // Within this distance of the chord's middle the squared distance to the piece is convex in u, so
        // it has one minimum (negative: nowhere proven).
        double convexReach = -1;
        double ChordDistance2(const DVec3& q) const {
            DVec3 w = q - chordStart;
            double t = glm::dot(w, chord) * chordInverse2;
            t = t > 0.0 ? (t < 1.0 ? t : 1.0) : 0.0;
            DVec3 off = w - t * chord;
            return glm::dot(off, off);
        }
        // False when every point of the piece is farther than `distance` from q.
        bool MayBeWithin(const DVec3& q, double distance) const {
            double reach = distance + deviation;
            return ChordDistance2(q) <= reach * reach;
        }
    };
    // What the warm-started search may assume around piece i, for neighbourhoods of ClearanceSteps[k]
    // pieces to either side: every piece outside is at least distance[k] away from piece i, and for a
    // point within convex[k] of piece i's chord middle the squared distance along the neighbourhood is
    // convex (the point is inside every radius of curvature there), so it has a single minimum.
    static constexpr int ClearanceLevels = 10;
    static constexpr int ClearanceSteps[ClearanceLevels] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
    struct Clearance {
        float distance[ClearanceLevels];
        float convex[ClearanceLevels];
        // Both at once for a point within this of the piece: the one comparison of the common case.
        float settledWithin;
    };
    // Consecutive pieces inside one sphere, so a whole-curve search can skip most of the curve at once.
    struct Group {
        DVec3 center{0.0};
        double radius = 0;
        int first = 0, count = 0;
    };
    struct Candidate {
        int piece = -1;
        double u = 0;
        double distance2 = 0;
        double arcLength = -1; // from the curve's start, when already known
    };

    double ArcLengthOf(const RoadCurve& curve, const Candidate& c) const;
    double ArcLengthInPiece(const RoadCurve& curve, int piece, double u) const;
    void NearestInPiece(const RoadCurve& curve, int piece, const DVec3& q, Candidate& best) const;
    // The same with q's projection onto the piece's chord already known (0 to 1 within the chord).
    void NearestInPiece(const RoadCurve& curve, int piece, const DVec3& q, Candidate& best, double alongChord) const;
    void NearestInPieceSlow(const RoadCurve& curve, int piece, const DVec3& q, Candidate& best) const;
    Candidate ProjectWhole(const RoadCurve& curve, const DVec3& q, Candidate best) const;
    void BuildGroups(const RoadCurve& curve);
    void BuildClearance(const RoadCurve& curve);

    std::vector<Bound> _bounds; // one per piece
    std::vector<Group> _groups;
    std::vector<Clearance> _clearance;    // one per piece; empty for very long curves
    std::vector<double> _curvatureRadius; // per piece, a lower bound (negative: none)
};

} // namespace Engine::Spline
