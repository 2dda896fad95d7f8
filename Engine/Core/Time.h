#pragma once
#include <cstdint>

namespace Engine {

// The frame clock. Scaled time follows the global time scale; unscaled and real time do not.
class Time {
public:
    static float DeltaTime();         // scaled; the fixed step inside physics steps
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();    // 0.02 s
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double TimeSinceStart();   // scaled seconds since start, at the start of this frame
    static double UnscaledTimeSinceStart();
    static double RealtimeSinceStartup();
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static std::uint64_t FrameCount();
    static bool InFixedStep();

    // Driven by the runtime.
    struct State {
        float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1, maximumDeltaTime = 1.0f / 3.0f;
        double time = 0, unscaledTime = 0, realTime = 0, fixedTime = 0;
        std::uint64_t frameCount = 0;
        bool inFixedStep = false;
    };
    static State& Mutable();
};

} // namespace Engine
