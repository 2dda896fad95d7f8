/*
 * Tests the road curve on its own by setting its answers against slower, independent ones:
 * numerical integration for arc length and dense sampling for nearest points. Two measures of
 * position run through the tests: the raw parameter, which grows by 1 per segment, and percent,
 * the fraction of arc length from 0 to 1. Five shared shapes, from a gentle arc to a sharp zigzag,
 * feed the general tests. Small hand-made curves cover bad input, clamping and travel, where the
 * right answer is known exactly. Random points use fixed seeds, so a failure can be repeated.
 */
#include "Engine/Spline/RoadCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using Engine::Vector3;
using Engine::Spline::RoadCurve;

namespace {

constexpr float Pi = 3.14159265358979f;

// Both ends are included, so count points leave count - 1 gaps: 8 points over 90 degrees are about
// 12.9 degrees apart. A count of 1 would divide by zero.
std::vector<Vector3> CircleArc(float radius, float degrees, int count) {
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i) {
        float a = degrees * Pi / 180.0f * i / (count - 1);
        points.push_back({radius * std::cos(a), 0.0f, radius * std::sin(a)});
    }
    return points;
}

// Radius 5, turning 0.4 radians and rising 0.5 per point: about two and a half turns. It is the
// shape in the set that keeps climbing as it turns.
std::vector<Vector3> Helix() {
    std::vector<Vector3> points;
    for (int i = 0; i < 40; ++i)
        points.push_back({5.0f * std::cos(i * 0.4f), 0.5f * i, 5.0f * std::sin(i * 0.4f)});
    return points;
}

// Out along a wavy line, through a hairpin, and back alongside itself 12 units away.
std::vector<Vector3> HairpinRoad() {
    std::vector<Vector3> points;
    for (int i = 0; i < 100; ++i)
        points.push_back({10.0f * std::sin(i * 0.2f), 0.3f * std::sin(i * 0.05f), i * 6.0f});
    // Counts down so that the points continue from the far end back to the start, which makes the
    // two branches one road. The shift of 3 in z keeps the points of the two sides from lying
    // level.
    for (int i = 99; i >= 0; --i)
        points.push_back({10.0f * std::sin(i * 0.2f) + 12.0f, 0.3f * std::sin(i * 0.05f), i * 6.0f + 3.0f});
    return points;
}

// Uneven spacing and sharp turns: the case where a uniform Catmull-Rom would loop.
std::vector<Vector3> Zigzag() {
    return {{0, 0, 0}, {8, 0, 1},  {8.5f, 0, 1.2f},  {0, 0, 6},
            {9, 2, 9}, {0, 0, 20}, {0.2f, 0, 20.5f}, {4, 0, 30}};
}

// Composite Simpson over the raw parameter, segment by segment (the parameter's speed jumps at joints),
// independent of the curve's own length table.
double IntegratedLength(const RoadCurve& curve, double t0, double t1, int stepsPerSegment = 2000) {
    double sum = 0;
    // Begins in the segment that holds t0 and clips the range to each segment: 1.5 to 3.2 becomes
    // 1.5 to 2, 2 to 3 and 3 to 3.2. Starting at the very end of the curve gives no segment and a
    // sum of 0.
    for (int seg = int(std::floor(t0)); seg < curve.SegmentCount() && seg < t1; ++seg) {
        double a = std::max(t0, double(seg)), b = std::min(t1, seg + 1.0);
        // Just inside the segment at its far end, so the derivative is this segment's.
        auto speed = [&](double t) {
            return double(
                glm::length(curve.DerivativeAtParameter(std::min(t, std::nextafter(seg + 1.0, 0.0)))));
        };
        double h = (b - a) / stepsPerSegment;
        for (int i = 0; i < stepsPerSegment; ++i) {
            double x = a + i * h;
            // Simpson's rule over one step, using its two ends and its middle. Each step is
            // complete by itself, so the number of steps need not be even.
            sum += h / 6.0 * (speed(x) + 4.0 * speed(x + 0.5 * h) + speed(x + h));
        }
    }
    return sum;
}

struct NamedCurve {
    std::string name;
    std::vector<Vector3> points;
};

std::vector<NamedCurve> Curves() {
    return {{"quarter circle", CircleArc(10, 90, 8)},
            {"three-quarter circle", CircleArc(50, 270, 60)},
            {"helix", Helix()},
            {"hairpin road", HairpinRoad()},
            {"zigzag", Zigzag()}};
}

// Converts to double before subtracting, so no further rounding is added to that of the stored
// floats; the hairpin road reaches z values near 600.
double Distance(const Vector3& a, const Vector3& b) {
    return glm::length(glm::dvec3(a) - glm::dvec3(b));
}

} // namespace

TEST(RoadCurve, LengthMatchesNumericalIntegrationOfTheCurve) {
    for (auto& [name, points] : Curves()) {
        SCOPED_TRACE(name);
        RoadCurve curve(points);
        double integrated = IntegratedLength(curve, 0, curve.SegmentCount());
        // The tolerance is relative, a thousandth of the length, because the shapes differ greatly
        // in size.
        EXPECT_NEAR(curve.Length(), integrated, 1e-3 * integrated);
        // And between two percents, measured back in raw parameters.
        double t0 = curve.ParameterAtPercent(0.2), t1 = curve.ParameterAtPercent(0.65);
        double part = IntegratedLength(curve, t0, t1);
        EXPECT_NEAR(curve.LengthBetween(0.2, 0.65), part, 1e-3 * part);
        // A length between two places has no sign, so swapping the ends must not change it.
        EXPECT_DOUBLE_EQ(curve.LengthBetween(0.65, 0.2), curve.LengthBetween(0.2, 0.65));
    }
}

TEST(RoadCurve, LengthOfCircleArcMatchesTheCircle) {
    RoadCurve curve(CircleArc(50, 270, 60));
    // 270 degrees is 1.5 pi radians, so a radius of 50 gives about 235.6. The curve meets the
    // circle at its control points but only approximates it between them, hence the tolerance.
    double exact = 50.0 * 1.5 * Pi;
    EXPECT_NEAR(curve.Length(), exact, 1e-3 * exact);
}

TEST(RoadCurve, PercentIsTheFractionOfArcLength) {
    for (auto& [name, points] : Curves()) {
        SCOPED_TRACE(name);
        RoadCurve curve(points);
        for (double p = 0.05; p < 1.0; p += 0.09) {
            double t = curve.ParameterAtPercent(p);
            // Integrating up to the parameter must give the share p of the whole length. 200 steps
            // per segment are enough for this tolerance and keep the repeated integration from 0
            // affordable.
            EXPECT_NEAR(IntegratedLength(curve, 0, t, 200), p * curve.Length(), 1e-6 * curve.Length())
                << "at " << p;
            // Exact equality: evaluating by percent has to be the same as converting to the
            // parameter and evaluating there.
            EXPECT_EQ(curve.EvaluatePosition(p), curve.PointAtParameter(t));
            EXPECT_NEAR(curve.PercentAtParameter(t), p, 1e-9);
        }
        // Consecutive positions a small step of percent apart are that fraction of the length apart.
        const int steps = 4000;
        // Equal steps of percent should be equal steps along the road, so shortest and longest
        // chord are both held against the ideal step.
        double step = curve.Length() / steps, shortest = INFINITY, longest = 0;
        for (int i = 0; i < steps; ++i) {
            double chord = Distance(curve.EvaluatePosition(double(i) / steps),
                                    curve.EvaluatePosition(double(i + 1) / steps));
            shortest = std::min(shortest, chord);
            longest = std::max(longest, chord);
        }
        EXPECT_GT(shortest, 0.98 * step); // a chord falls short of its arc only in the tightest turns
        // A chord can't be longer than its arc; the extra 1e-4 covers the float rounding of the
        // two positions.
        EXPECT_LT(longest, step * (1 + 1e-6) + 1e-4);
    }
}

TEST(RoadCurve, PassesThroughEveryControlPoint) {
    for (auto& [name, points] : Curves()) {
        SCOPED_TRACE(name);
        RoadCurve curve(points);
        EXPECT_LT(Distance(curve.EvaluatePosition(0), points.front()), 1e-4);
        EXPECT_LT(Distance(curve.EvaluatePosition(1), points.back()), 1e-4);
        for (size_t i = 0; i < points.size(); ++i) {
            // Control point i sits at raw parameter i, so this finds its percent even though the
            // points are unevenly spaced along the road.
            double percent = curve.PercentAtParameter(double(i));
            EXPECT_LT(Distance(curve.EvaluatePosition(percent), points[i]), 1e-3) << "point " << i;
        }
    }
}

TEST(RoadCurve, DirectionIsTheUnitTangentAndTurnsSmoothlyAtJoints) {
    for (auto& [name, points] : Curves()) {
        SCOPED_TRACE(name);
        RoadCurve curve(points);
        double h = 1e-4;
        // Stays 0.01 away from both ends so that p - h and p + h are inside the curve and not
        // clamped.
        for (double p = 0.01; p < 0.99; p += 0.0173) {
            Vector3 dir = curve.EvaluateDirection(p);
            EXPECT_NEAR(glm::length(dir), 1.0, 1e-5);
            // The line between two nearby points approximates the tangent without using the
            // curve's own derivative. It also catches a direction that points backwards.
            glm::dvec3 ahead =
                glm::dvec3(curve.EvaluatePosition(p + h)) - glm::dvec3(curve.EvaluatePosition(p - h));
            EXPECT_GT(glm::dot(glm::normalize(ahead), glm::dvec3(dir)), 0.999) << "at " << p;
        }
        // Only inner points are joints; the first and last have a segment on one side only.
        for (int i = 1; i + 1 < int(points.size()); ++i) {
            double at = curve.PercentAtParameter(i);
            // Compares the directions just before and just after the joint. A corner there would
            // make anything following the road snap round.
            EXPECT_GT(glm::dot(curve.EvaluateDirection(at - 1e-7), curve.EvaluateDirection(at + 1e-7)),
                      0.999f)
                << "joint " << i;
        }
    }
    RoadCurve circle(CircleArc(10, 90, 8));
    Vector3 p = circle.EvaluatePosition(0.5);
    // The circle is centred on the origin, so the position is also the radius, and a tangent is at
    // right angles to it.
    EXPECT_NEAR(glm::dot(glm::normalize(p), circle.EvaluateDirection(0.5)), 0.0f, 1e-3f);
}

// The reference: the nearest of samples 1e-5 of the length apart.
struct BruteForce {
    // One more sample than steps, so that both ends of the curve are included.
    explicit BruteForce(const RoadCurve& curve) {
        for (int i = 0; i <= Steps; ++i)
            samples.push_back(curve.EvaluatePosition(double(i) / Steps));
    }
    // Looks at all samples and returns the percent and distance of the nearest; on a tie the
    // earlier one stays. Slow, but it can't get stuck at a local minimum.
    std::pair<double, double> Nearest(const Vector3& q) const {
        double best = INFINITY;
        int index = 0;
        for (int i = 0; i <= Steps; ++i) {
            double d = Distance(samples[i], q);
            if (d < best) {
                best = d;
                index = i;
            }
        }
        return {double(index) / Steps, best};
    }
    static constexpr int Steps = 100000;
    std::vector<Vector3> samples;
};

// Ours must never be farther than the brute force's answer, and must name the same place unless two
// places are equally near (points midway between two branches).
void ExpectSameNearest(const RoadCurve& curve, const BruteForce& brute, const Vector3& q, double percent,
                       const char* what) {
    auto [brutePercent, bruteDistance] = brute.Nearest(q);
    double distance = Distance(curve.EvaluatePosition(percent), q);
    // The samples lie on the curve, so a correct search is at least as near as the best of them,
    // apart from rounding.
    EXPECT_LE(distance, bruteDistance + 1e-4) << what << " at (" << q.x << ", " << q.y << ", " << q.z << ")";
    // A different percent is accepted only when both places are almost equally far away; otherwise
    // the search has settled on the wrong part of the road.
    if (std::fabs(percent - brutePercent) > 1e-4) {
        EXPECT_NEAR(distance, bruteDistance, 1e-3)
            << what << ": percent " << percent << " against " << brutePercent;
    }
}

TEST(RoadCurve, NearestPointMatchesDenseBruteForceOnRandomPoints) {
    for (auto& [name, points] : Curves()) {
        SCOPED_TRACE(name);
        RoadCurve curve(points);
        BruteForce brute(curve);
        // Starts inside out, so the first point sets both corners of the box.
        Vector3 lo(INFINITY), hi(-INFINITY);
        for (auto& p : points)
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        // A fifth of the size plus 2 units on each side. The fixed part gives flat curves some
        // height too: the quarter circle has y = 0 throughout, yet its points range from -2 to 2.
        Vector3 margin = 0.2f * (hi - lo) + Vector3(2.0f);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> x(lo.x - margin.x, hi.x + margin.x),
            y(lo.y - margin.y, hi.y + margin.y), z(lo.z - margin.z, hi.z + margin.z);
        std::uniform_real_distribution<double> percent(0, 1);
        for (int i = 0; i < 150; ++i) {
            Vector3 q(x(rng), y(rng), z(rng));
            ExpectSameNearest(curve, brute, q, curve.Project(q), "whole-curve search");
            // The starting percent is random and usually far off, so a poor guess may cost time
            // but must not change the answer.
            ExpectSameNearest(curve, brute, q, curve.ProjectNear(q, percent(rng)),
                              "warm start from anywhere");
        }
    }
}

TEST(RoadCurve, PointsOnAndBesideTheCurveProjectToTheirOwnPercent) {
    for (auto& [name, points] : Curves()) {
        SCOPED_TRACE(name);
        RoadCurve curve(points);
        for (double p = 0.013; p < 1.0; p += 0.0371) {
            auto s = curve.Evaluate(p);
            // Straight up from the road, where the curve bends gently enough for that to be nearest.
            Vector3 side = glm::normalize(glm::cross(s.direction, glm::cross(Vector3(0, 1, 0), s.direction)));
            for (float offset : {0.0f, 0.3f}) {
                Vector3 q = s.position + side * offset;
                EXPECT_NEAR(curve.Project(q), p, 2e-7) << "at " << p << ", " << offset << " off";
                // Starts 0.01 too far along, as when the last answer is slightly out of date.
                EXPECT_NEAR(curve.ProjectNear(q, p + 0.01), p, 2e-7)
                    << "at " << p << ", " << offset << " off";
            }
        }
    }
}

TEST(RoadCurve, WarmStartFollowsAVehicleAndNeverSticksToTheWrongBranch) {
    RoadCurve curve(HairpinRoad());
    BruteForce brute(curve);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> side(-4.0f, 4.0f);
    double previous = 0;
    for (int k = 0; k <= 600; ++k) {
        auto s = curve.Evaluate(k / 600.0);
        Vector3 right = glm::normalize(glm::cross(Vector3(0, 1, 0), s.direction));
        Vector3 q = s.position + right * side(rng) + Vector3(0, 0.4f, 0);
        // Each answer is the starting guess for the next, so a jump to the wrong branch would
        // carry on into later steps.
        previous = curve.ProjectNear(q, previous);
        ExpectSameNearest(curve, brute, q, previous, "driving");
    }
    // Next to the way back, with the last answer on the way out beside it: the nearer branch wins.
    double out = 0.25;
    // The road is nearly symmetrical, so 0.25 on the way out lies roughly beside 0.75 on the way
    // back.
    double back = 1.0 - out;
    Vector3 onBack = curve.EvaluatePosition(back);
    Vector3 towardsOut = glm::normalize(curve.EvaluatePosition(out) - onBack);
    // 5 units across a gap of about 12 leaves the point nearer to the way back, while the guess
    // given below is on the way out.
    Vector3 q = onBack + towardsOut * 5.0f;
    double found = curve.ProjectNear(q, out);
    EXPECT_NEAR(found, brute.Nearest(q).first, 1e-4);
    EXPECT_GT(found, 0.5);
}

TEST(RoadCurve, BadInputGivesASafeDegenerateCurve) {
    const Vector3 p(1, 2, 3);
    const float nan = std::nanf("");
    struct Case {
        std::string name;
        std::vector<Vector3> points;
        Vector3 expected;
    };
    // Each list comes down to at most one distinct usable point. Adding 1e-9 to 1 changes nothing
    // in float, so that pair is equal as stored; the NaN and infinite points are dropped.
    std::vector<Case> cases = {{"no points", {}, Vector3(0)},
                               {"one point", {p}, p},
                               {"two equal points", {p, p}, p},
                               {"points closer than rounding", {p, p + Vector3(1e-9f, 0, 0)}, p},
                               {"a non-finite point and one good one", {Vector3(nan, 0, 0), p}, p},
                               {"infinity", {Vector3(INFINITY, 0, 0), p, p}, p}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoadCurve curve(c.points);
        EXPECT_TRUE(curve.IsDegenerate());
        EXPECT_EQ(curve.Length(), 0.0);
        // Percents outside the range and NaN are included, because a curve without length must
        // give the same answer for any of them.
        for (double percent : {0.0, 0.5, 1.0, -3.0, double(nan)}) {
            EXPECT_EQ(curve.EvaluatePosition(percent), c.expected);
            EXPECT_EQ(curve.EvaluateDirection(percent), Vector3(0, 0, 1));
        }
        EXPECT_EQ(curve.Project(Vector3(5, 5, 5)), 0.0);
        EXPECT_EQ(curve.ProjectNear(Vector3(5, 5, 5), 0.7), 0.0);
        EXPECT_EQ(curve.LengthBetween(0, 1), 0.0);
        // A distance can't be turned into a percent of zero length, so Travel returns where it
        // started.
        EXPECT_EQ(curve.Travel(0.3, 10), 0.3);
    }
}

TEST(RoadCurve, DuplicateAndBadPointsAreLeftOutOfAGoodCurve) {
    Vector3 a(0, 0, 0), b(0, 0, 10), c(10, 0, 10);
    RoadCurve clean(std::vector<Vector3>{a, b, c});
    // Leaving out the NaN point puts the two b points next to each other, so duplicates must be
    // judged against the last point kept, not the last one given. Three points remain.
    RoadCurve messy(std::vector<Vector3>{a, a, b, Vector3(std::nanf(""), 0, 0), b, c});
    EXPECT_EQ(messy.ControlPoints().size(), 3u);
    EXPECT_DOUBLE_EQ(messy.Length(), clean.Length());
    for (double p : {0.1, 0.5, 0.9})
        EXPECT_EQ(messy.EvaluatePosition(p), clean.EvaluatePosition(p));
}

TEST(RoadCurve, PercentsOutsideTheCurveAreClampedAndTravelStopsAtTheEnds) {
    // A straight road of 100 units, so percent is simply z / 100 and results can be worked out by
    // hand.
    RoadCurve curve(std::vector<Vector3>{{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
    ASSERT_NEAR(curve.Length(), 100.0, 1e-9);
    EXPECT_EQ(curve.EvaluatePosition(-0.5), curve.EvaluatePosition(0));
    EXPECT_EQ(curve.EvaluatePosition(7), curve.EvaluatePosition(1));
    EXPECT_EQ(curve.EvaluatePosition(std::nan("")), curve.EvaluatePosition(0));
    // Both ends are clamped before measuring, so -1 to 2 is the whole road and not three times its
    // length.
    EXPECT_NEAR(curve.LengthBetween(-1, 2), 100.0, 1e-9);

    struct Case {
        double from, distance, expected;
    };
    // 30 units are 0.3 of this road: 0.2 becomes 0.5, while 0.9 would become 1.2 and stops at 1. A
    // NaN distance counts as no movement.
    for (auto [from, distance, expected] : std::vector<Case>{
             {0.2, 30, 0.5}, {0.5, -30, 0.2}, {0.9, 30, 1.0}, {0.1, -30, 0.0}, {0.4, std::nan(""), 0.4}})
        EXPECT_NEAR(curve.Travel(from, distance), expected, 1e-12) << from << " + " << distance;
    // The 3 units to the side do not matter; the nearest place is at z = 37.
    EXPECT_NEAR(curve.Project(Vector3(3, 0, 37)), 0.37, 1e-9);
    // Points beyond an end project to that end exactly, with no percent below 0 or above 1.
    EXPECT_EQ(curve.Project(Vector3(0, 0, -20)), 0.0);
    EXPECT_EQ(curve.Project(Vector3(0, 0, 120)), 1.0);
}
