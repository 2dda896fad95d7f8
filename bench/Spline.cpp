// Road-curve queries on a 200-point road: nearest-point percent (whole curve, and warm-started from the
// previous answer) and length between percents, each against a dense brute-force search over samples
// close enough to give the same answer within 1e-4 of the road length. Then a travelled-path strip
// moving on by a frame, against building it whole each time.
#include "AllocationCounter.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Spline/PathSpline.h"
#include "Engine/Spline/PathStrip.h"
#include "Engine/Spline/RoadCurve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using Engine::Vector3;
using Engine::Spline::RoadCurve;

namespace {

// A winding road that runs out, turns through a hairpin and comes back alongside itself 12 units away,
// so a warm start next to one branch has the other branch close by.
std::vector<Vector3> WindingRoad() {
    std::vector<Vector3> points;
    for (int i = 0; i < 100; ++i) {
        float z = i * 6.0f;
        points.push_back({10.0f * std::sin(i * 0.2f), 0.3f * std::sin(i * 0.05f), z});
    }
    for (int i = 99; i >= 0; --i) {
        float z = i * 6.0f + 3.0f;
        points.push_back({10.0f * std::sin(i * 0.2f) + 12.0f, 0.3f * std::sin(i * 0.05f), z});
    }
    return points;
}

struct Fixture {
    RoadCurve curve{WindingRoad()};
    // Dense samples for the brute force: spacing 1e-4 of the length, so the nearest sample is within 5e-5.
    static constexpr int Intervals = 10000;
    std::vector<Vector3> dense;
    // Vehicle-like queries: a point moving forward along the road, up to 2.5 units to either side.
    std::vector<Vector3> driving;
    std::vector<std::pair<double, double>> spans;

    Fixture() {
        for (int i = 0; i <= Intervals; ++i)
            dense.push_back(curve.EvaluatePosition(double(i) / Intervals));
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> side(-2.5f, 2.5f);
        std::uniform_real_distribution<double> percent(0.0, 1.0);
        const int steps = 4096;
        for (int k = 0; k < steps; ++k) {
            auto s = curve.Evaluate(double(k) / steps);
            Vector3 right = glm::normalize(glm::cross(Vector3(0, 1, 0), s.direction));
            driving.push_back(s.position + right * side(rng) + Vector3(0, 0.5f, 0));
        }
        for (int k = 0; k < 1024; ++k)
            spans.push_back({percent(rng), percent(rng)});
        CheckAgreement();
    }

    double BruteProject(const Vector3& q) const {
        float best = INFINITY;
        int index = 0;
        for (int i = 0; i <= Intervals; ++i) {
            Vector3 d = dense[i] - q;
            float d2 = glm::dot(d, d);
            if (d2 < best) {
                best = d2;
                index = i;
            }
        }
        return double(index) / Intervals;
    }

    double BruteLength(double a, double b) const {
        if (a > b) std::swap(a, b);
        int first = int(std::ceil(a * Intervals)), last = int(std::floor(b * Intervals));
        if (first > last) return glm::length(curve.EvaluatePosition(b) - curve.EvaluatePosition(a));
        double sum = glm::length(dense[first] - curve.EvaluatePosition(a));
        for (int i = first; i < last; ++i)
            sum += glm::length(dense[i + 1] - dense[i]);
        return sum + glm::length(curve.EvaluatePosition(b) - dense[last]);
    }

    // The comparison is only fair if both give the same answer.
    void CheckAgreement() const {
        double previous = 0, worst = 0;
        for (const Vector3& q : driving) {
            double cold = curve.Project(q), warm = curve.ProjectNear(q, previous), brute = BruteProject(q);
            previous = warm;
            worst = std::max({worst, std::fabs(cold - brute), std::fabs(warm - brute)});
        }
        double worstLength = 0;
        for (auto [a, b] : spans)
            worstLength = std::max(worstLength,
                                   std::fabs(curve.LengthBetween(a, b) - BruteLength(a, b)) / curve.Length());
        std::printf("road length %.1f; worst disagreement with brute force: nearest %.2e, length %.2e (of "
                    "the length)\n",
                    curve.Length(), worst, worstLength);
        if (worst > 1e-4 || worstLength > 1e-4) {
            std::fprintf(stderr, "the brute force does not agree with the curve within 1e-4\n");
            std::exit(1);
        }
    }
};

const Fixture& Road() {
    static const Fixture fixture;
    return fixture;
}

void NearestCold(benchmark::State& state) {
    const Fixture& f = Road();
    size_t k = 0;
    AllocationCounter::Scope allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.curve.Project(f.driving[k]));
        k = (k + 1) % f.driving.size();
    }
    state.counters["allocations"] = double(allocations.Read());
}

void NearestWarm(benchmark::State& state) {
    const Fixture& f = Road();
    size_t k = 0;
    double previous = 0;
    AllocationCounter::Scope allocations;
    for (auto _ : state) {
        previous = f.curve.ProjectNear(f.driving[k], previous);
        benchmark::DoNotOptimize(previous);
        if (++k == f.driving.size()) {
            k = 0;
            previous = 0;
        }
    }
    state.counters["allocations"] = double(allocations.Read());
}

void NearestBruteForce(benchmark::State& state) {
    const Fixture& f = Road();
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.BruteProject(f.driving[k]));
        k = (k + 1) % f.driving.size();
    }
}

void LengthBetween(benchmark::State& state) {
    const Fixture& f = Road();
    size_t k = 0;
    for (auto _ : state) {
        auto [a, b] = f.spans[k];
        benchmark::DoNotOptimize(f.curve.LengthBetween(a, b));
        k = (k + 1) % f.spans.size();
    }
}

void LengthBruteForce(benchmark::State& state) {
    const Fixture& f = Road();
    size_t k = 0;
    for (auto _ : state) {
        auto [a, b] = f.spans[k];
        benchmark::DoNotOptimize(f.BruteLength(a, b));
        k = (k + 1) % f.spans.size();
    }
}

void Rebuild(benchmark::State& state) {
    auto points = WindingRoad();
    RoadCurve curve;
    for (auto _ : state) {
        curve.Build(points);
        benchmark::DoNotOptimize(curve.Length());
    }
}

// A travelled-path strip on a 4 km road (a cross-section a metre) whose end moves on by one 60 Hz frame
// of driving at 30 m/s, after range(0) metres: the frame's strip update, against building it whole.
struct StripRoad {
    Engine::Runtime runtime{Engine::RuntimeOptions{.inMemoryStorage = true, .randomSeed = 1}};
    Engine::Spline::PathSpline* road = nullptr;
    Engine::Spline::PathStrip* strip = nullptr;
    StripRoad() {
        Engine::Log::SetConsoleMinimumSeverity(Engine::LogSeverity::Error);
        auto* object = Engine::GameObject::Create("Road");
        road = object->AddComponent<Engine::Spline::PathSpline>();
        for (int i = 0; i <= 100; ++i)
            road->points.push_back({4.0f * std::sin(i * 0.2f), 0.0f, 40.0f * i});
        road->Rebuild();
        strip = Engine::GameObject::Create("Path")->AddComponent<Engine::Spline::PathStrip>();
        strip->SetSpline(road);
        strip->SetClipTo(0.0);
    }
};

void StripGrowth(benchmark::State& state, bool whole) {
    StripRoad world;
    const double step = 0.5 / world.road->Length(); // metres a frame, as a percent
    const double start = state.range(0) / world.road->Length();
    double end = start;
    world.strip->SetClipTo(end);
    world.strip->Rebuild();
    AllocationCounter::Scope allocations;
    for (auto _ : state) {
        end += step;
        if (end > start + 200 * step) end = start; // stay near the same distance travelled
        world.strip->SetClipTo(end);
        if (whole) world.strip->Rebuild();
        benchmark::DoNotOptimize(world.strip->Mesh().VertexCount());
    }
    state.counters["allocations"] = double(allocations.Read());
}
void StripFrame(benchmark::State& state) {
    StripGrowth(state, false);
}
void StripWholeBuild(benchmark::State& state) {
    StripGrowth(state, true);
}

} // namespace

BENCHMARK(StripFrame)->Arg(100)->Arg(3500);
BENCHMARK(StripWholeBuild)->Arg(100)->Arg(3500)->Unit(benchmark::kMicrosecond);
BENCHMARK(NearestCold);
BENCHMARK(NearestWarm);
BENCHMARK(NearestBruteForce);
BENCHMARK(LengthBetween);
BENCHMARK(LengthBruteForce);
BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
