#include "Engine/Render/RenderSystem.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Render/TargetIndicator.h"

namespace Engine::Render {

RenderSystem* RenderSystem::Find() {
    if (!Runtime::HasCurrent()) return nullptr;
    return Runtime::Current().FindSystem<RenderSystem>();
}

RenderSystem* RenderSystem::Ensure() {
    if (!Runtime::HasCurrent()) return nullptr;
    return &Runtime::Current().GetSystem<RenderSystem>();
}

void RenderSystem::OnLateUpdate() {
    IndicatorSystem::UpdateAll(*this);
}

namespace {
// Used only when no runtime exists (tools that project points without running a frame).
Vector2 g_fallbackSize{1080.0f, 1920.0f};
} // namespace

Vector2 Viewport::Size() {
    if (auto* s = RenderSystem::Find()) return s->viewportSize;
    if (Runtime::HasCurrent()) return RenderSystem().viewportSize; // a run that never set it
    return g_fallbackSize;
}
float Viewport::Width() {
    return Size().x;
}
float Viewport::Height() {
    return Size().y;
}

void Viewport::SetSize(float width, float height) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        Log::Error("Viewport::SetSize: the screen size must be positive, got {} x {}; kept {} x {}", width,
                   height, Width(), Height());
        return;
    }
    if (auto* s = RenderSystem::Ensure())
        s->viewportSize = {width, height};
    else
        g_fallbackSize = {width, height};
}

} // namespace Engine::Render
