/*
 * Turns a depth in front of the camera into a linear 0 to 1 visibility and words the complaint
 * about a badly ordered range.
 */
#include "Engine/Render/CameraFade.h"

#include "Engine/Content/DesignerIssues.h"

#include <cmath>

namespace Engine::Render {

float CameraFadeShown(const CameraFadeRange& range, float depth) {
    // Tested first, so (0, 0) shows fully even at depth 0, where the next test would hide it.
    if (range.y <= 0.0f) return 1.0f;
    if (depth <= range.x) return 0.0f;
    if (depth >= range.y) return 1.0f;
    return (depth - range.x) / (range.y - range.x);
}

std::optional<std::string> CameraFadeIssue(const CameraFadeRange& range) {
    if (std::isfinite(range.x) && std::isfinite(range.y) && range.x >= 0.0f && range.y >= range.x)
        return std::nullopt;
    return "must give the depth where it is hidden (0 or more) and then the depth where it shows fully (no "
           "nearer), found " +
           Detail::Format(range);
}

} // namespace Engine::Render
