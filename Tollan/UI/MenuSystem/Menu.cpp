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
        SetIsOpen(active);
        // A sequence still running would otherwise keep moving (or fading) the menu after the forced
        // change, or hide it when it completes.
        if (animation) animation->Stop();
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
