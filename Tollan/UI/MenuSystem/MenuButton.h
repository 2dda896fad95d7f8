#pragma once
#include "Tollan/UI/SimpleButton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tollan::UI::MenuSystem {

enum class MenuButtonType : std::int32_t { None = 0, Custom = 1, CloseMe = 2 };

// A button that navigates between menus: Custom opens every toOpen name, then closes every toClose
// name, through MenuManager::Instance(); CloseMe closes the nearest Menu on the button or above it.
class MenuButton : public SimpleButton {
    ENGINE_OBJECT(MenuButton)
public:
    // Group "Navigation".
    MenuButtonType menuButtonType = MenuButtonType::Custom;
    std::vector<std::string> toOpen{"", ""};
    std::vector<std::string> toClose{"", ""};

    static void DeclareFields(Engine::FieldList<MenuButton>& f) {
        f.Base<SimpleButton>()("menuButtonType", &MenuButton::menuButtonType)("toOpen", &MenuButton::toOpen)(
            "toClose", &MenuButton::toClose);
    }

    // "Button - Open => Shop - Close => Start" (first entries only), or "Menu Button - CloseMe".
    std::string GetButtonName() const override;
    void Click() override;

    std::vector<std::string> Validate() const override;
};

} // namespace Tollan::UI::MenuSystem

ENGINE_ENUM_NAMES(Tollan::UI::MenuSystem::MenuButtonType, "None", "Custom", "CloseMe")
