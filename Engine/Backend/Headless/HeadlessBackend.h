#pragma once
#include <cstdint>
#include <functional>

namespace Engine {

class Runtime;

// Runs the frame loop without a window: every frame advances a fixed, settable frame time, so runs are
// deterministic. Quitting goes through the normal quit path (components' quit step, storage commit).
class HeadlessBackend {
public:
    explicit HeadlessBackend(Runtime& runtime, float frameTime = 1.0f / 60.0f);

    float FrameTime() const { return _frameTime; }
    void SetFrameTime(float seconds) { _frameTime = seconds > 0 ? seconds : _frameTime; }

    // Runs one frame; false once the application asked to quit.
    bool Step();
    // Runs until the application quits or `maxFrames` frames ran (0: no limit), then quits normally.
    // `afterFrame` (optional) is called after each frame, e.g. by a driver that plays the game.
    std::uint64_t Run(std::uint64_t maxFrames, const std::function<void(std::uint64_t frame)>& afterFrame = {});

private:
    Runtime& _runtime;
    float _frameTime;
};

} // namespace Engine
