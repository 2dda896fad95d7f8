#include "Autoplay.h"
#include "FirstScene.h"
#include "Options.h"
#include "SoundDevice.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Backend/Gl/GlRenderer.h"
#include "Engine/Backend/Headless/HeadlessBackend.h"
#include "Engine/Backend/Sdl/SdlBackend.h"
#include "Engine/Content/ContentChecker.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/UI/Screen.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <system_error>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "vennor: %s\n", message.c_str());
    return 2;
}

// Checks the folders named on the command line before anything is opened.
std::optional<std::string> CheckFolders(const App::Options& o) {
    std::error_code ec;
    if (!o.dataDir.empty() && std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec))
        return "--data-dir " + o.dataDir.string() + " is not a directory";
    if (!o.contentDir.empty()) {
        if (!std::filesystem::is_directory(o.contentDir, ec)) return "--content " + o.contentDir.string() + " is not a directory";
        if (!std::filesystem::exists(o.contentDir / "build.json", ec))
            return "--content " + o.contentDir.string() + " has no build.json (the build's scene list)";
    }
    return std::nullopt;
}

// vennor --check [DIR]: every designer error of a content folder, and a non-zero exit when there is one.
int RunChecker(const App::Options& options) {
    std::filesystem::path dir = !options.checkDir.empty() ? options.checkDir
                                : !options.contentDir.empty() ? options.contentDir
                                                              : std::filesystem::path(VENNOR_DEFAULT_CONTENT_DIR);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return Fail("--check " + dir.string() + " is not a directory");
    // Any other folder would pass with nothing checked.
    if (!std::filesystem::exists(dir / "build.json", ec))
        return Fail("--check " + dir.string() + " has no build.json (the build's scene list), so it is not a content folder");
    Engine::Log::SetConsoleMinimumSeverity(Engine::LogSeverity::Error);
    std::vector<Engine::ContentChecker::Finding> findings;
    {
        Engine::Runtime runtime({.contentDir = dir, .inMemoryStorage = true, .randomSeed = 1});
        Engine::Log::SetConsoleEnabled(false);
        findings = Engine::ContentChecker().Run();
        Engine::Log::SetConsoleEnabled(true);
    }
    for (auto& f : findings) std::printf("%s\n", f.Text().c_str());
    if (findings.empty()) {
        std::printf("Content check of %s: no problems found\n", dir.string().c_str());
        return 0;
    }
    std::printf("Content check of %s: %zu problem%s found\n", dir.string().c_str(), findings.size(), findings.size() == 1 ? "" : "s");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now(); // the first frame's report counts from here
    App::Options options;
    if (auto error = App::ParseOptions(argc, argv, options)) return Fail(*error + "\n" + App::UsageText());
    if (options.help) {
        std::fputs(App::UsageText(), stdout);
        return 0;
    }
    if (auto error = CheckFolders(options)) return Fail(*error);

    Engine::RuntimeOptions runtimeOptions;
    if (options.check) return RunChecker(options);
    if (!options.contentDir.empty()) runtimeOptions.contentDir = options.contentDir;
    runtimeOptions.dataDir = options.dataDir;
    runtimeOptions.randomSeed = options.seed;

    // Headless runs never open a sound device; the window tries OpenAL and stays silent without one.
    Engine::Audio::AudioSettings audio;
    audio.backend = options.headless ? Engine::Audio::BackendChoice::Recorder : Engine::Audio::BackendChoice::Automatic;
    Engine::Audio::AudioSystem::Configure(audio);

    // The sound device opens on a thread of its own while the window and the renderer start (they share
    // nothing); the audio system takes it over before the first scene can play a sound.
    std::future<App::OpenedSound> sound;
    if (!options.headless) {
        try {
            sound = std::async(std::launch::async, App::OpenSoundDevice);
        } catch (const std::system_error&) {
            // No thread to spare: the device opens with the first scene, as it does headless.
        }
    }
    // With a window, the runtime (the save folder, the content, the systems) is made and the first scene
    // loaded on a thread while the window opens and the renderer starts: they share nothing until the
    // runtime is handed to the window. The scene is told the window's size, which the window corrects if
    // its drawable differs; loading builds and wakes objects but lays nothing out, so it needs no font.
    auto boot = [&]() -> App::BootedRuntime {
        App::BootedRuntime booted{std::make_unique<Engine::Runtime>(runtimeOptions), {}};
        if (!options.headless) Engine::UI::Screen::SetSize(options.width, options.height);
        booted.problem = App::LoadFirstScene(sound);
        return booted;
    };
    App::BootedRuntime booted;
    std::future<App::BootedRuntime> booting;
    if (!options.headless) {
        try {
            booting = std::async(std::launch::async, boot);
        } catch (const std::system_error&) {
            // No thread to spare: made here, before the window.
        }
    }
    if (!booting.valid()) booted = boot();
    std::unique_ptr<Engine::Runtime> runtime; // outlives the window and the renderer, as they were given it

    std::unique_ptr<Engine::SdlBackend> window;
    std::unique_ptr<Engine::Gl::GlRenderer> renderer;
    if (!options.headless) {
        // The renderer bakes its font on a thread while the window opens. It reads the content folder
        // named here, since the runtime's content database may not be open yet.
        renderer = std::make_unique<Engine::Gl::GlRenderer>();
        renderer->Images().SetContentDirectory(runtimeOptions.contentDir);
        renderer->BeginLoading();
        window = std::make_unique<Engine::SdlBackend>(
            Engine::WindowOptions{.width = options.width, .height = options.height, .started = started});
        std::string error;
        if (!window->Open()) {
            Engine::Log::Warning("No window ({}); running headless", window->Error());
            window.reset();
            renderer.reset();
        } else if (!renderer->Initialise(error)) {
            Engine::Log::Error("The renderer could not start: {}", error);
            return 1;
        } else {
            window->SetRenderer(renderer.get());
        }
    }
    if (booting.valid()) booted = booting.get();
    runtime = std::move(booted.runtime);
    if (booted.problem)
        return booted.problem->exitCode == 2 ? Fail(booted.problem->message) : booted.problem->exitCode;
    if (window) window->UseRuntime(*runtime);

    std::unique_ptr<App::Autoplay> bot;
    std::function<void(std::uint64_t)> afterFrame;
    if (options.autoplay) {
        bot = std::make_unique<App::Autoplay>(options.levels);
        afterFrame = [&](std::uint64_t) { bot->AfterFrame(); };
    }

    if (window) {
        std::uint64_t frames = window->Run(options.frames, afterFrame);
        auto stats = renderer->LastFrame();
        Engine::Log::Info("Last frame: {} draw calls, {} meshes, {} interface quads", stats.drawCalls, stats.meshes, stats.quads);
        auto times = window->MedianFrameTimes();
        Engine::Log::Info("Median frame: simulation {:.2f} ms, drawing {:.2f} ms over {} frames ({:.0f} frames a second unpaced); "
                          "99th percentile frame {:.2f} ms",
                          times.simulationMs, times.drawingMs, times.frames,
                          times.simulationMs + times.drawingMs > 0 ? 1000.0 / (times.simulationMs + times.drawingMs) : 0.0,
                          times.worstPercentMs);
        if (!options.screenshot.empty() && !window->SaveScreenshot(options.screenshot)) return 1;
        Engine::Log::Info("Ran {} frames in the window", frames);
        return 0;
    }
    if (!options.screenshot.empty()) return Fail("--screenshot needs the window (it cannot be used with --headless)");
    Engine::HeadlessBackend backend(*runtime);
    std::uint64_t frames = backend.Run(options.frames, afterFrame);
    Engine::Log::Info("Ran {} frames headless", frames);
    if (bot) Engine::Log::Info("Autoplay: {} levels played, {} won", bot->LevelsPlayed(), bot->Wins());
    return 0;
}
