#pragma once
#include "Engine/Render/FrameRenderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine {

class Runtime;

struct WebOptions {
    std::string canvas = "#canvas"; // CSS selector of the page's canvas
};

// The browser page: a WebGL2 context on the page's canvas, sized to the element times the device pixel
// ratio; touches are fingers, the mouse acts as a finger, keys come from the window, and the page's
// visibility is the application's focus (a hidden tab pauses the game). The browser's animation frame
// drives the frames.
class WebBackend {
public:
    WebBackend(Runtime& runtime, WebOptions options = {});
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // Creates the WebGL2 context and installs the event handlers; false (with the reason in Error()) when
    // the browser has no WebGL2.
    bool Open();
    const std::string& Error() const { return _error; }

    void SetRenderer(IFrameRenderer* renderer) { _renderer = renderer; }
    // Runs one frame of real time and draws it; false once the application asked to quit.
    bool Step();
    // Hands the frame loop to the browser's animation frame and returns at once; `afterFrame` runs after
    // every frame. The loop ends (through the normal quit path) when the application quits.
    void Start(std::function<void(std::uint64_t)> afterFrame = {});

    int DrawableWidth() const { return _width; }
    int DrawableHeight() const { return _height; }
    std::uint64_t Frames() const { return _frames; }
    // Median milliseconds over the last frames: input and the engine frame, then drawing.
    struct FrameTimes {
        double simulationMs = 0, drawingMs = 0;
        int frames = 0;
    };
    FrameTimes MedianFrameTimes() const;

    // Event entry points (called from the browser's callbacks).
    void Resize();
    void OnVisibility(bool visible);

private:
    void Present();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Runtime& _runtime;
    WebOptions _options;
    IFrameRenderer* _renderer = nullptr;
    std::string _error;
    int _width = 0, _height = 0;
    double _pixelRatio = 1;
    std::uint64_t _frames = 0;
};

} // namespace Engine
