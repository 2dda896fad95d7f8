#include "Engine/Render/RenderSystem.h"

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

} // namespace Engine::Render
