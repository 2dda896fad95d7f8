/*
 * Opens an SDL window with an OpenGL context and drives the engine from it, one frame at a time.
 * Open comes first; a runtime must be attached, by constructor or UseRuntime, before Step or Run.
 * Each Step turns pending SDL events into queued input, advances the runtime by the measured time,
 * draws and swaps, then sleeps if the frame finished early. Positions and screen size are passed
 * on in drawable pixels, which can outnumber window units on high-density displays. The timings
 * gathered by Step feed MedianFrameTimes.
 */
#include "Engine/Backend/Sdl/SdlBackend.h"

#include "Engine/Backend/Sdl/SdlKeys.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/UI/Screen.h"

#include <SDL2/SDL.h>
#include "Engine/Backend/Gl/GlApi.h"
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Engine {

// Keeps the SDL handles out of the header. Null handles and a false sdlStarted mark what was never
// created, which lets the destructor clean up after a partly failed Open.
struct SdlBackend::Impl {
    // Both lists grow together in Step, so the same index means the same frame.
    std::vector<float> simulationMs, drawingMs;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::uint64_t lastCounter = 0;
    bool sdlStarted = false;
};

// Only a pointer to the runtime is kept, so the runtime must outlive every use of this backend.
SdlBackend::SdlBackend(Runtime& runtime, WindowOptions options) : SdlBackend(std::move(options)) {
    _runtime = &runtime;
}

SdlBackend::SdlBackend(WindowOptions options) : _impl(std::make_unique<Impl>()), _options(std::move(options)) {}

Runtime& SdlBackend::TheRuntime() {
    if (!_runtime) throw MissingReferenceError("The window has no engine runtime to run (SdlBackend::UseRuntime)");
    return *_runtime;
}

// Teardown runs in reverse order of creation: the context belongs to the window, and both need SDL
// still running.
SdlBackend::~SdlBackend() {
    if (_impl->context) SDL_GL_DeleteContext(_impl->context);
    if (_impl->window) SDL_DestroyWindow(_impl->window);
    if (_impl->sdlStarted) SDL_Quit();
}

bool SdlBackend::Open() {
    // Without an X server or Wayland, render off-screen through EGL (Mesa's software rasteriser).
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (!requested && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // This has to happen before SDL_Init, which reads the variable to choose its video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        _offscreen = true;
    } else if (requested && std::string(requested) == "offscreen") {
        _offscreen = true;
    }
    // Touches stay fingers: no synthetic mouse events from them, and no synthetic touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _error = std::string("SDL could not start its video: ") + SDL_GetError();
        return false;
    }
    // Set only once SDL_Init has succeeded. The failure returns below release nothing themselves
    // and leave that to the destructor.
    _impl->sdlStarted = true;
    // SDL applies these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    _impl->window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     _options.width, _options.height, flags);
    if (!_impl->window) {
        _error = std::string("the window could not be opened: ") + SDL_GetError();
        return false;
    }
    _impl->context = SDL_GL_CreateContext(_impl->window);
    if (!_impl->context) {
        _error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(_impl->window, _impl->context);
    // Off-screen there is no display refresh to wait for, so the swap interval is 0 and pacing is
    // left to Step.
    if (_options.vsync && !_offscreen) SDL_GL_SetSwapInterval(1);
    else SDL_GL_SetSwapInterval(0);
    Log::Info("Window {}x{} opened ({}, OpenGL {})", _options.width, _options.height,
              _offscreen ? "off-screen" : SDL_GetCurrentVideoDriver(), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // Gives the first Step a starting point; its time step counts from here rather than from the
    // counter's arbitrary origin.
    _impl->lastCounter = SDL_GetPerformanceCounter();
    if (_runtime) UI::Screen::SetSize(DrawableWidth(), DrawableHeight());
    return true;
}

void SdlBackend::UseRuntime(Runtime& runtime) {
    _runtime = &runtime;
    // The screen's size lives in the runtime: a window opened before it tells it now.
    if (_impl->window) UI::Screen::SetSize(DrawableWidth(), DrawableHeight());
}

int SdlBackend::DrawableWidth() const {
    int w = 0, h = 0;
    // Before the window exists the size stays 0, which SaveScreenshot relies on to refuse early.
    if (_impl->window) SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return w;
}

int SdlBackend::DrawableHeight() const {
    int w = 0, h = 0;
    if (_impl->window) SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return h;
}

void SdlBackend::PumpEvents() {
    Runtime& runtime = TheRuntime();
    InputState& input = runtime.GetInput();
    int winW = 1, winH = 1;
    SDL_GetWindowSize(_impl->window, &winW, &winH);
    float scaleX = static_cast<float>(DrawableWidth()) / static_cast<float>(winW > 0 ? winW : 1);
    float scaleY = static_cast<float>(DrawableHeight()) / static_cast<float>(winH > 0 ? winH : 1);
    // Mouse events come in window units with y pointing down. With a 720x1280 window and a
    // 1440x2560 drawable both scales are 2, so (100, 80) becomes (200, 2400).
    auto toScreen = [&](int x, int y) {
        // Pixels of the drawable, origin at the bottom-left.
        return Vector2(static_cast<float>(x) * scaleX, static_cast<float>(winH - y) * scaleY);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: runtime.RequestQuit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UI::Screen::SetSize(DrawableWidth(), DrawableHeight());
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) runtime.SetFocus(false);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) runtime.SetFocus(true);
            break;
        case SDL_MOUSEMOTION:
            // A mouse event made from a touch is dropped, since the finger events already deliver
            // that touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.QueuePointerPosition(toScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Left is 0, right is 1, and every other button, side buttons included, becomes 2.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            // The position is queued ahead of the button so that the click goes with the place
            // where it happened.
            input.QueuePointerPosition(toScreen(e.button.x, e.button.y));
            input.QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are normalised over the window.
            Vector2 p(e.tfinger.x * static_cast<float>(DrawableWidth()),
                      (1.0f - e.tfinger.y) * static_cast<float>(DrawableHeight()));
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // SDL's finger id is 64 bits wide; the mask keeps the low 31 so the result is a
            // non-negative int.
            input.QueueTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is ignored, so holding a key queues a single press.
            if (e.key.repeat) break;
            KeyCode key = KeyFromSdl(e.key.keysym.sym);
            if (key != KeyCode::None) input.QueueKey(key, e.type == SDL_KEYDOWN);
            break;
        }
        default: break;
        }
    }
}

void SdlBackend::Present() {
    int w = DrawableWidth(), h = DrawableHeight();
    glViewport(0, 0, w, h);
    if (_renderer) _renderer->Render(w, h);
    else {
        glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Waits for the drawing to complete, so the time Step measures off-screen includes the
    // rendering itself.
    if (_offscreen) glFinish();
    SDL_GL_SwapWindow(_impl->window);
}

bool SdlBackend::Step() {
    Runtime& runtime = TheRuntime();
    if (runtime.QuitRequested() || runtime.HasQuit()) return false;
    PumpEvents();
    // Read after the events are pumped, so the simulation time below covers runtime.Frame alone.
    // The time step spans from the previous reading to this one, sleep included.
    std::uint64_t now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(now - _impl->lastCounter) / static_cast<float>(SDL_GetPerformanceFrequency());
    _impl->lastCounter = now;
    double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    runtime.Frame(dt);
    std::uint64_t simulated = SDL_GetPerformanceCounter();
    Present();
    std::uint64_t drawn = SDL_GetPerformanceCounter();
    if (!_firstFrameDrawn) {
        _firstFrameDrawn = true;
        const std::chrono::duration<double, std::milli> boot = std::chrono::steady_clock::now() - _options.started;
        Log::Info("First frame drawn {:.0f} ms after start", boot.count());
    }
    // Recording stops after 100000 frames, which bounds the memory in a long session; later frames
    // don't affect the medians.
    if (_impl->simulationMs.size() < 100000) {
        _impl->simulationMs.push_back(static_cast<float>((simulated - now) * 1000.0 / frequency));
        _impl->drawingMs.push_back(static_cast<float>((drawn - simulated) * 1000.0 / frequency));
    }
    // Pace to the target frame rate when the swap does not (no vsync, off-screen).
    int target = Application::TargetFrameRate();
    if (target > 0) {
        double frame = 1.0 / target;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(SDL_GetPerformanceFrequency());
        // At a target of 60 a frame lasts 16.67 ms; if 10 ms are spent, the remaining 6.67 is cut
        // to a 6 ms delay.
        if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
    }
    // A quit requested during this frame still lets it be drawn before the loop ends.
    return !runtime.QuitRequested();
}

std::uint64_t SdlBackend::Run(std::uint64_t maxFrames, const std::function<void(std::uint64_t)>& afterFrame) {
    std::uint64_t frames = 0;
    while (maxFrames == 0 || frames < maxFrames) {
        bool goOn = Step();
        // The step that returned false is counted too, and afterFrame is called for it.
        ++frames;
        if (afterFrame) afterFrame(frames);
        if (!goOn) break;
    }
    TheRuntime().Quit();
    return frames;
}

SdlBackend::FrameTimes SdlBackend::MedianFrameTimes() const {
    // Takes its list by value because nth_element reorders it, and the recorded lists must stay
    // paired by index. For an even count it picks the upper middle value: the third smallest of
    // four.
    auto median = [](std::vector<float> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return static_cast<double>(v[v.size() / 2]);
    };
    std::vector<float> whole(_impl->simulationMs.size());
    for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = _impl->simulationMs[i] + _impl->drawingMs[i];
    double p99 = 0.0;
    if (!whole.empty()) {
        // With 200 frames the index is 199 * 99 / 100 = 197, the 198th smallest time. Using size -
        // 1 keeps the index in range even for one frame.
        auto at = whole.begin() + static_cast<std::ptrdiff_t>((whole.size() - 1) * 99 / 100);
        std::nth_element(whole.begin(), at, whole.end());
        p99 = *at;
    }
    return {median(_impl->simulationMs), median(_impl->drawingMs), p99, static_cast<int>(_impl->simulationMs.size())};
}

bool SdlBackend::SaveScreenshot(const std::filesystem::path& file) {
    int w = DrawableWidth(), h = DrawableHeight();
    if (w <= 0 || h <= 0) return false;
    // Draw the current state once more so the back buffer holds a complete frame.
    glViewport(0, 0, w, h);
    if (_renderer) _renderer->Render(w, h);
    else {
        glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The pixels are read from the back buffer with no swap, so taking a screenshot does not
    // present a frame.
    glFinish();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL returns the bottom row first while PNG stores the top row first. The flip setting is
    // global to stb_image_write, so it is switched back after the write.
    stbi_flip_vertically_on_write(1);
    bool ok = stbi_write_png(file.string().c_str(), w, h, 4, pixels.data(), w * 4) != 0;
    stbi_flip_vertically_on_write(0);
    if (!ok) Log::Error("The screenshot could not be written to {}", file.string());
    return ok;
}

} // namespace Engine
