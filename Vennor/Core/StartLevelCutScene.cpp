/*
 * Decides when a level becomes startable. Awake either opens the level at once or hands the
 * component to the level manager to set up the cut scene; in that case the timeline's signal
 * arrives through OnSignal and OnSceneCutDone. Both ways meet in FinishCutScene, which tells the
 * Level above.
 */
#include "Vennor/Core/StartLevelCutScene.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Vennor::Core {

ENGINE_REGISTER_COMPONENT(StartLevelCutScene)

void StartLevelCutScene::Awake() {
    if (!useCutScene) {
        // Nobody will play the scene, so its thief vehicle and its director are hidden before the
        // level is told.
        if (auto* t = currentThief.Get()) t->SetActive(false);
        if (auto* d = cutSceneDirector.Get()) d->GetGameObject().SetActive(false);
        FinishCutScene();
        return;
    }
    // The timeline plays by itself once spawned and ends with the "OnSceneCutDone" signal.
    LevelManager::Instance().SetupStartCutScene(*this);
}

void StartLevelCutScene::OnSceneCutDone() {
    if (_done) return; // a looping or replayed timeline must not set the thief up twice
    FinishCutScene();
    if (auto* t = currentThief.Get()) t->SetActive(false);
    if (auto* m = thiefMan.Get()) m->SetActive(false);
}

void StartLevelCutScene::FinishCutScene() {
    // Set even when no Level is found, so a later signal does not try again.
    _done = true;
    Level* level = GetGameObject().GetComponentInParent<Level>();
    if (!level) {
        Engine::Log::Error("{}: StartLevelCutScene: there is no Level on this object or above it",
                           GetGameObject().Path());
        return;
    }
    level->OnStartSceneCutDone();
}

bool StartLevelCutScene::OnSignal(const std::string& operation) {
    // Returning false reports that the signal was not handled here.
    if (operation != SceneCutDoneSignal) return false;
    OnSceneCutDone();
    return true;
}

std::vector<std::string> StartLevelCutScene::Validate() const {
    std::vector<std::string> issues;
    if (useCutScene && !cutSceneDirector)
        issues.push_back(
            "useCutScene is on but cutSceneDirector is empty; the level would never become startable");
    if (!GetGameObject().GetComponentInParent<Level>())
        issues.push_back("there is no Level on this object or above it");
    return issues;
}

} // namespace Vennor::Core
