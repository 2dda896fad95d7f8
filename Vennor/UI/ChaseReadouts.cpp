/*
 * Shows and hides a set of canvas groups as the chase starts and ends. OnEnable sets the state at
 * once from the GameManager, and after that OnGameAction drives it: a start fades the groups in, a
 * win or loss fades them out after a delay. Both ways go through Show, which applies one state to
 * the whole list.
 */
#include "Vennor/UI/ChaseReadouts.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/GameActionEvent.h"
#include "Tollan/Core/GameManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Tween/Tween.h"

namespace Vennor::UI {

ENGINE_REGISTER_COMPONENT(ChaseReadouts)

using Tollan::Core::GameAction;
using Tollan::Core::GameManager;
using Tollan::Core::GameState;

void ChaseReadouts::OnEnable() {
    Tollan::Core::GameActionEvent::AddListener(this);
    // A level spawned into a running chase (a restart straight into play) shows them at once.
    const bool playing = GameManager::HasInstance() && GameManager::Instance().CurrentState() == GameState::InGame;
    Show(playing, 0.0f);
}

void ChaseReadouts::OnDisable() {
    Tollan::Core::GameActionEvent::RemoveListener(this);
}

void ChaseReadouts::OnGameAction(GameAction action) {
    switch (action) {
    case GameAction::StartGame:
        // Cancels a hide still waiting from the previous outcome, which would otherwise fade out
        // the readouts of the new chase.
        StopAllCoroutines();
        Show(true, fadeInDuration);
        break;
    case GameAction::WinGame:
    case GameAction::LoseGame:
        // A second outcome restarts the wait, so two hides never run side by side.
        StopAllCoroutines();
        StartCoroutine(HideAfterOutcome());
        break;
    default:
        break;
    }
}

Engine::Routine ChaseReadouts::HideAfterOutcome() {
    if (hideDelay > 0.0f) co_await Engine::WaitForSecondsRealtime(hideDelay);
    Show(false, fadeOutDuration);
}

void ChaseReadouts::Show(bool shown, float duration) {
    _shown = shown;
    const float alpha = shown ? 1.0f : 0.0f;
    for (auto& ref : groups) {
        Engine::UI::CanvasGroup* group = ref.Get();
        if (!group) continue;
        // A fade still running towards the old value would otherwise compete with the new alpha.
        // Taps follow the new state at once, not at the end of the fade.
        Engine::Tween::KillAll(static_cast<const Engine::Object&>(*group));
        // Hidden readouts take no taps: nothing of them is there for the player.
        group->blocksRaycasts = shown;
        if (duration <= 0.0f)
            group->SetAlpha(alpha);
        else
            Engine::Tween::FadeTo(*group, alpha, duration).SetUpdate(true);
    }
}

std::vector<std::string> ChaseReadouts::Validate() const {
    std::vector<std::string> issues;
    const std::string where = GetGameObject().Path() + ": ChaseReadouts: ";
    if (groups.empty()) issues.push_back(where + "groups is empty: there is nothing to show or hide");
    // Show skips empty entries silently, so they are reported here with their index.
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i]) issues.push_back(where + "groups[" + std::to_string(i) + "] is empty");
    return issues;
}

} // namespace Vennor::UI
