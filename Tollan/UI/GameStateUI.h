#pragma once
#include "Tollan/Core/IGameActionListener.h"
#include "Tollan/Core/IGameStateListener.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"

#include <string>
#include <variant>
#include <vector>

namespace Tollan::UI {

// Opens the standard screens as the game goes: "Start" in PreGame, "Game" in play, "Win" or "Lose" one
// real second after the end (the wait dies with this component's object), "Pause" while paused.
// It takes the menu manager on its first frame; notifications that arrive before then are kept and
// played in order on that frame.
class GameStateUI : public Engine::Component,
                    public Core::IGameStateListener,
                    public Core::IGameActionListener {
    ENGINE_OBJECT(GameStateUI)
public:
    static void DeclareFields(Engine::FieldList<GameStateUI>&) {}

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    std::vector<std::string> Validate() const override;

    void OnGameStateChanged(Core::GameState newState, Core::GameState oldState) override;
    void OnGameAction(Core::GameAction action) override;

    MenuSystem::MenuManager* Manager() const { return _menuManager.Get(); }

private:
    void Apply(Core::GameState state);
    void Apply(Core::GameAction action);
    Engine::Routine DelayedOpen(std::string menuName);

    Engine::Ref<MenuSystem::MenuManager> _menuManager;
    bool _started = false;
    std::vector<std::variant<Core::GameState, Core::GameAction>> _early;
};

} // namespace Tollan::UI
