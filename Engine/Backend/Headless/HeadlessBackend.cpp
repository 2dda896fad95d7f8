/*
 * Drives the frame loop with a fixed frame time and no window: Run repeats Step, reports each
 * frame to its callback and ends with the runtime's Quit.
 */
#include "Engine/Backend/Headless/HeadlessBackend.h"

#include "Engine/Core/Application.h"
#include "Engine/Runtime/Runtime.h"

namespace Engine {

HeadlessBackend::HeadlessBackend(Runtime& runtime, float frameTime) : _runtime(runtime), _frameTime(frameTime) {
    Application::SetHeadless(true);
}

bool HeadlessBackend::Step() {
    if (_runtime.QuitRequested() || _runtime.HasQuit()) return false;
    _runtime.Frame(_frameTime);
    return !_runtime.QuitRequested();
}

std::uint64_t HeadlessBackend::Run(std::uint64_t maxFrames, const std::function<void(std::uint64_t)>& afterFrame) {
    std::uint64_t frames = 0;
    while (maxFrames == 0 || frames < maxFrames) {
        bool goOn = Step();
        ++frames;
        if (afterFrame) afterFrame(frames);
        // The callback may itself ask to quit, so the request is read again here.
        if (!goOn || _runtime.QuitRequested()) break;
    }
    _runtime.Quit();
    return frames;
}

} // namespace Engine
