/*
 * Looks up the render state in the current system registry, giving null without one, and on late
 * update passes itself on to refresh the off-screen markers.
 */
#include "Engine/Render/RenderSystem.h"

#include "Engine/Core/SystemRegistry.h"
#include "Engine/Render/TargetIndicator.h"

namespace Engine::Render {

RenderSystem* RenderSystem::Find() {
    if (!SystemRegistry::HasCurrent()) return nullptr;
    return SystemRegistry::Current().Find<RenderSystem>();
}

RenderSystem* RenderSystem::Ensure() {
    if (!SystemRegistry::HasCurrent()) return nullptr;
    return &SystemRegistry::Current().Get<RenderSystem>();
}

void RenderSystem::OnLateUpdate() {
    IndicatorSystem::UpdateAll(*this);
}

} // namespace Engine::Render
