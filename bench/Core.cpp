// The engine core's per-frame cost per component and the cost of copying a 50-object template.
#include "AllocationCounter.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Runtime/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

// The load each benchmark here puts on an object: one multiply and one add a frame, so the
// measured cost is mostly the engine's own.
class Spinner : public Engine::Component {
    ENGINE_OBJECT(Spinner)
public:
    float speed = 90.0f;
    // The template benchmark points this at the template's root, so every copied part carries an
    // object reference as well as a plain number.
    Engine::Ref<Engine::GameObject> target;
    static void DeclareFields(Engine::FieldList<Spinner>& f) { f("speed", &Spinner::speed)("target", &Spinner::target); }
    void Update() override { _angle += speed * Engine::Time::DeltaTime(); }
    float _angle = 0;
};
ENGINE_REGISTER_COMPONENT(Spinner)

Engine::RuntimeOptions BenchOptions() {
    return {.contentDir = "/nonexistent", .inMemoryStorage = true, .randomSeed = 1};
}

void BM_FramePerComponent(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    Engine::Runtime runtime(BenchOptions());
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) Engine::GameObject::Create("Obj")->AddComponent<Spinner>();
    // Two frames run before the count opens, so work done only in the first frames stays out of
    // the allocations per frame.
    runtime.Frame(1.0f / 60);
    runtime.Frame(1.0f / 60);
    AllocationCounter::Scope allocations;
    for (auto _ : state) runtime.Frame(1.0f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.Read()) / state.iterations());
    // The rate divides component updates by the measured time, and the invert flag turns that into
    // time per update: 1,000 components in a 10 microsecond frame give 10 ns.
    state.counters["ns/component"] =
        benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerComponent)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    Engine::Runtime runtime(BenchOptions());
    auto& templates = Engine::World::Current().TemplateScene();
    Engine::GameObject* root = Engine::GameObject::Create("Template", &templates);
    Engine::GameObject* parent = root;
    for (int i = 1; i < 50; ++i) {
        // Every fifth part goes back under the root and the others hang from the part before, so
        // Part1 to Part4 form one chain, Part5 to Part9 the next, and so on to Part49.
        Engine::GameObject* o = Engine::GameObject::Create("Part" + std::to_string(i), i % 5 == 0 ? *root : *parent);
        o->AddComponent<Spinner>()->target = root;
        parent = o;
    }
    for (auto _ : state) {
        Engine::GameObject* copy = Engine::Instantiate(*root);
        benchmark::DoNotOptimize(copy);
        // Destroying the copy and running a frame happen with the clock stopped, so only
        // Instantiate is timed and copies are not left to pile up.
        state.PauseTiming();
        Engine::Destroy(copy);
        runtime.Frame(1.0f / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate50ObjectTemplate);

} // namespace

BENCHMARK_MAIN();
