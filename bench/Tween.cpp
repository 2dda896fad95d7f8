// Tween updates against tweeny doing the same interpolation (sine in-out of a float, or each tween its own
// curve), against the floor of a plain loop over arrays, plus the heap
// allocations of steady-state tweening and of creating tweens once the pool is warm.
#include "Engine/Tween/Tween.h"
#include "AllocationCounter.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Tween;

namespace {

constexpr float FrameTime = 1.0f / 60.0f;

// Every tween starts 40% of the way through, so the easing is measured away from its trivial ends.
// `inPlace`: the tween writes a float variable directly (as tweeny's loop does); otherwise through a
// getter and setter pair kept in the tween's slot.
// The 31 kinds both libraries have, in the same order; with `mixed`, tween i takes kind i % 31, so
// neighbouring tweens never share a curve.
constexpr int CommonKinds = static_cast<int>(Ease::InOutBounce) + 1;

void RunEngineUpdate(benchmark::State& state, bool inPlace, bool mixed = false) {
    const int count = static_cast<int>(state.range(0));
    TweenManager manager;
    manager.Reserve(count);
    std::vector<float> values(count);
    for (int i = 0; i < count; ++i) {
        float* v = &values[i];
        TweenHandle h = inPlace ? To(values[i], 1.0f, 100000.0f)
                                : To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 100000.0f);
        h.From(0.0f).SetEase(mixed ? static_cast<Ease>(i % CommonKinds) : Ease::InOutSine);
    }
    manager.Update(40000.0f, 40000.0f);
    AllocationCounter::Scope allocations;
    for (auto _ : state) {
        manager.Update(FrameTime, FrameTime);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.Read()) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
}
void EngineUpdate(benchmark::State& state) {
    RunEngineUpdate(state, true);
}
void EngineAccessorUpdate(benchmark::State& state) {
    RunEngineUpdate(state, false);
}
void EngineUpdateMixed(benchmark::State& state) {
    RunEngineUpdate(state, true, true);
}

using TweenyTween = tweeny::tween<float>;
// tweeny's curves in the order of ours (Linear, then In, Out, InOut of each family).
void TweenyVia(TweenyTween& t, int kind) {
    using namespace tweeny;
    static const std::array<std::function<void(TweenyTween&)>, CommonKinds> setters = {{
        [](TweenyTween& x) { x.via(easing::linear); },
        [](TweenyTween& x) { x.via(easing::sinusoidalIn); },
        [](TweenyTween& x) { x.via(easing::sinusoidalOut); },
        [](TweenyTween& x) { x.via(easing::sinusoidalInOut); },
        [](TweenyTween& x) { x.via(easing::quadraticIn); },
        [](TweenyTween& x) { x.via(easing::quadraticOut); },
        [](TweenyTween& x) { x.via(easing::quadraticInOut); },
        [](TweenyTween& x) { x.via(easing::cubicIn); },
        [](TweenyTween& x) { x.via(easing::cubicOut); },
        [](TweenyTween& x) { x.via(easing::cubicInOut); },
        [](TweenyTween& x) { x.via(easing::quarticIn); },
        [](TweenyTween& x) { x.via(easing::quarticOut); },
        [](TweenyTween& x) { x.via(easing::quarticInOut); },
        [](TweenyTween& x) { x.via(easing::quinticIn); },
        [](TweenyTween& x) { x.via(easing::quinticOut); },
        [](TweenyTween& x) { x.via(easing::quinticInOut); },
        [](TweenyTween& x) { x.via(easing::exponentialIn); },
        [](TweenyTween& x) { x.via(easing::exponentialOut); },
        [](TweenyTween& x) { x.via(easing::exponentialInOut); },
        [](TweenyTween& x) { x.via(easing::circularIn); },
        [](TweenyTween& x) { x.via(easing::circularOut); },
        [](TweenyTween& x) { x.via(easing::circularInOut); },
        [](TweenyTween& x) { x.via(easing::elasticIn); },
        [](TweenyTween& x) { x.via(easing::elasticOut); },
        [](TweenyTween& x) { x.via(easing::elasticInOut); },
        [](TweenyTween& x) { x.via(easing::backIn); },
        [](TweenyTween& x) { x.via(easing::backOut); },
        [](TweenyTween& x) { x.via(easing::backInOut); },
        [](TweenyTween& x) { x.via(easing::bounceIn); },
        [](TweenyTween& x) { x.via(easing::bounceOut); },
        [](TweenyTween& x) { x.via(easing::bounceInOut); },
    }};
    setters[kind](t);
}

void RunTweenyUpdate(benchmark::State& state, bool mixed) {
    const int count = static_cast<int>(state.range(0));
    std::vector<TweenyTween> tweens;
    tweens.reserve(count);
    std::vector<float> values(count);
    for (int i = 0; i < count; ++i) {
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(60000));
        TweenyVia(tweens.back(), mixed ? i % CommonKinds : static_cast<int>(Ease::InOutSine));
        tweens.back().seek(0.4f);
    }
    int frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            values[i] = tweens[i].step(1);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        if (++frames == 30000) { // keep clear of the end, where stepping gets cheaper
            state.PauseTiming();
            for (auto& t : tweens)
                t.seek(0.4f);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
void TweenyUpdate(benchmark::State& state) {
    RunTweenyUpdate(state, false);
}
void TweenyUpdateMixed(benchmark::State& state) {
    RunTweenyUpdate(state, true);
}

// The floor: what a hand-written loop over plain arrays does for the same tweens (position, inverse
// duration, start, end, output as separate arrays; the same sine polynomial ours uses), with no handles,
// callbacks or kinds to honour. The compiler vectorises it: GCC turns the clamp into a select only
// without trapping maths (with it, the loop stays scalar), and the arrays are declared not to overlap.
#if defined(__clang__)
#define VENNOR_FLOOR_LOOP
#else
#define VENNOR_FLOOR_LOOP [[gnu::optimize("no-trapping-math")]]
#endif
VENNOR_FLOOR_LOOP void FloorStep(float* __restrict p, const float* __restrict inv, const float* __restrict a,
                                 const float* __restrict b, float* __restrict out, int count) {
    for (int i = 0; i < count; ++i) {
        p[i] += FrameTime;
        const float x = p[i] * inv[i];
        const float t = 1.0f < x ? 1.0f : x; // std::min, which GCC would not inline here
        const float e = 0.5f + 0.5f * Engine::Tween::Detail::SinHalfPi(2.0f * t - 1.0f);
        out[i] = a[i] + (b[i] - a[i]) * e;
    }
}

void FloorUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<float> position(count, 40000.0f), inverse(count, 1.0f / 100000.0f), from(count, 0.0f),
        to(count, 1.0f), values(count);
    for (auto _ : state) {
        FloorStep(position.data(), inverse.data(), from.data(), to.data(), values.data(), count);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Transforms through the built-in shortcut: Vector3 local positions.
void EngineTransformUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene("Bench", -1, false);
    TweenManager manager;
    manager.Reserve(count);
    for (int i = 0; i < count; ++i) {
        GameObject* object = GameObject::Create("Mover", &scene);
        LocalMoveTo(object->GetTransform(), {1, 2, 3}, 100000.0f).SetEase(Ease::InOutSine);
    }
    manager.Update(40000.0f, 40000.0f);
    for (auto _ : state) {
        manager.Update(FrameTime, FrameTime);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Each frame starts a wave of short tweens (with a completion callback) that all end the next frame.
void EngineCreateAndFinish(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenManager manager;
    std::vector<float> values(count);
    int completed = 0;
    auto wave = [&] {
        for (int i = 0; i < count; ++i) {
            float* v = &values[i];
            To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.01f)
                .From(0.0f)
                .SetEase(Ease::OutBack)
                .OnComplete([&completed] { ++completed; });
        }
        manager.Update(FrameTime, FrameTime);
    };
    wave(); // warm-up: the pool grows here
    AllocationCounter::Scope allocations;
    for (auto _ : state)
        wave();
    state.counters["allocs_per_tween"] =
        static_cast<double>(allocations.Read()) / static_cast<double>(state.iterations() * count);
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(completed);
}

// Each frame builds a wave of sequences (three tweens each, one after another, with a completion
// callback) that all end the next frame: sequence lists come back from the pool too.
void EngineSequenceCreateAndFinish(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenManager manager;
    std::vector<float> values(static_cast<std::size_t>(count) * 3);
    int completed = 0;
    auto wave = [&] {
        for (int i = 0; i < count; ++i) {
            Sequence s = NewSequence();
            for (int k = 0; k < 3; ++k) {
                float* v = &values[static_cast<std::size_t>(i) * 3 + static_cast<std::size_t>(k)];
                s.Append(To(*v, 1.0f, 0.002f).From(0.0f).SetEase(Ease::OutQuad));
            }
            s.OnComplete([&completed] { ++completed; });
        }
        manager.Update(FrameTime, FrameTime);
    };
    wave(); // warm-up: the pool and the sequence lists grow here
    AllocationCounter::Scope allocations;
    for (auto _ : state)
        wave();
    state.counters["allocs_per_sequence"] =
        static_cast<double>(allocations.Read()) / static_cast<double>(state.iterations() * count);
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(completed);
}

BENCHMARK(EngineUpdate)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyUpdate)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineUpdateMixed)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyUpdateMixed)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorUpdate)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineAccessorUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineTransformUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineCreateAndFinish)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineSequenceCreateAndFinish)->Arg(300)->Unit(benchmark::kMicrosecond);

// Prints the results as usual, then how many times faster than tweeny each size ran.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration) _times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const char* const kinds[][2] = {{"EngineUpdate/10000", "TweenyUpdate/10000"},
                                        {"EngineUpdate/64000", "TweenyUpdate/64000"},
                                        {"EngineUpdate/64000", "FloorUpdate/64000"},
                                        {"EngineUpdateMixed/64000", "TweenyUpdateMixed/64000"},
                                        {"EngineUpdateMixed/64000", "FloorUpdate/64000"},
                                        {"EngineAccessorUpdate/10000", "TweenyUpdate/10000"}};
        for (const auto& k : kinds) {
            auto ours = _times.find(k[0]);
            auto theirs = _times.find(k[1]);
            if (ours == _times.end() || theirs == _times.end() || ours->second <= 0) continue;
            std::printf("%s runs %.2fx as fast as %s\n", k[0], theirs->second / ours->second, k[1]);
        }
    }

private:
    std::map<std::string, double> _times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
