/*
 * Registers the mask component and computes the overlap used for nested clipping.
 */
#include "Engine/UI/RectMask.h"
#include "Engine/Content/RegisterType.h"

#include <algorithm>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(RectMask)

Engine::Rect Intersect(const Engine::Rect& a, const Engine::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Touching edges count as apart: spans 0 to 10 and 10 to 20 give x0 = x1 = 10.
    if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0.0f, 0.0f};
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace Engine::UI
