#pragma once
#include "Engine/Core/Math.h"

#include <optional>
#include <string>

namespace Engine::Render {

// A fade for things the camera drives through or under, such as a gate's sign board and its labels, so
// they never fill the screen or hide the vehicles behind them: `x` is the depth in front of the camera at
// or within which the thing is hidden, `y` the depth at or beyond which it shows fully, and in between it
// is see-through in proportion. (0, 0) never fades. In content: "cameraFade": [11, 17].
using CameraFadeRange = Vector2;

// How much of the thing shows, from 0 to 1, at this depth in front of the camera.
float CameraFadeShown(const CameraFadeRange& range, float depth);

// What is wrong with a range as designer data ("must ..."), or nothing.
std::optional<std::string> CameraFadeIssue(const CameraFadeRange& range);

} // namespace Engine::Render
