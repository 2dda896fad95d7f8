#pragma once
// The arithmetic shared by the two swipe strips: where a page sits, where a drag and a release send the
// strip, and the per-frame glide.
#include "Engine/Core/Math.h"

namespace Tollan::UI::Detail {

// Anchored x of 1-based page `page` for pages of width `width`: -w/2 for page 1, -3w/2 for page 2 ...
float PageX(int page, float width);

// Where the strip glides while dragged by dx screen units from `start`: x kept inside [-w * N, 0].
Engine::Vector2 DragTarget(const Engine::Vector2& start, float dx, float width, int pageCount);

// The 1-based page a release by dx from `start` settles on: more than half a page past a boundary turns
// the page, exactly half goes to the even candidate; always one of 1..N.
int ReleasePage(const Engine::Vector2& start, float dx, float width, int pageCount);

// One step of critically damped smoothing towards `target` (no speed limit). A zero step moves nothing.
Engine::Vector2 SmoothDamp(const Engine::Vector2& current, const Engine::Vector2& target,
                           Engine::Vector2& velocity, float smoothTime, float deltaTime);

} // namespace Tollan::UI::Detail
