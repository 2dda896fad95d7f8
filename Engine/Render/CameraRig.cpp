/*
 * Drives one real camera from a set of virtual ones. Virtual cameras add themselves to the render
 * system's list while enabled, and in its late step the brain picks one of them, has it move
 * itself to its follow and look-at targets, then copies position, rotation and lens onto the
 * Camera beside it. Shake offsets gathered since the last Apply are added to the copied position
 * only, so they do not feed back into the virtual camera.
 */
#include "Engine/Render/CameraRig.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(VirtualCamera)
ENGINE_REGISTER_COMPONENT(CameraBrain)

namespace {
std::uint64_t g_activationCounter = 0;
}

void VirtualCamera::OnEnable() {
    // Taken afresh on each enable, so switching a camera off and on moves it ahead of others of
    // equal priority.
    _activationSerial = ++g_activationCounter;
    if (auto* s = RenderSystem::Ensure()) s->virtualCameras.push_back(this);
}

void VirtualCamera::OnDisable() {
    if (auto* s = RenderSystem::Find()) std::erase(s->virtualCameras, this);
}

void VirtualCamera::UpdatePlacement() {
    Transform& t = GetTransform();
    if (GameObject* target = follow.Get()) {
        const Transform& ft = target->GetTransform();
        Vector3 offset = followSpace == FollowSpace::Target ? ft.Rotation() * followOffset : followOffset;
        t.SetPosition(ft.Position() + offset);
    }
    // Runs after the follow step, so the direction is measured from this frame's position.
    if (GameObject* target = lookAt.Get()) {
        Vector3 point = target->GetTransform().Position() + lookAtOffset;
        // Looking at a point we stand on has no direction; keep the last rotation.
        if (glm::length(point - t.Position()) > 1e-5f) t.LookAt(point);
    }
}

void VirtualCamera::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> VirtualCamera::Validate() const {
    std::vector<std::string> issues;
    if (!(lens.fieldOfView > 0.0f && lens.fieldOfView < 180.0f))
        issues.push_back(Detail::FieldPath(*this, "VirtualCamera", "lens.fieldOfView") +
                         fmt::format(" must be between 0 and 180 degrees, found {}", lens.fieldOfView));
    if (!(lens.nearClipPlane > 0.0f))
        issues.push_back(Detail::FieldPath(*this, "VirtualCamera", "lens.nearClipPlane") +
                         fmt::format(" must be positive, found {}", lens.nearClipPlane));
    if (!(lens.farClipPlane > lens.nearClipPlane))
        issues.push_back(Detail::FieldPath(*this, "VirtualCamera", "lens.farClipPlane") +
                         fmt::format(" must be beyond nearClipPlane ({}), found {}", lens.nearClipPlane,
                                     lens.farClipPlane));
    return issues;
}

VirtualCamera* CameraBrain::ChooseCamera() const {
    // An override that is switched off falls through to the priority choice instead of leaving no
    // camera.
    if (VirtualCamera* o = _override.Get(); o && o->IsActiveAndEnabled()) return o;
    VirtualCamera* best = nullptr;
    auto* system = RenderSystem::Find();
    if (!system) return nullptr;
    for (VirtualCamera* c : system->virtualCameras) {
        if (!c->IsActiveAndEnabled()) continue;
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->ActivationSerial() > best->ActivationSerial()))
            best = c;
    }
    return best;
}

void CameraBrain::Apply() {
    VirtualCamera* live = ChooseCamera();
    if (live != _active.Get()) {
        // Stored before the event, so a listener that asks for the active camera gets the new one;
        // the real camera has not moved yet.
        _active = live;
        _activeChanged.Invoke(live);
    }
    Vector3 offset = _pendingOffset;
    // Cleared before any early return, so offsets cannot pile up while there is no Camera to take
    // them.
    _pendingOffset = Vector3(0.0f);
    auto* camera = GetComponent<Camera>();
    if (!camera) {
        if (!_reportedMissingCamera)
            Log::Error("{}: CameraBrain needs a Camera on the same object; nothing is applied",
                       GetGameObject().Path());
        _reportedMissingCamera = true;
        return;
    }
    Transform& own = GetTransform();
    if (!live) {
        // Nobody places the camera: shake around where it stands, taking back last frame's offset.
        own.SetPosition(own.Position() - _appliedOffset + offset);
        _appliedOffset = offset;
        return;
    }
    live->UpdatePlacement();
    const Transform& src = live->GetTransform();
    own.SetPosition(src.Position() + offset);
    own.SetRotation(src.Rotation());
    // Remembered for the branch above: if the live camera goes away with the object at 5.2 and an
    // offset of 0.2, the next step starts again from 5.
    _appliedOffset = offset;
    // A lens the designer got wrong was reported when it loaded; keep the camera's last good one.
    const LensSettings& lens = live->lens;
    if (lens.fieldOfView > 0.0f && lens.fieldOfView < 180.0f) camera->fieldOfView = lens.fieldOfView;
    // The two planes are taken together or not at all, since a new near plane could lie beyond the
    // old far one.
    if (lens.nearClipPlane > 0.0f && lens.farClipPlane > lens.nearClipPlane) {
        camera->nearClipPlane = lens.nearClipPlane;
        camera->farClipPlane = lens.farClipPlane;
    }
}

void CameraBrain::LateUpdate() {
    Apply();
}

} // namespace Engine::Render
