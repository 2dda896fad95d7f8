#pragma once
#include "Tollan/Modules/ShopSystem/Shop.h"
#include "Tollan/Modules/ShopSystem/ShopItemSlot.h"
#include "Tollan/UI/PagesLayout/PagesLayoutGroup.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <vector>

namespace Tollan::Modules::ShopSystem {

// Shows a shop: one copy of slotTemplate per item inside a paged layout, turned at once to the page of
// the selected item. The slots, and the optional showcase of the selected item (its picture, name and
// description), follow the selection while the UI is enabled.
class ShopUI : public Engine::Component {
    ENGINE_OBJECT(ShopUI)
public:
    Engine::Ref<Shop> shop;
    Engine::Ref<Tollan::UI::PagesLayout::PagesLayoutGroup> pagesLayoutGroup;
    Engine::Ref<ShopItemSlot> slotTemplate;
    // Group "Selected item" (each optional).
    Engine::Ref<Engine::UI::Image> selectedItemImage;
    Engine::Ref<Engine::UI::Text> selectedItemName;
    Engine::Ref<Engine::UI::Text> selectedItemDescription;

    static void DeclareFields(Engine::FieldList<ShopUI>& f) {
        f("shop", &ShopUI::shop)("pagesLayoutGroup", &ShopUI::pagesLayoutGroup)(
            "slotTemplate", &ShopUI::slotTemplate)("selectedItemImage", &ShopUI::selectedItemImage)(
            "selectedItemName", &ShopUI::selectedItemName)("selectedItemDescription",
                                                           &ShopUI::selectedItemDescription);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Forwards to the shop; the result is not needed here since the slots follow the shop's event.
    void TrySelectItem(Item& item);

    const std::vector<Engine::Ref<ShopItemSlot>>& Slots() const { return _shopItemSlots; }

    std::vector<std::string> Validate() const override;

private:
    void OnSelectedItemChanged(Item& selected);
    void ShowSelected(const Item* selected);

    std::vector<Engine::Ref<ShopItemSlot>> _shopItemSlots;
    Engine::Ref<Shop> _subscribedShop;
};

} // namespace Tollan::Modules::ShopSystem
