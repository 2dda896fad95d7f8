// How the chase frame grows with the number of track objects on the 4 km road: 10, 100 and 1,000 of them
// (money, boosters, speed areas, gates with their obstacles) spread over the first 3.6 km, the police
// vehicle driven by a held finger. Reports the median frame, its 99th percentile and its cost per track
// object; bench/run turns the medians into the cost of each object added from 10 to 100 and from 100 to
// 1,000.
//
// The difference from 10 to 100 objects is about a microsecond, and the shared machine's speed drifts by
// more than that between repetitions: many short repetitions in random order (bench/run interleaves them)
// let each size see the same mix of busy and quiet spells, and their medians agree from run to run.
#include "AllocationCounter.h"
#include "ChaseBenchWorld.h"
#include "HeadlessBenchmarkMain.h"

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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void BM_ChaseFrameScaling(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    const int trackObjects = static_cast<int>(state.range(0));
    Chase chase(trackObjects, 3600.0f / static_cast<float>(trackObjects));
    for (int i = 0; i < 120; ++i)
        chase.Runtime().Frame(FrameTime);
    const auto [micros, framesOutOfChase, allocationCount] = TimeChaseFrames(state, chase);
    const double median = Percentile(micros, 0.5);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocationCount) / state.iterations());
    state.counters["median_us"] = median;
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["us/object"] = median / trackObjects;
    state.counters["framesOutOfChase"] = framesOutOfChase;
}
BENCHMARK(BM_ChaseFrameScaling)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(3000)
    ->Repetitions(200)
    ->Unit(benchmark::kMicrosecond);

} // namespace

VENNOR_HEADLESS_BENCHMARK_MAIN()
