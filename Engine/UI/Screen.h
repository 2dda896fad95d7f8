#pragma once
#include "Engine/Core/Math.h"

namespace Engine::UI {

// The size of the screen in pixels, as the window backend reports it. Each runtime starts at 720 x 1280
// (portrait phone); the backend sets the real size when the window opens or changes.
class Screen {
public:
    static constexpr int DefaultWidth = 720;
    static constexpr int DefaultHeight = 1280;

    static int Width();
    static int Height();
    static Vector2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    // Sizes below one pixel are refused with a warning (a minimised window reports 0 x 0).
    static void SetSize(int width, int height);
};

} // namespace Engine::UI
