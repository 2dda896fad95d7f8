// The real window on Mesa's software rasteriser (SDL's offscreen driver unless a display is set): a new
// `vennor` process from its spawn to its first drawn frame (the moment the first frame's swap returned,
// which the game reports on its standard output) next to a bare SDL window's first swap (the driver's
// share), and the drawing time of one chase frame at 720x1280 (the renderer and glFinish, so the
// rasteriser's work is in it; the simulation runs untimed in between). Both boot rows draw one frame and
// quit; the spawn-to-exit time, quit included, is kept in their exit_median_ms and exit_p99_ms counters.
#include "AllocationCounter.h"
#include "ShippedChase.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Backend/Gl/GlRenderer.h"
#include "Engine/Backend/Sdl/SdlBackend.h"
#include "Engine/Core/Log.h"

#include "Support/GameProcess.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bench::GameExecutable;

// Off-screen rendering when no display is set, and no sound device wanted: the window is what is timed.
void UseOffscreenWindow() {
    if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// The line both programs write right after their first frame's swap has returned.
constexpr const char* kFirstFrameMark = "First frame drawn";

// A new process of a program beside this one, each run with a fresh save folder: the time from its spawn to
// the line saying its first frame is drawn; it then finishes untimed and has to exit with status 0.
void TimeProcess(benchmark::State& state, const std::string& program, std::vector<std::string> arguments) {
    const auto path = GameExecutable().parent_path() / program;
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("no program at " + path.string()).c_str());
        return;
    }
    UseOffscreenWindow();
    std::vector<double> firstFrame, exit;
    for (auto _ : state) {
        auto dir = std::filesystem::temp_directory_path() / ("vennor-bench-window-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::vector<std::string> withDir = arguments;
        if (!withDir.empty()) withDir.insert(withDir.end(), {"--data-dir", dir.string()});
        const Bench::TimedRun run = Bench::RunProgramUntilLine(program, withDir, kFirstFrameMark);
        std::filesystem::remove_all(dir);
        if (run.status != 0) {
            state.SkipWithError((program + " exited with status " + std::to_string(run.status)).c_str());
            return;
        }
        if (run.markMs < 0) {
            state.SkipWithError((program + " never wrote \"" + kFirstFrameMark + "\"").c_str());
            return;
        }
        state.SetIterationTime(run.markMs / 1e3);
        firstFrame.push_back(run.markMs);
        exit.push_back(run.exitMs);
    }
    state.counters["median_ms"] = Percentile(firstFrame, 0.5);
    state.counters["p99_ms"] = Percentile(firstFrame, 0.99);
    state.counters["exit_median_ms"] = Percentile(exit, 0.5);
    state.counters["exit_p99_ms"] = Percentile(exit, 0.99);
}

void BM_WindowBootToFirstFrame(benchmark::State& state) {
    TimeProcess(state, GameExecutable().filename().string(), {"--frames", "1"});
}
BENCHMARK(BM_WindowBootToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: SDL and the driver alone to a first swap of the same window (bench_bare_window links none
// of the engine), so the difference to the row above is what the game's own boot costs.
void BM_BareSdlWindowToFirstFrame(benchmark::State& state) {
    TimeProcess(state, "bench_bare_window", {});
}
BENCHMARK(BM_BareSdlWindowToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The chase of the largest level template, drawn at 720x1280 each frame.
void BM_ChaseDraw(benchmark::State& state) {
    UseOffscreenWindow();
    Engine::Log::SetConsoleEnabled(false);
    ShippedChaseBench::ShippedChase chase(static_cast<int>(state.range(0)));
    Engine::SdlBackend window(chase.Runtime(), Engine::WindowOptions{.width = 720, .height = 1280, .vsync = false});
    if (!window.Open()) {
        state.SkipWithError(("no window: " + window.Error()).c_str());
        return;
    }
    Engine::Gl::GlRenderer renderer;
    std::string error;
    if (!renderer.Initialise(error)) {
        state.SkipWithError(("the renderer did not start: " + error).c_str());
        return;
    }
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        if (!chase.InChase()) chase.Restart();
        chase.Runtime().Frame(1.0f / 60.0f);
        const auto start = std::chrono::steady_clock::now();
        glViewport(0, 0, w, h);
        renderer.Render(w, h);
        glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["drawCalls"] = renderer.LastFrame().drawCalls;
}
BENCHMARK(BM_ChaseDraw)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv) {
    Engine::Audio::AudioSettings audio;
    audio.backend = Engine::Audio::BackendChoice::Recorder; // the drawing is measured, not the sound
    Engine::Audio::AudioSystem::Configure(audio);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
