#include "Tollan/UI/MenuSystem/Menu.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/UI/MenuSystem/MenuAnimation.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Tollan::UI::MenuSystem {

ENGINE_REGISTER_COMPONENT(Menu)

void Menu::Setup(MenuManager& menuManager) {
    _menuManager = &menuManager;
    if (!fadeGroup.Get()) fadeGroup = GetGameObject().GetComponent<Engine::UI::CanvasGroup>();
    if (!fadeGroup.Get())
        Engine::Log::Error(
            "Menu \"{}\" on \"{}\": no CanvasGroup is set or on the object; its alpha is left alone",
            menuName, GetGameObject().Path());
    _menuAnimation = GetGameObject().GetComponent<MenuAnimation>();
    if (deactivateAtStart) SetActive(false, true);
    if (resetPosAtStart)
        if (auto* rect = GetGameObject().GetRectTransform()) rect->SetAnchoredPosition({0.0f, 0.0f});
}

MenuManager* Menu::Manager() const {
    return _menuManager.Get();
}

void Menu::SetActive(bool active, bool force) {
    MenuAnimation* animation = _menuAnimation.Get();
    if (force) {
        // A running sequence goes the way the menu last went (every unforced change sets it first).
        const bool runningOpen = _isOpen;
        SetIsOpen(active);
        // Left running it would keep moving (or fading) the menu after the forced change, or hide it when
        // it completes. One that runs against the change (a closing sequence under a forced open) is
        // stopped where it is; any other is completed, so that a forced close over an opening sequence
        // leaves the items where an open ends and the next open does not start part-way.
        if (animation) {
            Engine::Tween::Sequence running = animation->CurrentSequence();
            if (running.IsActive() && active && !runningOpen)
                animation->Stop();
            else if (running.IsActive())
                running.Kill(true);
        }
    } else {
        if (active == _isOpen) return;
        SetIsOpen(active);
        if (animation && animation->HasAnimation(active)) {
            Engine::Ref<Menu> self(this);
            if (active) {
                GetGameObject().SetActive(true);
                animation->Open().OnComplete([self] {
                    if (Menu* menu = self.Get()) menu->SetAlpha(1.0f);
                });
                if (setAsLastChild) GetGameObject().SetAsLastSibling();
            } else {
                animation->Close().OnComplete([self] {
                    Menu* menu = self.Get();
                    if (menu && !menu->IsOpen()) menu->GetGameObject().SetActive(false);
                });
            }
            return;
        }
    }
    GetGameObject().SetActive(active);
    if (active) ShowOnTop();
}

void Menu::ShowOnTop() {
    SetAlpha(1.0f);
    if (setAsLastChild) GetGameObject().SetAsLastSibling();
}

void Menu::SetAlpha(float alpha) {
    if (auto* group = fadeGroup.Get()) group->SetAlpha(alpha);
}

std::vector<std::string> Menu::Validate() const {
    std::vector<std::string> errors;
    if (menuName.empty()) errors.push_back("menuName is empty; the menu can never be found by name");
    if (!fadeGroup.Get() && !GetGameObject().GetComponent<Engine::UI::CanvasGroup>())
        errors.push_back("no CanvasGroup: set fadeGroup or add a CanvasGroup to the menu's object");
    return errors;
}

} // namespace Tollan::UI::MenuSystem
