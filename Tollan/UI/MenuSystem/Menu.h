#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Canvas.h"

#include <string>

namespace Tollan::UI::MenuSystem {

class MenuAnimation;
class MenuManager;

// One screen of the interface, registered by name with the scene's MenuManager. It opens and closes at
// once, or through the MenuAnimation on its object when that has items for the direction.
class Menu : public Engine::Component {
    ENGINE_OBJECT(Menu)
public:
    std::string menuName = "Menu Name";
    Engine::Ref<Engine::UI::CanvasGroup> fadeGroup;
    // Group "Settings".
    bool setAsLastChild = true;
    bool deactivateAtStart = true;
    bool resetPosAtStart = true;

    static void DeclareFields(Engine::FieldList<Menu>& f) {
        f("menuName", &Menu::menuName)("fadeGroup", &Menu::fadeGroup)("setAsLastChild",
                                                                      &Menu::setAsLastChild)(
            "deactivateAtStart", &Menu::deactivateAtStart)("resetPosAtStart", &Menu::resetPosAtStart);
    }

    const std::string& MenuName() const { return menuName; }
    bool IsOpen() const { return _isOpen; }

    // Called once by the manager at its creation.
    void Setup(MenuManager& menuManager);
    void Open(bool force) { SetActive(true, force); }
    void Close(bool force) { SetActive(false, force); }
    // force: no animation, and no test whether the menu is already in the requested state.
    void SetActive(bool active, bool force);

    MenuManager* Manager() const;
    std::vector<std::string> Validate() const override;

private:
    void SetIsOpen(bool value) { _isOpen = value; }
    void ShowOnTop();
    void SetAlpha(float alpha);

    bool _isOpen = true;
    Engine::Ref<MenuManager> _menuManager;
    Engine::Ref<MenuAnimation> _menuAnimation;
};

} // namespace Tollan::UI::MenuSystem
