#pragma once
#include "Tollan/Modules/ShopSystem/Item.h"

#include "Engine/Content/Asset.h"
#include "Engine/Core/Event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tollan::Modules::ShopSystem {

class ShopManager;

// An ordered list of items with exactly one selected. Selecting a locked item buys it from the wallet
// the item names. The selection is stored at once under "SelectedItem" + shopID.
class Shop : public Engine::Asset {
    ENGINE_OBJECT(Shop)
public:
    static constexpr const char* SelectedItemKeyPrefix = "SelectedItem";
    static constexpr const char* NoMoneyText = "No Money";
    // Long enough to read: a shorter notice was gone before a player saw it.
    static constexpr float NoMoneySeconds = 2.5f;

    std::string shopID = "Shop ID";
    std::vector<Engine::Ref<Item>> allItems;

    static void DeclareFields(Engine::FieldList<Shop>& f) {
        f("shopID", &Shop::shopID)("allItems", &Shop::allItems);
    }

    // The selection was loaded or changed.
    Engine::Event<Item&> OnSelectedItemChanged;

    const std::string& ShopID() const { return shopID; }
    const std::vector<Engine::Ref<Item>>& AllItems() const { return allItems; }
    std::int32_t SelectedItemIndex() const { return _selectedItemIndex; }
    // The item at SelectedItemIndex; null only for a shop without items (a designer error).
    Item* SelectedItem() const;
    std::string StoreKey() const { return SelectedItemKeyPrefix + shopID; }

    // Loads the selection and the items' open flags. A stored index outside the list falls back to the
    // first item.
    void Setup(ShopManager& shopManager);
    // Selects an open item, or buys and selects a locked one. True when the selection changed. An item
    // that is not in this shop is refused before anything is paid.
    bool TrySelectItem(Item& item);
    // The first position of the item in allItems; -1 when it is not there.
    std::int32_t IndexOf(const Item& item) const;

    std::vector<std::string> Validate() const override;

private:
    void SetSelectedItemIndex(std::int32_t value) { _selectedItemIndex = value; }
    void RaiseSelectedItemChanged();

    std::int32_t _selectedItemIndex = 0;
};

} // namespace Tollan::Modules::ShopSystem
