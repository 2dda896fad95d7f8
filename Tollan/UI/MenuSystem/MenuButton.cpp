/*
 * Opens and closes menus when a button is pressed. A close-me button acts directly on the nearest
 * menu at or above it, while a custom button sends its two lists of names to the scene's menu
 * manager. Validation looks the same names up ahead of time, so a misspelt one is reported before
 * anyone clicks.
 */
#include "Tollan/UI/MenuSystem/MenuButton.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/UI/MenuSystem/Menu.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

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
    // Reached only by a value outside the enum, for example one cast from a number.
    return "?";
}
} // namespace

// Only the first entry of each list is shown. Opening "Shop" and "Help" and closing "Game" gives
// "Button - Open => Shop - Close => Game".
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
        // An unforced close: the menu plays its closing animation if it has one, and a menu
        // already closed is left as it is.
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
        // All opens are requested before the closes, so a name in both lists gets its close
        // request last. Empty names are skipped.
        for (auto& name : opens)
            if (!name.empty()) manager->TryOpen(name);
        for (auto& name : closes)
            if (!name.empty()) manager->TryClose(name);
        break;
    }
    }
}

// Checks the menu above for CloseMe and the listed names for Custom, on top of the base class
// checks.
std::vector<std::string> MenuButton::Validate() const {
    auto errors = SimpleButton::Validate();
    if (menuButtonType == MenuButtonType::CloseMe && !GetGameObject().GetComponentInParent<Menu>())
        errors.push_back("menuButtonType CloseMe needs a Menu on the button's object or above it");
    // Names are looked up in the scene's menu manager when clicked; one it does not have does nothing.
    const Engine::Scene* scene = GetGameObject().GetScene();
    // The template scene is skipped because an object there is checked against the menus of the
    // scene it is copied into.
    if (menuButtonType != MenuButtonType::Custom || !scene || scene == &Engine::World::Current().TemplateScene())
        return errors;
    const MenuManager* manager = nullptr;
    // Each manager found overwrites the one before, so the last one is used, the same choice
    // GameStateUI makes in its validation.
    for (Engine::GameObject* root : scene->GetRootGameObjects())
        for (const MenuManager* m : root->GetComponentsInChildren<MenuManager>(true)) manager = m;
    // Without a manager there is nothing to compare the names with, so no name is reported.
    if (!manager) return errors;
    // Shared by both lists; the field name and index go into the message, such as "toClose[0]
    // names the menu".
    auto check = [&](const char* field, const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i) {
            // Click skips empty names too, so they are not errors.
            if (names[i].empty()) continue;
            bool found = false;
            for (const Menu* menu : manager->GetGameObject().GetComponentsInChildren<Menu>(true))
                if (menu->menuName == names[i]) found = true;
            if (!found)
                errors.push_back(std::string(field) + "[" + std::to_string(i) + "] names the menu \"" + names[i] +
                                 "\", which the MenuManager on " + manager->GetGameObject().Path() + " does not have");
        }
    };
    check("toOpen", toOpen);
    check("toClose", toClose);
    return errors;
}

} // namespace Tollan::UI::MenuSystem
