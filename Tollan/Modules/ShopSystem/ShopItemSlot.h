#pragma once
#include "Tollan/Modules/ShopSystem/Item.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Selectable.h"

namespace Tollan::Modules::ShopSystem {

class Shop;
class ShopUI;

// The widgets a slot drives; every one of them is optional.
class ShopItemSlotWidgets : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Button> button;
    Engine::Ref<Engine::UI::Image> itemImage;
    Engine::Ref<Engine::UI::Text> costText;
    Engine::Ref<Engine::UI::Text> nameText;
    // Shows the price's currency: the sprite of the item's wallet.
    Engine::Ref<Engine::UI::Image> currencyImage;
    Engine::Ref<Engine::GameObject> selectedObject;
    Engine::Ref<Engine::GameObject> openObject;
    Engine::Ref<Engine::GameObject> closeObject;

    static void DeclareFields(Engine::FieldList<ShopItemSlotWidgets>& f) {
        f("button", &ShopItemSlotWidgets::button)("itemImage", &ShopItemSlotWidgets::itemImage)(
            "costText", &ShopItemSlotWidgets::costText)("selectedObject",
                                                        &ShopItemSlotWidgets::selectedObject)(
            "openObject", &ShopItemSlotWidgets::openObject)("closeObject", &ShopItemSlotWidgets::closeObject)(
            "currencyImage", &ShopItemSlotWidgets::currencyImage)("nameText", &ShopItemSlotWidgets::nameText);
    }

protected:
    // An unset button is the one on the slot's own object.
    void TakeOwnButton();
    // Cost as decimal digits, the item's name and its sprite.
    void ShowItem(const Item& item);
    // openObject while the item is open, closeObject while it is locked.
    void ShowOpenState(const Item& item);
    void ShowSelected(bool selected);
};

// One slot that ShopUI builds per item: tapping it asks the UI to select the item.
class ShopItemSlot : public ShopItemSlotWidgets {
    ENGINE_OBJECT(ShopItemSlot)
public:
    static void DeclareFields(Engine::FieldList<ShopItemSlot>& f) { f.Base<ShopItemSlotWidgets>(); }

    void Awake() override { TakeOwnButton(); }

    void Setup(Item& item, ShopUI& shopUI);
    // Refreshes the open state and shows selectedObject exactly when `selectedItem` is this slot's item.
    void UpdateSlot(const Item* selectedItem);

    Item* GetItem() const { return _item.Get(); }

private:
    Engine::Ref<Item> _item;
    int _clickToken = -1;
};

// A slot for one item placed by hand in a scene; it follows its shop's selection while enabled. Its object
// needs a button (one is added when missing).
class ShopItemSlotSolo : public ShopItemSlotWidgets {
    ENGINE_OBJECT(ShopItemSlotSolo)
public:
    Engine::Ref<Item> item;
    Engine::Ref<Shop> shop;

    static void DeclareFields(Engine::FieldList<ShopItemSlotSolo>& f) {
        f.Base<ShopItemSlotWidgets>()("item", &ShopItemSlotSolo::item)("shop", &ShopItemSlotSolo::shop);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    std::vector<std::string> Validate() const override;

private:
    void Refresh(Item& selectedItem);
    bool _subscribed = false;
};

} // namespace Tollan::Modules::ShopSystem
