/*
 * Keeps a shop's selection as an index into allItems and mirrors it in the save store. Setup
 * restores the index and has the items load their open flags; TrySelectItem moves it, on the way
 * buying a locked item through the WalletsManager and reporting a lack of money through the
 * NotificationManager. Both raise the selection event, from which displays refresh. The managers
 * are looked up only during a purchase, so selecting an open item works without them.
 */
#include "Tollan/Modules/ShopSystem/Shop.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/NotificationSystem/NotificationManager.h"
#include "Tollan/Modules/NotificationSystem/NotificationPopup.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/SaveStore.h"

namespace Tollan::Modules::ShopSystem {

using Engine::Storage::SaveStore;

ENGINE_REGISTER_ASSET(Shop)

Item* Shop::SelectedItem() const {
    // The size is cast to signed so that a negative index is compared as negative. An empty entry
    // at a valid index also gives null.
    if (_selectedItemIndex < 0 || _selectedItemIndex >= static_cast<std::int32_t>(allItems.size()))
        return nullptr;
    return allItems[_selectedItemIndex].Get();
}

// Compares addresses, so another asset with the same name or ID is not a match.
std::int32_t Shop::IndexOf(const Item& item) const {
    for (size_t i = 0; i < allItems.size(); ++i)
        if (allItems[i].Get() == &item) return static_cast<std::int32_t>(i);
    return -1;
}

void Shop::RaiseSelectedItemChanged() {
    if (!OnSelectedItemChanged.HasSubscribers()) return;
    // With no item behind the index there is nothing to pass by reference, so no event is raised.
    if (Item* selected = SelectedItem()) OnSelectedItemChanged.Invoke(*selected);
}

void Shop::Setup(ShopManager&) {
    const auto count = static_cast<std::int32_t>(allItems.size());
    std::int32_t stored = SaveStore::LoadInt(StoreKey(), 0);
    if (count == 0) {
        Engine::Log::Error("Shop \"{}\" ({}): allItems is empty; the shop has nothing to select", Name(),
                           shopID);
        // Only the index in memory becomes 0; the stored value stays as it was.
        stored = 0;
    } else if (stored < 0 || stored >= count) {
        // Items were removed since the selection was stored: the first item is what a fresh install shows.
        Engine::Log::Warning(
            "Shop \"{}\" ({}): the stored selection {} is outside its {} items; the first item "
            "is selected",
            Name(), shopID, stored, count);
        // With 3 items a stored 5 or -1 becomes 0, while a stored 2 is kept.
        stored = 0;
        SaveStore::SaveInt(StoreKey(), stored); // store the fix, so the warning is not repeated every boot
    }
    SetSelectedItemIndex(stored);
    RaiseSelectedItemChanged();
    for (size_t i = 0; i < allItems.size(); ++i) {
        if (Item* item = allItems[i].Get())
            item->Setup();
        else
            Engine::Log::Error("Shop \"{}\" ({}): allItems[{}] is empty", Name(), shopID, i);
    }
}

bool Shop::TrySelectItem(Item& item) {
    // Choosing the current item again returns here, before any event, payment or save.
    if (&item == SelectedItem()) return false;
    const std::int32_t index = IndexOf(item);
    if (index < 0) {
        // Paying first would take money for an item the shop cannot select.
        Engine::Log::Warning("Shop \"{}\" ({}): item \"{}\" is not one of its items; nothing is selected",
                             Name(), shopID, item.Name());
        return false;
    }
    if (item.IsOpen()) {
        SetSelectedItemIndex(index);
    } else {
        auto* wallets = Core::ModuleInstance<WalletSystem::WalletsManager>::TryGet();
        if (!wallets) {
            Engine::Log::Error(
                "Shop \"{}\": the WalletsManager module is not set up; item \"{}\" cannot be bought", Name(),
                item.Name());
            return false;
        }
        WalletSystem::Wallet* wallet = nullptr;
        // A wallet that cannot be found ends the attempt before any money moves.
        if (!wallets->TryGetWallet(item.WalletName(), wallet)) return false;
        // The payment comes before any change to the selection or the item, so a refusal leaves
        // both as they were.
        if (!wallet->TryRemove(item.Cost(), false)) {
            Engine::Log::Info(NoMoneyText);
            if (auto* notifications = Core::ModuleInstance<NotificationSystem::NotificationManager>::TryGet())
                notifications->Notify(NoMoneyText, NoMoneySeconds, NotificationSystem::NotificationIconType::Idle,
                                      true);
            else
                Engine::Log::Error(
                    "Shop \"{}\": the NotificationManager module is not set up; \"{}\" is not shown", Name(),
                    NoMoneyText);
            return false;
        }
        SetSelectedItemIndex(index);
        // The item was locked on entry, so Item::TryBuy does not take its already-bought exit; it
        // also stores the open flag.
        item.TryBuy();
    }
    // Raised after the purchase, so listeners that read IsOpen already see the item unlocked.
    RaiseSelectedItemChanged();
    SaveStore::SaveInt(StoreKey(), _selectedItemIndex);
    return true;
}

std::vector<std::string> Shop::Validate() const {
    std::vector<std::string> errors;
    if (allItems.empty()) errors.push_back("allItems is empty: a shop needs at least one item");
    for (size_t i = 0; i < allItems.size(); ++i)
        if (!allItems[i]) errors.push_back("allItems[" + std::to_string(i) + "] is empty");
    return errors;
}

} // namespace Tollan::Modules::ShopSystem
