#include "Vennor/Player/PlayerWorldCanvas.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"

namespace Vennor::Player {

ENGINE_REGISTER_COMPONENT(PlayerWorldCanvas)

void PlayerWorldCanvas::Awake() {
    _camera = Engine::Render::Camera::Main();
}

void PlayerWorldCanvas::LateUpdate() {
    Engine::Render::Camera* camera = _camera.Get();
    if (!camera) camera = Engine::Render::Camera::Main(); // the camera may come after this object
    if (!camera) return;
    _camera = camera;
    Engine::Transform& own = GetTransform();
    const Engine::Vector3 away = own.Position() - camera->GetTransform().Position();
    if (glm::length(away) < 0.00001f) return; // no direction to face
    own.LookAt(own.Position() + away);
}

} // namespace Vennor::Player
