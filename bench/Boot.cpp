// Booting the game as a player does: a new `vennor --headless` process on the shipped content and a fresh
// save folder, from the spawn to the frame of the first PreGame. The game prints nothing at PreGame, so
// the frame count comes from an in-process boot of the same content, and the process runs exactly that
// many frames and quits: its time is start-up, boot and the normal quit (an upper bound of start to
// PreGame). A one-frame run next to it shows the share that is process start, loading and quit alone.
#include "HeadlessBenchmarkMain.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Runtime.h"
#include "Tollan/Core/GameManager.h"

#include "Support/GameProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Bench::GameExecutable;
using Bench::RunGame;

using Tollan::Core::GameManager;
using Tollan::Core::GameState;

std::filesystem::path FreshDataDir() {
    auto dir =
        std::filesystem::temp_directory_path() / ("vennor-bench-process-boot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// Frames until the game manager first reports PreGame, in this process, on the shipped content.
int FramesToPreGame() {
    static int frames = [] {
        Engine::Log::SetConsoleEnabled(false);
        auto dir = FreshDataDir();
        int count = 0;
        {
            Engine::Runtime runtime({.dataDir = dir, .randomSeed = 1});
            Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0));
            while (!(GameManager::HasInstance() &&
                     GameManager::Instance().CurrentState() == GameState::PreGame) &&
                   count < 600) {
                runtime.Frame(1.0f / 60);
                ++count;
            }
        }
        std::filesystem::remove_all(dir);
        return count;
    }();
    return frames;
}

// Runs the game with the arguments, output discarded; the exit status, or -1 when it could not start.
void RunProcess(benchmark::State& state, int frames) {
    if (!std::filesystem::exists(GameExecutable())) {
        state.SkipWithError(
            ("no game executable at " + GameExecutable().string() + "; build the vennor target").c_str());
        return;
    }
    for (auto _ : state) {
        auto dir = FreshDataDir();
        const auto start = std::chrono::steady_clock::now();
        const int status =
            RunGame({"--headless", "--frames", std::to_string(frames), "--data-dir", dir.string()});
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::filesystem::remove_all(dir);
        if (status != 0) {
            state.SkipWithError(("vennor exited with status " + std::to_string(status)).c_str());
            return;
        }
    }
    state.counters["frames"] = frames;
}

void BM_ProcessBootToPreGame(benchmark::State& state) {
    const int frames = FramesToPreGame();
    if (frames >= 600) {
        state.SkipWithError("the shipped content never reached PreGame in 600 frames");
        return;
    }
    RunProcess(state, frames);
}
BENCHMARK(BM_ProcessBootToPreGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProcessOneFrame(benchmark::State& state) {
    RunProcess(state, 1);
}
BENCHMARK(BM_ProcessOneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

VENNOR_HEADLESS_BENCHMARK_MAIN()
