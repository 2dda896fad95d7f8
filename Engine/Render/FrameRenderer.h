#pragma once

namespace Engine {

// Draws a frame into the current graphics context; set on a window backend by whoever renders.
class IFrameRenderer {
public:
    virtual ~IFrameRenderer() = default;
    virtual void Render(int drawableWidth, int drawableHeight) = 0;
};

} // namespace Engine
