#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"

namespace Engine::Render {

class Camera;

// The lens a virtual camera hands to the real camera.
struct LensSettings {
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    static void DeclareFields(FieldList<LensSettings>& f) {
        f("fieldOfView", &LensSettings::fieldOfView)("nearClipPlane", &LensSettings::nearClipPlane)(
            "farClipPlane", &LensSettings::farClipPlane);
    }
};

enum class FollowSpace { World, Target };

// One camera placement of the rig: where to stand (the follow target plus an offset), what to look at,
// and the lens. It does not render; the brain on the main camera copies the live one each late step.
class VirtualCamera : public Component {
    ENGINE_OBJECT(VirtualCamera)
public:
    int priority = 10;
    Ref<GameObject> follow;
    Ref<GameObject> lookAt;
    Vector3 followOffset{0.0f, 3.0f, -8.0f};
    // World: the offset is in world axes; Target: it turns with the follow target.
    FollowSpace followSpace = FollowSpace::World;
    Vector3 lookAtOffset{0.0f};
    LensSettings lens;

    static void DeclareFields(FieldList<VirtualCamera>& f) {
        f("priority", &VirtualCamera::priority)("follow", &VirtualCamera::follow)("lookAt",
                                                                                  &VirtualCamera::lookAt)(
            "followOffset", &VirtualCamera::followOffset)("followSpace", &VirtualCamera::followSpace)(
            "lookAtOffset", &VirtualCamera::lookAtOffset)("lens", &VirtualCamera::lens);
    }

    int Priority() const { return priority; }
    void SetPriority(int value) { priority = value; }
    float FieldOfView() const { return lens.fieldOfView; }
    // Game code may set it every frame; the brain applies it in the same frame's late step.
    void SetFieldOfView(float degrees) { lens.fieldOfView = degrees; }

    // Moves this object to its follow and look-at placement (the brain calls it before copying).
    void UpdatePlacement();

    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;

    // Enable order, so the most recently enabled of equal priorities wins.
    std::uint64_t ActivationSerial() const { return _activationSerial; }

private:
    std::uint64_t _activationSerial = 0;
};

// Sits on the main camera. Each late step it takes the live virtual camera (the timeline's override
// when one is set, otherwise the enabled one with the highest priority) and applies its placement and
// lens to the camera, plus any shake offsets added this frame.
class CameraBrain : public Component {
    ENGINE_OBJECT(CameraBrain)
public:
    // Before the late steps of objects that face the camera, so they see this frame's placement.
    static constexpr int ExecutionOrder = -30;

    VirtualCamera* ActiveVirtualCamera() const { return _active.Get(); }
    // The live camera for as long as the override stays set (a timeline's camera track uses it).
    void SetOverride(VirtualCamera* camera) { _override = camera; }
    void ClearOverride() { _override = nullptr; }
    VirtualCamera* Override() const { return _override.Get(); }
    // A position offset for this frame only (camera shakes); offsets added in one frame sum up.
    void AddPositionOffset(const Vector3& offset) { _pendingOffset += offset; }

    // Raised with the new live camera (null when none is left).
    Event<VirtualCamera*>& ActiveCameraChanged() { return _activeChanged; }

    // Finds the live camera and applies it now.
    void Apply();
    void LateUpdate() override;

private:
    VirtualCamera* ChooseCamera() const;
    Ref<VirtualCamera> _active;
    Ref<VirtualCamera> _override;
    Vector3 _pendingOffset{0.0f};
    Vector3 _appliedOffset{0.0f};
    bool _reportedMissingCamera = false;
    Event<VirtualCamera*> _activeChanged;
};

} // namespace Engine::Render

ENGINE_ENUM_NAMES(Engine::Render::FollowSpace, "World", "Target")
