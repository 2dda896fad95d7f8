#pragma once
#include "Engine/Content/Asset.h"
#include "Engine/Core/GameObject.h"
#include "Engine/UI/Graphic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tollan::Modules::ShopSystem {

// Something a shop sells. An item is open when it is free or was bought; a purchase is stored at once
// under "ItemOpen" + the asset's own name (not itemName), so two item assets of one name share the flag.
class Item : public Engine::Asset {
    ENGINE_OBJECT(Item)
public:
    static constexpr const char* ItemOpenKeyPrefix = "ItemOpen";

    std::string itemName = "Name";
    std::string itemDescription = "Description";
    Engine::Ref<Engine::UI::Sprite> itemSprite;
    // The object that stands for the item in the world; game code reads it, the shop does not.
    Engine::Ref<Engine::GameObject> itemObject;
    std::string walletName = "Money";
    std::int32_t cost = 20;
    bool isFree = false;

    static void DeclareFields(Engine::FieldList<Item>& f) {
        f("itemName", &Item::itemName)("itemDescription", &Item::itemDescription)(
            "itemSprite", &Item::itemSprite)("itemObject", &Item::itemObject)(
            "walletName", &Item::walletName)("cost", &Item::cost)("isFree", &Item::isFree);
    }

    const std::string& ItemName() const { return itemName; }
    const std::string& ItemDescription() const { return itemDescription; }
    Engine::UI::Sprite* ItemSprite() const { return itemSprite.Get(); }
    Engine::GameObject* ItemObject() const { return itemObject.Get(); }
    const std::string& WalletName() const { return walletName; }
    std::int32_t Cost() const { return cost; }
    bool IsFree() const { return isFree; }
    bool IsOpen() const { return isFree || _isOpen; }
    std::string StoreKey() const { return ItemOpenKeyPrefix + Name(); }

    // Loads the open flag (default: isFree).
    virtual void Setup();
    // Marks the item bought and stores it; false when it already was. Takes no money: paying is the shop's.
    virtual bool TryBuy();

    std::vector<std::string> Validate() const override;

protected:
    void SetIsOpen(bool value) { _isOpen = value; }

private:
    bool _isOpen = false;
};

} // namespace Tollan::Modules::ShopSystem
