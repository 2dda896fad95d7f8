/*
 * Static accessors forward to the current RenderSystem: getters fall back to no sky and mid grey
 * when there is none, and setters then do nothing.
 */
#include "Engine/Render/RenderSettings.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Render/RenderSystem.h"

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(SceneRenderSettings)

Material* RenderSettings::Skybox() {
    auto* s = RenderSystem::Find();
    return s ? s->skybox.Get() : nullptr;
}

void RenderSettings::SetSkybox(Material* material) {
    if (auto* s = RenderSystem::Ensure()) s->skybox = material;
}

Color RenderSettings::AmbientColor() {
    auto* s = RenderSystem::Find();
    return s ? s->ambientColor : Color(0.5f, 0.5f, 0.5f, 1.0f);
}

void RenderSettings::SetAmbientColor(const Color& color) {
    if (auto* s = RenderSystem::Ensure()) s->ambientColor = color;
}

// An unset sky leaves the current one in place, but the ambient colour is overwritten every time.
void SceneRenderSettings::Awake() {
    if (skybox) RenderSettings::SetSkybox(skybox.Get());
    RenderSettings::SetAmbientColor(ambientColor);
}

} // namespace Engine::Render
