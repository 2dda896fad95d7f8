#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"

#include <vector>

namespace Tollan::UI::PagesLayout {

// One page of a PagesLayoutGroup. Its object carries a GridLayoutGroup that arranges the items.
class Page : public Engine::Component {
    ENGINE_OBJECT(Page)
public:
    static void DeclareFields(Engine::FieldList<Page>&) {}

    // Every item added, in order (an item destroyed later reads empty but keeps its place).
    const std::vector<Engine::Ref<Engine::GameObject>>& AllItems() const { return _allItems; }

    // Records the item and, when it is there, moves it under the page keeping its world placement.
    void AddItem(Engine::GameObject* item);

    std::vector<std::string> Validate() const override;

private:
    std::vector<Engine::Ref<Engine::GameObject>> _allItems;
};

} // namespace Tollan::UI::PagesLayout
