#pragma once
#include "Tollan/Core/IGameActionListener.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Render/Timeline.h"

namespace Vennor::World {

// A scene cut scene: its timeline's camera tracks drive the scene's main camera, and its transition
// out plays when the game starts.
class CutScene : public Engine::Component, public Tollan::Core::IGameActionListener {
    ENGINE_OBJECT(CutScene)
public:
    Engine::Ref<Engine::Render::FeedbackPlayer> transitionOutFeedbacks;
    Engine::Ref<Engine::Render::TimelinePlayer> director;

    static void DeclareFields(Engine::FieldList<CutScene>& f) {
        f("transitionOutFeedbacks", &CutScene::transitionOutFeedbacks)("director", &CutScene::director);
    }

    void OnGameAction(Tollan::Core::GameAction action) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Vennor::World
