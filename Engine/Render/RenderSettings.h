#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Material.h"

namespace Engine::Render {

// The scene-wide look: the sky material and the ambient colour. Held per run; a new scene keeps the
// sky until something sets another (a level sets its own when it is set up).
class RenderSettings {
public:
    static Material* Skybox();
    static void SetSkybox(Material* material);
    static Color AmbientColor();
    static void SetAmbientColor(const Color& color);
};

// Puts a designer-chosen sky in place when its scene starts.
class SceneRenderSettings : public Component {
    ENGINE_OBJECT(SceneRenderSettings)
public:
    Ref<Material> skybox;
    Color ambientColor{0.5f, 0.5f, 0.5f, 1.0f};
    static void DeclareFields(FieldList<SceneRenderSettings>& f) {
        f("skybox", &SceneRenderSettings::skybox)("ambientColor", &SceneRenderSettings::ambientColor);
    }
    void Awake() override;
};

} // namespace Engine::Render
