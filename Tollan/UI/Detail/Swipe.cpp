/*
 * Stateless arithmetic for a strip of equally wide pages that moves left, to negative x, as the
 * page number grows. A drag is turned into a glide target, a release into a page number, and the
 * smoothing step moves the position, with the caller keeping the velocity between steps.
 */
#include "Tollan/UI/Detail/Swipe.h"

#include <algorithm>
#include <cmath>

namespace Tollan::UI::Detail {

float PageX(int page, float width) {
    return -0.5f * width - width * static_cast<float>(page - 1);
}

Engine::Vector2 DragTarget(const Engine::Vector2& start, float dx, float width, int pageCount) {
    // With width 100 and 3 pages, a start of -150 dragged by -200 gives -350, which is held at
    // -300.
    float x = std::clamp(start.x + dx, -width * static_cast<float>(pageCount), 0.0f);
    return {x, start.y};
}

int ReleasePage(const Engine::Vector2& start, float dx, float width, int pageCount) {
    // Zero width would divide by zero, and zero pages would cross the clamp bounds below.
    if (width == 0.0f || pageCount < 1) return 1;
    // Inverts PageX, giving minus the page number. With width 100, page 1 starts at -50: a drag of
    // -60 gives -1.6, rounded to -2, so page 2.
    float a = (start.x + dx - 0.5f * width) / width;
    // Halves go to the even neighbour (the default rounding mode of nearbyint).
    float k = std::nearbyint(a);
    k = std::clamp(k, -static_cast<float>(pageCount), -1.0f);
    return static_cast<int>(-k);
}

Engine::Vector2 SmoothDamp(const Engine::Vector2& current, const Engine::Vector2& target,
                           Engine::Vector2& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of exp(-x), which avoids calling the exponential on each step.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Engine::Vector2 change = current - target;
    Engine::Vector2 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Engine::Vector2 output = target + (change + temp) * decay;
    // Never overshoot: arriving past the target stops on it.
    Engine::Vector2 toTarget = target - current;
    Engine::Vector2 past = output - target;
    // A positive dot product means the output lies beyond the target in the direction of travel.
    if (toTarget.x * past.x + toTarget.y * past.y > 0.0f) {
        output = target;
        velocity = deltaTime > 0.0f ? (output - target) / deltaTime : Engine::Vector2(0.0f);
    }
    return output;
}

} // namespace Tollan::UI::Detail
