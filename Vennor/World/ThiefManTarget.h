#pragma once
#include "Engine/Core/Component.h"
#include "Engine/Render/Camera.h"

namespace Vennor::World {

// Keeps its object facing away from the main camera, so its face reads correctly from it.
class ThiefManTarget : public Engine::Component {
    ENGINE_OBJECT(ThiefManTarget)
public:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Render::Camera> _camera;
};

} // namespace Vennor::World
