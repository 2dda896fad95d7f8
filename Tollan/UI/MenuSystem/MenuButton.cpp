#include "Tollan/UI/MenuSystem/MenuButton.h"

#include "Tollan/UI/MenuSystem/Menu.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Tollan::UI::MenuSystem {

ENGINE_REGISTER_COMPONENT(MenuButton)

namespace {
const char* TypeName(MenuButtonType type) {
    switch (type) {
    case MenuButtonType::None:
        return "None";
    case MenuButtonType::Custom:
        return "Custom";
    case MenuButtonType::CloseMe:
        return "CloseMe";
    }
    return "?";
}
} // namespace

std::string MenuButton::GetButtonName() const {
    if (menuButtonType != MenuButtonType::Custom)
        return std::string("Menu Button - ") + TypeName(menuButtonType);
    std::string name = "Button";
    if (!toOpen.empty() && !toOpen.front().empty()) name += " - Open => " + toOpen.front();
    if (!toClose.empty() && !toClose.front().empty()) name += " - Close => " + toClose.front();
    return name;
}

void MenuButton::Click() {
    SimpleButton::Click();
    switch (menuButtonType) {
    case MenuButtonType::None:
        break;
    case MenuButtonType::CloseMe:
        if (Menu* menu = GetGameObject().GetComponentInParent<Menu>())
            menu->SetActive(false, false);
        else
            Engine::Log::Error(
                "MenuButton on \"{}\": CloseMe found no Menu on the button or above it; nothing was "
                "closed",
                GetGameObject().Path());
        break;
    case MenuButtonType::Custom: {
        MenuManager* manager = MenuManager::TryGetInstance();
        if (!manager) {
            Engine::Log::Error("{} on \"{}\": the scene has no MenuManager; nothing was opened or closed",
                               GetButtonName(), GetGameObject().Path());
            break;
        }
        // Copies: opening a menu may run code that edits these lists.
        std::vector<std::string> opens = toOpen, closes = toClose;
        for (auto& name : opens)
            if (!name.empty()) manager->TryOpen(name);
        for (auto& name : closes)
            if (!name.empty()) manager->TryClose(name);
        break;
    }
    }
}

std::vector<std::string> MenuButton::Validate() const {
    auto errors = SimpleButton::Validate();
    if (menuButtonType == MenuButtonType::CloseMe && !GetGameObject().GetComponentInParent<Menu>())
        errors.push_back("menuButtonType CloseMe needs a Menu on the button's object or above it");
    return errors;
}

} // namespace Tollan::UI::MenuSystem
