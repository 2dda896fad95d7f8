/*
 * Runs the engine inside a browser page. Open creates the WebGL2 context, sizes the canvas and
 * installs callbacks, which get the backend back through their user pointer and queue touches,
 * mouse and keys in the runtime's input. Start then lets the browser call OnAnimationFrame, which
 * runs Step: one runtime frame with the measured time, then drawing. Step and the visibility
 * handler share the time of the last frame, so time spent hidden does not reach the game. Open has
 * to succeed before Step or Start, since drawing needs the current context.
 */
#include "Engine/Backend/Web/WebBackend.h"

#include "Engine/Backend/Web/WebKeys.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/UI/Screen.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

struct WebBackend::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::vector<float> simulationMs, drawingMs; // a ring of the last frames
    // Slot to overwrite next, which holds the oldest sample; it stays 0 until the ring is full.
    size_t next = 0;
    // Milliseconds from emscripten_get_now at the last frame; 0 means there was none yet, and Step
    // then uses a zero time step.
    double lastNow = 0;
    std::function<void(std::uint64_t)> afterFrame;

    // At 60 frames a second this covers the last 10 seconds.
    static constexpr size_t Kept = 600;

    // Element pixels (origin top-left) to drawable pixels with the origin at the bottom-left.
    static Vector2 ToScreen(const WebBackend& b, double x, double y) {
        // With ratio 2 and a drawable height of 1200, element point (50, 100) becomes (100, 1000).
        // The height is already in drawable pixels, so only y is scaled before the subtraction.
        return Vector2(static_cast<float>(x * b._pixelRatio), static_cast<float>(b._height - y * b._pixelRatio));
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto& b = *static_cast<WebBackend*>(user);
        TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? TouchPhase::Began
                           : type == EMSCRIPTEN_EVENT_TOUCHEND ? TouchPhase::Ended
                           : type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? TouchPhase::Canceled
                                                                  : TouchPhase::Moved;
        // The list also holds fingers that did not take part in this event; queueing those would
        // give them a phase that belongs to another finger.
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            // The mask clears the sign bit, so the finger id handed on is never negative.
            b._runtime.GetInput().QueueTouch(static_cast<int>(t.identifier & 0x7fffffff), phase,
                                             ToScreen(b, t.targetX, t.targetY));
        }
        return EM_TRUE; // no emulated mouse events, no scrolling or zooming of the page
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto& b = *static_cast<WebBackend*>(user);
        InputState& input = b._runtime.GetInput();
        // Queued ahead of the button, so a press or release is preceded by the position where it
        // happened.
        input.QueuePointerPosition(ToScreen(b, e->targetX, e->targetY));
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP) {
            // The DOM numbers the buttons left 0, middle 1, right 2; the engine gets left 0, right
            // 1, and 2 for the middle and any further button.
            int button = e->button == 0 ? 0 : e->button == 2 ? 1 : 2;
            input.QueueMouseButton(button, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
        }
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto& b = *static_cast<WebBackend*>(user);
        KeyCode key = KeyFromDomCode(e->code);
        if (key == KeyCode::None) return EM_FALSE; // the browser keeps its own keys
        // Auto-repeat is not queued, so holding a key gives one press, but the event is still
        // consumed below to keep the browser from acting on it.
        if (!e->repeat) b._runtime.GetInput().QueueKey(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
        return EM_TRUE;
    }

    static EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        static_cast<WebBackend*>(user)->OnVisibility(!e->hidden);
        return EM_FALSE;
    }

    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
        static_cast<WebBackend*>(user)->Resize();
        return EM_FALSE;
    }

    static EM_BOOL OnContextLost(int, const void*, void*) {
        Log::Error("The browser took the WebGL2 context away; reload the page to draw again");
        return EM_FALSE;
    }

    static void OnAnimationFrame(void* user) {
        auto& b = *static_cast<WebBackend*>(user);
        bool goOn = b.Step();
        // The frame is counted and reported even when Step returned false, so afterFrame also sees
        // the last one.
        ++b._frames;
        if (b._impl->afterFrame) b._impl->afterFrame(b._frames);
        // The quit request is asked for again because afterFrame may have made it after Step
        // returned.
        if (goOn && !b._runtime.QuitRequested()) return;
        // The loop is cancelled before Quit, so no further animation frame steps a runtime that
        // has shut down.
        emscripten_cancel_main_loop();
        b._runtime.Quit();
        Log::Info("The game quit after {} frames", b._frames);
    }
};

WebBackend::WebBackend(Runtime& runtime, WebOptions options)
    : _impl(std::make_unique<Impl>()), _runtime(runtime), _options(std::move(options)) {}

// The input, visibility and resize callbacks hold this object as a raw pointer, so they are taken
// off before it goes. Each is removed from the same target with the same capture flag as in Open.
WebBackend::~WebBackend() {
    const char* canvas = _options.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    if (_impl->context) emscripten_webgl_destroy_context(_impl->context);
}

bool WebBackend::Open() {
    const char* canvas = _options.canvas.c_str();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_TRUE; // so the page (and its tests) can read the last frame
    _impl->context = emscripten_webgl_create_context(canvas, &attributes);
    // A valid handle is positive and errors are negative. Resetting it to 0 afterwards keeps the
    // destructor from destroying a context that was never made.
    if (_impl->context <= 0) {
        _error = "this browser has no WebGL2 (error " + std::to_string(_impl->context) + " creating it on " +
                 _options.canvas + ")";
        _impl->context = 0;
        return false;
    }
    // The context must be current before the first GL call, including the version query in the log
    // line below.
    emscripten_webgl_make_context_current(_impl->context);
    // Sizes are set before the handlers go in, because ToScreen needs the height and pixel ratio
    // from the first event on.
    Resize();

    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, &Impl::OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, &Impl::OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, &Impl::OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, &Impl::OnTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, &Impl::OnMouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, &Impl::OnMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, &Impl::OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Impl::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Impl::OnKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &Impl::OnVisibilityChange);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Impl::OnResize);
    emscripten_set_webglcontextlost_callback(canvas, this, EM_TRUE, &Impl::OnContextLost);

    // The visibility callback reports changes only, so a page opened in a background tab has to be
    // asked about once here.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden)
        OnVisibility(false);
    Log::Info("Canvas {}x{} (pixel ratio {:.2f}, {})", _width, _height, _pixelRatio,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

// Matches the canvas's pixel buffer to its size on the page: 400.5 CSS pixels at ratio 1.5 are
// 600.75, rounded to 601. Called by Open and on each window resize.
void WebBackend::Resize() {
    double cssWidth = 0, cssHeight = 0;
    const char* canvas = _options.canvas.c_str();
    emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight);
    _pixelRatio = emscripten_get_device_pixel_ratio();
    // Written as a negation so that NaN falls back to 1 as well as zero and negative values.
    if (!(_pixelRatio > 0)) _pixelRatio = 1;
    // At least one pixel, so a collapsed element still leaves a valid drawing size.
    int width = std::max(1, static_cast<int>(std::lround(cssWidth * _pixelRatio)));
    int height = std::max(1, static_cast<int>(std::lround(cssHeight * _pixelRatio)));
    // Setting a canvas's size clears it even when the numbers are the same, so an unchanged size
    // is left alone. The first call gets past this, since the fields start at 0 and the computed
    // size is at least 1.
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    emscripten_set_canvas_element_size(canvas, _width, _height);
    UI::Screen::SetSize(_width, _height);
}

void WebBackend::OnVisibility(bool visible) {
    _runtime.SetFocus(visible);
    // While hidden the browser stops the animation frames; the time away is not game time.
    if (visible) _impl->lastNow = emscripten_get_now();
}

// Draws through the renderer if one is set; without one the canvas is cleared to a plain dark
// colour.
void WebBackend::Present() {
    glViewport(0, 0, _width, _height);
    if (_renderer) _renderer->Render(_width, _height);
    else {
        glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

bool WebBackend::Step() {
    if (_runtime.QuitRequested() || _runtime.HasQuit()) return false;
    double now = emscripten_get_now();
    // Milliseconds to seconds: 1000 to 1016 gives 0.016.
    float dt = _impl->lastNow > 0 ? static_cast<float>((now - _impl->lastNow) / 1000.0) : 0.0f;
    _impl->lastNow = now;
    _runtime.Frame(dt);
    double simulated = emscripten_get_now();
    Present();
    double drawn = emscripten_get_now();
    // Both vectors grow together up to Kept entries and then share one write position, so equal
    // indices belong to the same frame.
    if (_impl->simulationMs.size() < Impl::Kept) {
        _impl->simulationMs.push_back(static_cast<float>(simulated - now));
        _impl->drawingMs.push_back(static_cast<float>(drawn - simulated));
    } else {
        _impl->simulationMs[_impl->next] = static_cast<float>(simulated - now);
        _impl->drawingMs[_impl->next] = static_cast<float>(drawn - simulated);
        _impl->next = (_impl->next + 1) % Impl::Kept;
    }
    return !_runtime.QuitRequested();
}

void WebBackend::Start(std::function<void(std::uint64_t)> afterFrame) {
    _impl->afterFrame = std::move(afterFrame);
    // Starts the clock here, so the first frame's time step runs from this call and not from an
    // earlier Step.
    _impl->lastNow = emscripten_get_now();
    // 0 frames a second: the browser's animation frame paces the loop.
    emscripten_set_main_loop_arg(&Impl::OnAnimationFrame, this, 0, EM_FALSE);
}

WebBackend::FrameTimes WebBackend::MedianFrameTimes() const {
    // Takes the vector by value because nth_element reorders it, and the ring must keep its order.
    // For an even count it returns the upper of the two middle values: index 2 of 4.
    auto median = [](std::vector<float> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return static_cast<double>(v[v.size() / 2]);
    };
    return {median(_impl->simulationMs), median(_impl->drawingMs), static_cast<int>(_impl->simulationMs.size())};
}

} // namespace Engine
