#pragma once
#include <algorithm>

namespace Vennor::Player {

// Critically damped smoothing of `current` towards `target`: arrives in about `smoothTime` seconds without
// overshooting. `velocity` is the rate of change carried from call to call. No speed limit. A zero or
// negative frame time (a paused game) leaves everything as it is.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never pass the target: land on it and carry the rate that got there.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = (output - target) / deltaTime;
    }
    return output;
}

} // namespace Vennor::Player
