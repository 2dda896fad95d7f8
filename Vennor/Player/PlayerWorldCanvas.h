#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Camera.h"

namespace Vennor::Player {

// Keeps the police vehicle's world-space interface facing away from the main camera, so it reads
// the right way round from it.
class PlayerWorldCanvas : public Engine::Component {
    ENGINE_OBJECT(PlayerWorldCanvas)
public:
    static void DeclareFields(Engine::FieldList<PlayerWorldCanvas>&) {}

    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Render::Camera> _camera;
};

} // namespace Vennor::Player
