/*
 * Ties a timeline to the scene it plays in. Awake binds the camera-rig tracks to the main camera's
 * brain, and while the component is enabled it listens for game actions. StartGame is the one
 * action it answers, by playing the transition-out feedbacks when they are set.
 */
#include "Vennor/World/CutScene.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/GameActionEvent.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CameraRig.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(CutScene)

void CutScene::Awake() {
    Engine::Render::TimelinePlayer* player = director.Get();
    if (!player) return;
    Engine::Render::CameraBrain* brain = nullptr;
    if (auto* camera = Engine::Render::Camera::Main())
        brain = camera->GetComponent<Engine::Render::CameraBrain>();
    // Outputs of other kinds keep their bindings. Without a brain the loop still runs to the end,
    // so each camera track gets its own warning.
    for (const auto& output : player->Outputs()) {
        if (output.kind != Engine::Render::TrackKind::CameraRig) continue;
        if (!brain) {
            Engine::Log::Warning(
                "{}: CutScene: the main camera has no CameraBrain; the camera track \"{}\" stays unbound",
                GetGameObject().Path(), output.trackName);
            continue;
        }
        player->SetBinding(output.trackName, brain);
    }
}

// Paired with OnDisable, so a disabled cut scene does not react to StartGame.
void CutScene::OnEnable() {
    Tollan::Core::GameActionEvent::AddListener(this);
}
void CutScene::OnDisable() {
    Tollan::Core::GameActionEvent::RemoveListener(this);
}

void CutScene::OnGameAction(Tollan::Core::GameAction action) {
    if (action != Tollan::Core::GameAction::StartGame) return;
    if (auto* f = transitionOutFeedbacks.Get()) f->Play();
}

} // namespace Vennor::World
