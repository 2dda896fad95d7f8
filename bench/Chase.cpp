// One 60 Hz frame of a running chase, headless and without drawing, the police vehicle driven by a held
// finger. Two worlds: the shipped game on its largest level template (the game restarts the level when a
// chase ends; those frames are not measured), and a 4 km bench road with 200 track objects (money,
// boosters, speed areas, gates with their obstacles) on which one chase lasts the whole run.
// Reports the median, 99th percentile and slowest frame, and heap allocations per steady-state frame.
#include "AllocationCounter.h"
#include "ChaseBenchWorld.h"
#include "HeadlessBenchmarkMain.h"
#include "ShippedChase.h"

#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/AdjustSpeedArea.h"
#include "Vennor/World/Money.h"
#include "Vennor/World/Obstacle.h"
#include "Vennor/World/ObstacleGate.h"
#include "Vennor/World/SpeedBooster.h"
#include "Vennor/World/Thief.h"

#include "Tollan/Core/GameManager.h"
#include "Tollan/Core/TollanManager.h"
#include "Tollan/Core/TollanTimeManager.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/AutoRotate.h"
#include "Engine/Render/TextAndSprites.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// 10,000 frames of one chase; each benchmark iteration is one frame, timed on its own.
void BM_ChaseFrame(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    const int trackObjects = static_cast<int>(state.range(0));
    Chase chase(trackObjects, 2400.0f / static_cast<float>(trackObjects));
    for (int i = 0; i < 120; ++i)
        chase.Runtime().Frame(FrameTime); // up to speed, first triggers met
    const float startZ = chase.PoliceZ();
    const auto [micros, framesOutOfChase, allocationCount] = TimeChaseFrames(state, chase);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocationCount) / state.iterations());
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
    // The first and the last thousand frames apart: a cost that grows with the distance driven shows here.
    state.counters["median_first1k_us"] =
        Percentile({micros.begin(), micros.begin() + std::min<size_t>(1000, micros.size())}, 0.5);
    state.counters["median_last1k_us"] =
        Percentile({micros.end() - std::min<size_t>(1000, micros.size()), micros.end()}, 0.5);
    state.counters["over16.7ms"] = static_cast<double>(
        std::count_if(micros.begin(), micros.end(), [](double us) { return us > 16700.0; }));
    state.counters["policeMetres"] = chase.PoliceZ() - startZ;
    state.counters["thiefAhead_m"] = chase.ThiefZ() - chase.PoliceZ();
    state.counters["framesOutOfChase"] = framesOutOfChase;
}
BENCHMARK(BM_ChaseFrame)->Arg(200)->Iterations(10000)->Unit(benchmark::kMicrosecond);

using ShippedChaseBench::ShippedChase;

// 10,000 chase frames of the largest shipped level; when a chase ends (won, lost) the level restarts
// untimed, and its allocations are left out.
void BM_ShippedChaseFrame(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    ShippedChase chase(static_cast<int>(state.range(0)));
    const std::string level = chase.LevelName();
    for (int i = 0; i < 60; ++i)
        chase.Runtime().Frame(FrameTime);
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int restarts = 0;
    int framesAllocating = 0;
    std::uint64_t restartAllocations = 0;
    AllocationCounter::Scope allocations;
    for (auto _ : state) {
        if (!chase.InChase()) {
            state.PauseTiming();
            AllocationCounter::Scope untimed;
            chase.Restart();
            ++restarts;
            restartAllocations += untimed.Read();
            state.ResumeTiming();
        }
        const auto allocatedBefore = allocations.Read();
        const auto start = std::chrono::steady_clock::now();
        {
            AllocationCounter::TraceScope trace;
            chase.Runtime().Frame(FrameTime);
        }
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // Frames that allocate at all: the game's events (a hit, a booster, a panel shown), not the steady
        // state.
        if (allocations.Read() != allocatedBefore) ++framesAllocating;
    }
    const auto allocationCount = allocations.Read() - restartAllocations;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocationCount) / state.iterations());
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
    state.counters["over16.7ms"] = static_cast<double>(
        std::count_if(micros.begin(), micros.end(), [](double us) { return us > 16700.0; }));
    state.counters["restarts"] = restarts;
    state.counters["framesAllocating"] = framesAllocating;
    state.SetLabel(level);
}
// Every shipped level: a frame that allocates on any of them shows in its row.
BENCHMARK(BM_ShippedChaseFrame)->DenseRange(1, 10)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The interface's share of a chase frame on its own: bringing every canvas up to date and one hit test,
// in the shipped game mid-chase. The points cycle through more places than the hit test keeps answers
// for within a frame, so each iteration walks the canvases.
void BM_ShippedInterfacePass(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    ShippedChase chase(static_cast<int>(state.range(0)));
    for (int i = 0; i < 60; ++i)
        chase.Runtime().Frame(FrameTime);
    auto& events = Engine::UI::EventSystem::Current();
    const float w = static_cast<float>(Engine::UI::Screen::Width()),
                h = static_cast<float>(Engine::UI::Screen::Height());
    int i = 0;
    int overInterface = 0;
    AllocationCounter::Scope allocations;
    for (auto _ : state) {
        Engine::UI::Canvas::ForceUpdateCanvases();
        const Engine::Vector2 at{w * (0.1f + 0.1f * static_cast<float>(i % 8)), h * 0.45f};
        overInterface += events.IsPointOverInterface(at) ? 1 : 0;
        ++i;
    }
    state.counters["allocs/pass"] =
        benchmark::Counter(static_cast<double>(allocations.Read()) / state.iterations());
    state.counters["overInterface"] = overInterface;
}
BENCHMARK(BM_ShippedInterfacePass)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

VENNOR_HEADLESS_BENCHMARK_MAIN()
