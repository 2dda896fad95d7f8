/*
 * Holds one clock state for the process, written through Mutable(). Scaled readings switch to
 * their fixed-step values while inFixedStep is set, so the same component code works in both kinds
 * of step.
 */
#include "Engine/Core/Time.h"

#include <cmath>

namespace Engine {

namespace {
Time::State& S() {
    static Time::State state;
    return state;
}
} // namespace

Time::State& Time::Mutable() { return S(); }
float Time::DeltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
float Time::UnscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return S().fixedDeltaTime; }
float Time::TimeScale() { return S().timeScale; }
// Negative, NaN and infinite scales become 0, which stops scaled time.
void Time::SetTimeScale(float scale) { S().timeScale = (std::isfinite(scale) && scale > 0) ? scale : 0.0f; }
double Time::TimeSinceStart() { return S().inFixedStep ? S().fixedTime : S().time; }
double Time::UnscaledTimeSinceStart() { return S().unscaledTime; }
double Time::RealtimeSinceStartup() { return S().realTime; }
float Time::MaximumDeltaTime() { return S().maximumDeltaTime; }
// Zero, negative or NaN input keeps the current limit.
void Time::SetMaximumDeltaTime(float seconds) { S().maximumDeltaTime = seconds > 0 ? seconds : S().maximumDeltaTime; }
std::uint64_t Time::FrameCount() { return S().frameCount; }
bool Time::InFixedStep() { return S().inFixedStep; }

} // namespace Engine
