/*
 * Converts between world, screen and canvas points, and moves or tests rectangles by screen
 * position. The rectangle functions first find the root canvas through ScreenCanvasOf and report
 * failure when it is missing or not in screen space. They then compare positions in canvas units,
 * so a screen point goes through that canvas before it meets a rectangle.
 */
#include "Engine/UI/Projection.h"

#include "Engine/Core/GameObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/ComponentCast.h"

namespace Engine::UI {

Vector3 WorldToScreenPoint(const Matrix4& view, const Matrix4& projection, const Engine::Rect& viewport,
                           const Vector3& world) {
    Vector4 viewPoint = view * Vector4(world, 1.0f);
    Vector4 clip = projection * viewPoint;
    // For a perspective camera w is the depth in front of the camera, whichever way the view space faces.
    float w = clip.w;
    bool perspective = projection[3][3] == 0.0f;
    // An orthographic w carries no depth, so depth comes from view z, negated because that view
    // looks along negative z.
    float depth = perspective ? w : -viewPoint.z;
    // Keeps the division finite while preserving the side of the camera; depth is already taken,
    // so it stays exact.
    if (std::fabs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
    Vector2 ndc{clip.x / w, clip.y / w};
    return {viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.width,
            viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.height, depth};
}

Vector2 ScreenToCanvasPoint(const Canvas& canvas, Vector2 screen) {
    return canvas.ScreenToCanvas(screen);
}

namespace {
// The walk goes on past nested canvases and skips disabled ones. A world-space root gives null
// even if a canvas below it is in screen space.
const Canvas* ScreenCanvasOf(const GameObject& o) {
    const Canvas* found = nullptr;
    for (const GameObject* p = &o; p; p = p->Parent())
        if (auto* c = Detail::Find<Canvas>(*p); c && c->Enabled())
            found = c; // the outermost one is the root
    return found && found->IsScreenSpace() ? found : nullptr;
}
} // namespace

bool PlaceAtScreenPoint(RectTransform& rect, Vector2 screen) {
    const Canvas* canvas = ScreenCanvasOf(rect.GetGameObject());
    if (!canvas) return false;
    Vector2 target = canvas->ScreenToCanvas(screen);
    Engine::Rect r = rect.CanvasRect();
    Vector2 pivotPos{r.x + r.width * rect.pivot.x, r.y + r.height * rect.pivot.y};
    // Both points are in canvas units: a pivot at x 100 with a target at 130 shifts the anchored
    // position by 30.
    rect.SetAnchoredPosition(rect.AnchoredPosition() + (target - pivotPos));
    return true;
}

std::optional<Vector2> PivotScreenPosition(const RectTransform& rect) {
    const Canvas* canvas = ScreenCanvasOf(rect.GetGameObject());
    if (!canvas) return std::nullopt;
    Engine::Rect r = rect.CanvasRect();
    return canvas->CanvasToScreen({r.x + r.width * rect.pivot.x, r.y + r.height * rect.pivot.y});
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen) {
    const Canvas* canvas = ScreenCanvasOf(rect.GetGameObject());
    return canvas && rect.CanvasRect().Contains(canvas->ScreenToCanvas(screen));
}

} // namespace Engine::UI
