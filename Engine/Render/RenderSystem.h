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

// Per-run state of the render model: the screen size, the scene's sky, and the cameras and off-screen
// markers that are enabled. Kept in a runtime system so each run (and each test) starts clean.
class RenderSystem : public IRuntimeSystem {
public:
    // The current run's system, or null when no runtime runs or nothing has made it yet. Readers use
    // Find: reads happen inside other systems' frame hooks, where adding a system would reorder the list
    // being walked. Writers (registrations, settings) use Ensure, which makes it on first use.
    static RenderSystem* Find();
    static RenderSystem* Ensure();

    int Order() const override { return 200; } // after tweens and the interface's late work
    void OnLateUpdate() override;

    Vector2 viewportSize{1080.0f, 1920.0f};
    Ref<Material> skybox;
    Color ambientColor{0.5f, 0.5f, 0.5f, 1.0f};

    // Enabled cameras, virtual cameras and markers, in the order they were enabled.
    std::vector<Camera*> cameras;
    std::vector<VirtualCamera*> virtualCameras;
    std::vector<TargetIndicator*> indicators;
};

// The size in pixels of the screen the cameras project onto. The window backend sets it when the
// window opens or resizes; headless runs keep the portrait phone default of 1080 x 1920.
class Viewport {
public:
    static float Width();
    static float Height();
    static Vector2 Size();
    static void SetSize(float width, float height);
};

} // namespace Engine::Render
