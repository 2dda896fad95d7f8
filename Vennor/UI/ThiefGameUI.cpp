/*
 * Shows and hides the start prompt from two sources. The level manager's gate switches it on, and
 * the StartGame action switches it off. Listening for actions follows enable and disable, while
 * the gate subscription lasts from Start to OnDestroy.
 */
#include "Vennor/UI/ThiefGameUI.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/LevelManager.h"

#include "Tollan/Core/GameActionEvent.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Vennor::UI {

ENGINE_REGISTER_COMPONENT(ThiefGameUI)

using Tollan::Core::GameAction;

void ThiefGameUI::OnEnable() {
    Tollan::Core::GameActionEvent::AddListener(this);
}
void ThiefGameUI::OnDisable() {
    Tollan::Core::GameActionEvent::RemoveListener(this);
}

void ThiefGameUI::Start() {
    Core::LevelManager* manager = Core::LevelManager::TryInstance();
    if (!manager) {
        Engine::Log::Error("{}: ThiefGameUI: there is no LevelManager to wait for the start on",
                           GetGameObject().Path());
        return;
    }
    // The manager is kept with the token so that OnDestroy unsubscribes from the same one. The
    // callback holds a bare this, so it must not outlive the component.
    _gateOwner = manager;
    // Called at once when the level is already startable.
    _gateToken = manager->OnCanStartGame.Subscribe([this] { ShowStartPrompt(); });
}

void ThiefGameUI::OnDestroy() {
    Tollan::Core::GameActionEvent::RemoveListener(this);
    // The token is still -1 when Start found no manager, and then there is nothing to unsubscribe.
    if (auto* manager = _gateOwner.Get(); manager && _gateToken >= 0)
        manager->OnCanStartGame.Unsubscribe(_gateToken);
    _gateToken = -1;
}

void ThiefGameUI::ShowStartPrompt() {
    if (auto* prompt = startGameText.Get()) prompt->SetActive(true);
}

void ThiefGameUI::OnGameAction(GameAction action) {
    // The prompt has done its job once the chase runs.
    if (action == GameAction::StartGame)
        if (auto* prompt = startGameText.Get()) prompt->SetActive(false);
}

} // namespace Vennor::UI
