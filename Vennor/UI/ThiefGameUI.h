#pragma once
#include "Tollan/Core/IGameActionListener.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

namespace Vennor::Core {
class LevelManager;
}

namespace Vennor::UI {

// The start prompt: shown once the level can be started, hidden again when the chase starts.
class ThiefGameUI : public Engine::Component, public Tollan::Core::IGameActionListener {
    ENGINE_OBJECT(ThiefGameUI)
public:
    Engine::Ref<Engine::GameObject> startGameText;

    static void DeclareFields(Engine::FieldList<ThiefGameUI>& f) {
        f("startGameText", &ThiefGameUI::startGameText);
    }

    void OnGameAction(Tollan::Core::GameAction action) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowStartPrompt();

    Engine::Ref<Core::LevelManager> _gateOwner;
    int _gateToken = -1;
};

} // namespace Vennor::UI
