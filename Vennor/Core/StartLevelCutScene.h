#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Timeline.h"

#include <string>

namespace Vennor::Core {

// The gate of a level's opening cut scene. With the cut scene on, the level is not startable until the
// timeline signals "OnSceneCutDone"; with it off, the level is made ready as soon as it is created.
class StartLevelCutScene : public Engine::Component, public Engine::Render::ISignalReceiver {
    ENGINE_OBJECT(StartLevelCutScene)
public:
    static constexpr const char* SceneCutDoneSignal = "OnSceneCutDone";

    bool useCutScene = true;
    Engine::Ref<Engine::Render::TimelinePlayer> cutSceneDirector;
    Engine::Ref<Engine::GameObject> currentThief; // the thief vehicle model acting in the cut scene
    Engine::Ref<Engine::GameObject> thiefMan;     // the thief character acting in the cut scene

    static void DeclareFields(Engine::FieldList<StartLevelCutScene>& f) {
        f("useCutScene", &StartLevelCutScene::useCutScene)("cutSceneDirector",
                                                           &StartLevelCutScene::cutSceneDirector)(
            "currentThief", &StartLevelCutScene::currentThief)("thiefMan", &StartLevelCutScene::thiefMan);
    }

    // Called by the opening timeline when it has played.
    void OnSceneCutDone();
    bool OnSignal(const std::string& operation) override;

    void Awake() override;
    std::vector<std::string> Validate() const override;

private:
    void FinishCutScene();
    bool _done = false;
};

} // namespace Vennor::Core
