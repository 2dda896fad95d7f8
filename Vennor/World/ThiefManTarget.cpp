#include "Vennor/World/ThiefManTarget.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"

#include <glm/geometric.hpp>

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(ThiefManTarget)

void ThiefManTarget::Awake() {
    _camera = Engine::Render::Camera::Main();
}

void ThiefManTarget::LateUpdate() {
    if (!_camera) _camera = Engine::Render::Camera::Main(); // a camera may come after the man
    Engine::Render::Camera* camera = _camera.Get();
    if (!camera) return;
    Engine::Transform& t = GetTransform();
    const Engine::Vector3 away = t.Position() - camera->GetTransform().Position();
    if (glm::length(away) < 0.00001f) return; // no direction to face: keep the last one
    t.LookAt(t.Position() + glm::normalize(away));
}

} // namespace Vennor::World
