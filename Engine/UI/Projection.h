#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Core/Transform.h"

#include <optional>

namespace Engine::UI {

class Canvas;

// A world point as seen through a camera: x and y in screen pixels (origin bottom-left, inside `viewport`),
// z the distance in front of the camera along its view axis (negative behind it).
Vector3 WorldToScreenPoint(const Matrix4& view, const Matrix4& projection, const Engine::Rect& viewport,
                           const Vector3& world);

// The point of a canvas (canvas units) under a screen point.
Vector2 ScreenToCanvasPoint(const Canvas& canvas, Vector2 screen);
// Moves a rectangle so that its pivot lands on a screen point of its canvas (keeps anchors and size). Returns
// false, leaving it, when the rectangle is outside any screen-space canvas.
bool PlaceAtScreenPoint(RectTransform& rect, Vector2 screen);
// The screen point under a rectangle's pivot; empty outside any screen-space canvas. With PlaceAtScreenPoint
// this moves markers in screen units (the transform's world position is in canvas units, not pixels).
std::optional<Vector2> PivotScreenPosition(const RectTransform& rect);
// Whether a screen point lies inside a rectangle of a screen-space canvas.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen);

} // namespace Engine::UI
