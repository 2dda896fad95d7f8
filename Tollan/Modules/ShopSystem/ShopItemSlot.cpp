/*
 * Fills a slot's widgets from an item and turns taps into selection requests. Two kinds share the
 * drawing code: ShopItemSlot is given its item by ShopUI, which also pushes refreshes into it,
 * while ShopItemSlotSolo has its own item and shop and listens to the shop itself. Neither marks
 * itself selected on a tap; the marker changes when the shop's selection comes back through
 * UpdateSlot or Refresh.
 */
#include "Tollan/Modules/ShopSystem/ShopItemSlot.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/ShopSystem/Shop.h"
#include "Tollan/Modules/ShopSystem/ShopUI.h"
#include "Tollan/Modules/WalletSystem/Wallet.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Core/Log.h"

#include <string>

namespace Tollan::Modules::ShopSystem {

ENGINE_REGISTER_COMPONENT(ShopItemSlot)
ENGINE_REGISTER_COMPONENT(ShopItemSlotSolo)

void ShopItemSlotWidgets::TakeOwnButton() {
    if (!button) button = GetComponent<Engine::UI::Button>();
}

void ShopItemSlotWidgets::ShowItem(const Item& item) {
    if (auto* label = costText.Get()) label->SetText(std::to_string(item.Cost()));
    if (auto* label = nameText.Get()) label->SetText(item.ItemName());
    if (auto* image = itemImage.Get()) image->SetSprite(item.ItemSprite());
    // The wallet is looked up only when there is an image for its sprite, so a slot without one
    // does not need the WalletsManager here.
    if (auto* currency = currencyImage.Get()) {
        WalletSystem::Wallet* wallet = nullptr;
        if (WalletSystem::WalletsManager::Instance().TryGetWallet(item.WalletName(), wallet) && wallet)
            currency->SetSprite(wallet->walletSprite.Get());
        else
            Engine::Log::Error("ShopItemSlot \"{}\": item \"{}\" is paid from \"{}\", which is no wallet",
                               GetGameObject().Path(), item.Name(), item.WalletName());
    }
}

void ShopItemSlotWidgets::ShowOpenState(const Item& item) {
    if (auto* open = openObject.Get()) open->SetActive(item.IsOpen());
    if (auto* close = closeObject.Get()) close->SetActive(!item.IsOpen());
}

void ShopItemSlotWidgets::ShowSelected(bool selected) {
    if (auto* marker = selectedObject.Get()) marker->SetActive(selected);
}

void ShopItemSlot::Setup(Item& item, ShopUI& shopUI) {
    // Stored before the button check, so a slot without a button still follows UpdateSlot.
    _item = &item;
    ShowItem(item);
    ShowOpenState(item);
    // Looked up here too, so Setup does not depend on Awake having run.
    TakeOwnButton();
    auto* tap = button.Get();
    if (!tap) {
        Engine::Log::Error("ShopItemSlot \"{}\": no button; item \"{}\" cannot be tapped",
                           GetGameObject().Path(), item.Name());
        return;
    }
    // One handler per slot, however often it is set up.
    if (_clickToken >= 0) tap->OnClick().Unsubscribe(_clickToken);
    // The handler holds Refs to the UI and the item and tests both at the tap, not at setup. The
    // token is kept so that the next Setup can remove this handler.
    _clickToken =
        tap->OnClick().Subscribe([ui = Engine::Ref<ShopUI>(&shopUI), chosen = Engine::Ref<Item>(&item)] {
            if (ui && chosen) ui->TrySelectItem(*chosen);
        });
}

void ShopItemSlot::UpdateSlot(const Item* selectedItem) {
    Item* own = _item.Get();
    // Until Setup has run there is no item to draw.
    if (!own) return;
    ShowOpenState(*own);
    ShowSelected(selectedItem == own);
}

void ShopItemSlotSolo::Awake() {
    // Added before TakeOwnButton searches, so an unset button field finds it.
    if (!GetComponent<Engine::UI::Button>()) GetGameObject().AddComponent<Engine::UI::Button>();
    TakeOwnButton();
}

void ShopItemSlotSolo::OnEnable() {
    Shop* s = shop.Get();
    if (!s) {
        Engine::Log::Error("ShopItemSlotSolo \"{}\": shop is not set", GetGameObject().Path());
        return;
    }
    s->OnSelectedItemChanged.Subscribe(this, &ShopItemSlotSolo::Refresh);
    // Set only once a shop was found, so OnDisable has nothing to undo after the error above.
    _subscribed = true;
    // Selections made while this slot was disabled did not reach it, so the current one is read
    // once.
    if (Item* selected = s->SelectedItem()) Refresh(*selected);
}

void ShopItemSlotSolo::OnDisable() {
    if (!_subscribed) return;
    if (Shop* s = shop.Get()) s->OnSelectedItemChanged.Unsubscribe(this, &ShopItemSlotSolo::Refresh);
    _subscribed = false;
}

void ShopItemSlotSolo::Start() {
    Item* own = item.Get();
    if (!own) {
        Engine::Log::Error("ShopItemSlotSolo \"{}\": item is not set", GetGameObject().Path());
        return;
    }
    ShowItem(*own);
    ShowOpenState(*own);
    // The handler copies both references, so later changes to the shop or item fields do not reach
    // it. OnDisable leaves this tap handler in place and ends only the shop subscription.
    if (auto* tap = button.Get())
        tap->OnClick().Subscribe([s = shop, chosen = item] {
            if (s && chosen) s->TrySelectItem(*chosen);
        });
}

void ShopItemSlotSolo::Refresh(Item& selectedItem) {
    Item* own = item.Get();
    if (!own) return;
    ShowOpenState(*own);
    // Runs for each raised selection, so the slot that loses the selection clears its marker the
    // same way the new one gains it.
    ShowSelected(&selectedItem == own);
}

std::vector<std::string> ShopItemSlotSolo::Validate() const {
    std::vector<std::string> errors;
    if (!item) errors.push_back("item is not set");
    if (!shop) errors.push_back("shop is not set");
    return errors;
}

} // namespace Tollan::Modules::ShopSystem
