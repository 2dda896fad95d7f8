#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/TextAndSprites.h"

#include <cstdint>
#include <vector>

namespace Vennor::World {

class Obstacle;

// A gate the thief drives through: it sets the obstacles beside it (under the same parent) in motion and
// shows itself as on. Its object is tagged "ObstacleGate" and carries a trigger volume.
class ObstacleGate : public Engine::Component {
    ENGINE_OBJECT(ObstacleGate)
public:
    static constexpr const char* GateTag = "ObstacleGate";

    enum class ObstacleActiveType : std::int32_t { OnEnter = 0, OnExit = 1 };

    ObstacleActiveType activeType = ObstacleActiveType::OnEnter;
    float buttonsClickY = 0.1f;
    float buttonMainY = 0.25f; // the button's resting height; not read by the logic
    Engine::Color onColor = Engine::Color::Green();
    Engine::Color offColor = Engine::Color::Red();
    Engine::Ref<Engine::GameObject> button;
    Engine::Ref<Engine::Render::MeshRenderer> buttonRenderer;
    Engine::Ref<Engine::Render::MeshRenderer> shield;
    Engine::Ref<Engine::Render::WorldText> text;
    Engine::Ref<Engine::Render::Material> materialOn;
    Engine::Ref<Engine::Render::Material> materialOff;

    static void DeclareFields(Engine::FieldList<ObstacleGate>& f);

    ObstacleActiveType ActiveType() const { return activeType; }
    const std::vector<Engine::Ref<Obstacle>>& Obstacles() const { return _obstacles; }
    // How many times the gate was activated (it stays on once activated).
    int ActivationCount() const { return _activationCount; }

    void ActivateObstacle();

    void Awake() override;
    std::vector<std::string> Validate() const override;

private:
    std::vector<Engine::Ref<Obstacle>> _obstacles;
    int _activationCount = 0;
};

} // namespace Vennor::World

ENGINE_ENUM_NAMES(Vennor::World::ObstacleGate::ObstacleActiveType, "OnEnter", "OnExit")
