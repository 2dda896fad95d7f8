#include "Tollan/UI/MenuSystem/MenuManager.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/TollanManager.h"

#include "Engine/Core/GameObject.h"

namespace Tollan::UI::MenuSystem {

ENGINE_REGISTER_COMPONENT(MenuManager)

MenuManager& MenuManager::Instance() {
    MenuManager* m = s_instance.Get();
    if (!m) throw Engine::MissingReferenceError("MenuManager: the scene has no menu manager set up");
    return *m;
}

void MenuManager::Awake() {
    s_instance = this;
    _menusDic.clear();
    _menus.clear();
    for (Menu* menu : GetGameObject().GetComponentsInChildren<Menu>(true))
        _menus.emplace_back(menu);
    Menu* openAtStart = toOpenAtStart.Get();
    for (auto& ref : _menus) {
        Menu* menu = ref.Get();
        if (!menu) continue;
        menu->Setup(*this);
        // The first menu of a name keeps it.
        _menusDic.try_emplace(menu->MenuName(), menu);
        if (closeAllAtStart && menu != openAtStart) menu->SetActive(false, true);
    }
    // Straight back into play (Next Level, Try Again): the screen shown at start stays closed.
    const bool playOn = Core::TollanManager::HasInstance() && Core::TollanManager::Instance().PlayOnNextLoad();
    if (openAtStart && !playOn) openAtStart->SetActive(true, true);
}

std::vector<std::string> MenuManager::Validate() const {
    std::vector<std::string> errors;
    // The first menu of a name keeps it; a later one can never be opened or closed by name.
    std::map<std::string, const Menu*, std::less<>> first;
    for (const Menu* menu : GetGameObject().GetComponentsInChildren<Menu>(true)) {
        if (menu->menuName.empty()) continue; // the menu reports that itself
        auto [it, added] = first.try_emplace(menu->menuName, menu);
        if (!added)
            errors.push_back("the menu " + menu->GetGameObject().Path() + " repeats the menuName \"" + menu->menuName +
                             "\" of " + it->second->GetGameObject().Path() + "; only the first is found by name");
    }
    return errors;
}

bool MenuManager::TryGetMenu(const std::string& menuName, Menu*& menu) const {
    auto it = _menusDic.find(menuName);
    menu = it != _menusDic.end() ? it->second.Get() : nullptr;
    return menu != nullptr;
}

void MenuManager::TryOpen(const std::string& menuName) {
    Menu* menu = nullptr;
    if (TryGetMenu(menuName, menu)) menu->SetActive(true, false);
}

void MenuManager::TryClose(const std::string& menuName) {
    Menu* menu = nullptr;
    if (TryGetMenu(menuName, menu)) menu->SetActive(false, false);
}

} // namespace Tollan::UI::MenuSystem
