#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/RuntimeSystem.h"

#include <vector>

namespace Engine::Render {

class Camera;
class Material;
class TargetIndicator;
class VirtualCamera;

// Per-run state of the render model: the scene's sky, and the cameras and off-screen markers that are
// enabled. The screen size the cameras project onto is Engine::UI::Screen's. Kept in a runtime system so each
// run (and each test) starts clean.
class RenderSystem : public IRuntimeSystem {
public:
    // The current run's system, or null when no runtime runs or nothing has made it yet. Readers use
    // Find: reads happen inside other systems' frame hooks, where adding a system would reorder the list
    // being walked. Writers (registrations, settings) use Ensure, which makes it on first use.
    static RenderSystem* Find();
    static RenderSystem* Ensure();

    void OnLateUpdate() override;

    Ref<Material> skybox;
    Color ambientColor{0.5f, 0.5f, 0.5f, 1.0f};

    // Enabled cameras, virtual cameras and markers, in the order they were enabled.
    std::vector<Camera*> cameras;
    std::vector<VirtualCamera*> virtualCameras;
    std::vector<TargetIndicator*> indicators;
};

} // namespace Engine::Render
