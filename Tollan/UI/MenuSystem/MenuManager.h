#pragma once
#include "Tollan/UI/MenuSystem/Menu.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <map>
#include <string>
#include <vector>

namespace Tollan::UI::MenuSystem {

// The scene's menus by name. At creation it sets up every Menu on its object and below (inactive ones
// included, in hierarchy order), closes them at once (all but toOpenAtStart) and opens toOpenAtStart.
// Menus made later are never registered. Unknown names are ignored without a log.
class MenuManager : public Engine::Component {
    ENGINE_OBJECT(MenuManager)
public:
    // Group "Settings".
    bool closeAllAtStart = true;
    Engine::Ref<Menu> toOpenAtStart;

    static void DeclareFields(Engine::FieldList<MenuManager>& f) {
        f("closeAllAtStart", &MenuManager::closeAllAtStart)("toOpenAtStart", &MenuManager::toOpenAtStart);
    }

    // The manager set up last; an error naming it when the scene has none (or it is gone).
    static MenuManager& Instance();
    static MenuManager* TryGetInstance() { return s_instance.Get(); }

    void Awake() override;
    std::vector<std::string> Validate() const override;

    // The first menu set up under that name.
    bool TryGetMenu(const std::string& menuName, Menu*& menu) const;
    void TryOpen(const std::string& menuName);
    void TryClose(const std::string& menuName);
    void Close(Menu& menu) { menu.SetActive(false, false); }

    const std::vector<Engine::Ref<Menu>>& Menus() const { return _menus; }

private:
    static inline Engine::Ref<MenuManager> s_instance;
    std::vector<Engine::Ref<Menu>> _menus;
    std::map<std::string, Engine::Ref<Menu>, std::less<>> _menusDic;
};

} // namespace Tollan::UI::MenuSystem
