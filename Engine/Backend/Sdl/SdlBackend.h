#pragma once
#include "Engine/Render/FrameRenderer.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Engine {

class Runtime;

struct WindowOptions {
    int width = 720;
    int height = 1280; // portrait, 9:16
    std::string title = "Vennor";
    bool vsync = true;
    // What the first frame's report counts from: the program's start when the program says so.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// The real window: SDL2 for the window and input, an OpenGL 3.3 core context through libepoxy.
// The mouse acts as a finger, touch events are fingers, window focus and close reach the runtime.
// Without an X server it can render off-screen (SDL's offscreen driver on Mesa).
class SdlBackend {
public:
    SdlBackend(Runtime& runtime, WindowOptions options);
    // A window that opens before its runtime exists (the runtime may be made on another thread meanwhile);
    // UseRuntime gives it one before the first Step.
    explicit SdlBackend(WindowOptions options);
    void UseRuntime(Runtime& runtime);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window and its context; false (with the reason in Error()) when no display can be used.
    bool Open();
    const std::string& Error() const { return _error; }
    bool IsOffscreen() const { return _offscreen; }

    void SetRenderer(IFrameRenderer* renderer) { _renderer = renderer; }
    // Polls events and runs one frame of real time; false once the application asked to quit. After the
    // first frame's swap it logs "First frame drawn N ms after start" (once), the boot time a developer
    // watches and the boot benchmark waits for.
    bool Step();
    // Runs frames until quit or `maxFrames` (0: no limit), then quits normally.
    std::uint64_t Run(std::uint64_t maxFrames, const std::function<void(std::uint64_t)>& afterFrame = {});
    // Writes the last drawn frame as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file);
    int DrawableWidth() const;
    int DrawableHeight() const;

    // Medians over the frames run so far, in milliseconds: simulation (input and the engine frame) and
    // drawing (the renderer and the buffer swap, which waits for the GPU or the software rasteriser);
    // worstPercentMs is the 99th percentile of a whole frame (both together), the hitches a player feels.
    struct FrameTimes {
        double simulationMs = 0, drawingMs = 0, worstPercentMs = 0;
        int frames = 0;
    };
    FrameTimes MedianFrameTimes() const;

private:
    // The runtime the frames run on; MissingReferenceError when none was given.
    Runtime& TheRuntime();
    void PumpEvents();
    void Present();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Runtime* _runtime = nullptr;
    WindowOptions _options;
    IFrameRenderer* _renderer = nullptr;
    std::string _error;
    bool _offscreen = false;
    bool _firstFrameDrawn = false;
};

} // namespace Engine
