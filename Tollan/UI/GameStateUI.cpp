/*
 * Turns game state changes and pause actions into opening and closing named menus. Both kinds of
 * notification arrive through listeners registered while the component is enabled. Until Start has
 * looked up the menu manager they wait in one shared queue, which keeps their relative order;
 * afterwards they go straight to the matching Apply overload.
 */
#include "Tollan/UI/GameStateUI.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/GameActionEvent.h"
#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Core/TollanManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

namespace Tollan::UI {

ENGINE_REGISTER_COMPONENT(GameStateUI)

using Core::GameAction;
using Core::GameState;

void GameStateUI::OnEnable() {
    Core::GameStateEvent::AddListener(this);
    Core::GameActionEvent::AddListener(this);
}

// Mirrors OnEnable: a listener added there and not removed here would still be notified while
// disabled.
void GameStateUI::OnDisable() {
    Core::GameStateEvent::RemoveListener(this);
    Core::GameActionEvent::RemoveListener(this);
}

std::vector<std::string> GameStateUI::Validate() const {
    std::vector<std::string> errors;
    const Engine::Scene* scene = GetGameObject().GetScene();
    // A template: the scene it is copied into has the menus.
    if (!scene || scene == &Engine::World::Current().TemplateScene()) return errors;
    std::vector<const MenuSystem::MenuManager*> managers;
    for (Engine::GameObject* root : scene->GetRootGameObjects())
        for (auto* manager : root->GetComponentsInChildren<MenuSystem::MenuManager>(true)) managers.push_back(manager);
    // Returns early because the menu checks below need a manager to take from the list.
    if (managers.empty()) {
        errors.push_back("the scene has no MenuManager; the game screens would never open");
        return errors;
    }
    // The manager set up last is the one taken.
    const MenuSystem::MenuManager& manager = *managers.back();
    // These are the names the Apply overloads and DelayedOpen use; a screen added there belongs in
    // this list too.
    for (const char* name : {"Start", "Game", "Win", "Lose", "Pause"}) {
        bool found = false;
        for (const auto* menu : manager.GetGameObject().GetComponentsInChildren<MenuSystem::Menu>(true))
            if (menu->menuName == name) found = true;
        if (!found)
            errors.push_back("the MenuManager on " + manager.GetGameObject().Path() + " has no menu named \"" + name +
                             "\", which this component opens as the game goes");
    }
    return errors;
}

void GameStateUI::Start() {
    // The manager is looked up once, here. If there is none, both Apply overloads return at once
    // and later notifications have no effect.
    _menuManager = MenuSystem::MenuManager::TryGetInstance();
    _started = true;
    if (!_menuManager.Get())
        Engine::Log::Warning(
            "GameStateUI on \"{}\": the scene has no MenuManager; the game screens will not open",
            GetGameObject().Path());
    // The queue is moved out before the replay, so the loop does not depend on the member. As
    // _started is already true, a notification raised during the replay is applied at once, ahead
    // of the queued ones still to come.
    auto early = std::move(_early);
    _early.clear();
    // The stored alternative, state or action, selects the Apply overload.
    for (auto& n : early)
        std::visit([this](auto v) { Apply(v); }, n);
}

void GameStateUI::OnGameStateChanged(GameState newState, GameState) {
    if (!_started)
        _early.emplace_back(newState);
    else
        Apply(newState);
}

void GameStateUI::OnGameAction(GameAction action) {
    // Filtered before queueing, so other actions never take up room in the early list.
    if (action != GameAction::Pause && action != GameAction::UnPause) return;
    if (!_started)
        _early.emplace_back(action);
    else
        Apply(action);
}

void GameStateUI::Apply(GameState state) {
    MenuSystem::MenuManager* manager = _menuManager.Get();
    if (!manager) return;
    switch (state) {
    case GameState::PreGame:
        // After Next Level or Try Again the chase is ready at once: no start screen in its way.
        if (Core::TollanManager::HasInstance() && Core::TollanManager::Instance().TakePlayOnNextLoad()) break;
        manager->TryOpen("Start");
        break;
    case GameState::InGame:
        manager->TryClose("Start");
        manager->TryOpen("Game");
        break;
    case GameState::Win:
        // The game screen closes at once, while the end screen follows from the coroutine a second
        // later.
        manager->TryClose("Game");
        StartCoroutine(DelayedOpen("Win"));
        break;
    case GameState::Lose:
        manager->TryClose("Game");
        StartCoroutine(DelayedOpen("Lose"));
        break;
    default:
        break;
    }
}

void GameStateUI::Apply(GameAction action) {
    MenuSystem::MenuManager* manager = _menuManager.Get();
    if (!manager) return;
    if (action == GameAction::Pause)
        manager->TryOpen("Pause");
    else if (action == GameAction::UnPause)
        manager->TryClose("Pause");
}

// The name is taken by value because the coroutine goes on after its caller has returned; a
// reference could dangle by then.
Engine::Routine GameStateUI::DelayedOpen(std::string menuName) {
    co_await Engine::WaitForSecondsRealtime(1.0f);
    // The manager is fetched again after the wait, as it may have gone in the meantime.
    if (auto* manager = _menuManager.Get()) manager->TryOpen(menuName);
}

} // namespace Tollan::UI
