#pragma once
#include "Engine/Core/Transform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"

#include <vector>

namespace Engine::UI {

// One graphic as the renderer should draw it, and as the pointer sees it.
struct DrawItem {
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;
    Engine::Rect rect;       // canvas units, bottom-left origin
    Engine::Rect screenRect; // pixels, bottom-left origin (screen-space canvases)
    Color color;             // colour times tint, alpha times every alpha group above
    // Set below a RectMask: only the part inside clipRect (canvas units) / screenClip (pixels) shows.
    bool clipped = false;
    Engine::Rect clipRect;
    Engine::Rect screenClip;
    bool blocksRaycasts = true;
    bool interactable = true;
};

// Every enabled graphic of the active screen-space and world-space canvases, back to front: canvases by
// ascending sortOrder, within a canvas parent before children and children in sibling order (so a later
// sibling draws above an earlier one). A graphic wholly outside the RectMasks above it is left out.
// Brings the layout up to date first.
std::vector<DrawItem> CollectDrawList();
// The same into a list the caller keeps (cleared first): no allocation once it has grown.
void CollectDrawList(std::vector<DrawItem>& out);

// The items of one canvas, in drawing order (no layout update).
void CollectCanvas(const Canvas& canvas, std::vector<DrawItem>& out);

} // namespace Engine::UI
