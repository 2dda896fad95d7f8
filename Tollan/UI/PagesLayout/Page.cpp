/*
 * Keeps a page's items in the order they were added and reparents them to the page, whose grid
 * arranges them.
 */
#include "Tollan/UI/PagesLayout/Page.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/UI/Layout.h"

namespace Tollan::UI::PagesLayout {

ENGINE_REGISTER_COMPONENT(Page)

void Page::AddItem(Engine::GameObject* item) {
    // A null item is recorded as well and takes a place.
    _allItems.emplace_back(item);
    if (item) item->SetParent(&GetGameObject(), true);
}

std::vector<std::string> Page::Validate() const {
    if (!GetGameObject().GetComponent<Engine::UI::GridLayoutGroup>())
        return {"a Page needs a GridLayoutGroup on its object to arrange its items"};
    return {};
}

} // namespace Tollan::UI::PagesLayout
