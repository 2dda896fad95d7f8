/*
 * Keeps an item's bought flag in step with the save store: Setup loads it, TryBuy sets and stores
 * it.
 */
#include "Tollan/Modules/ShopSystem/Item.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Storage/SaveStore.h"

namespace Tollan::Modules::ShopSystem {

using Engine::Storage::SaveStore;

ENGINE_REGISTER_ASSET(Item)

void Item::Setup() {
    // Without a stored value a free item starts open and a priced one locked.
    SetIsOpen(SaveStore::LoadBool(StoreKey(), isFree));
}

bool Item::TryBuy() {
    // A repeated purchase returns here, before the store is written again.
    if (_isOpen) return false;
    SetIsOpen(true);
    SaveStore::SaveBool(StoreKey(), true);
    return true;
}

std::vector<std::string> Item::Validate() const {
    std::vector<std::string> errors;
    if (cost < 0) errors.push_back("cost is negative: buying the item would pay the player");
    if (!isFree && walletName.empty())
        errors.push_back("walletName is empty: a locked item cannot be bought");
    return errors;
}

} // namespace Tollan::Modules::ShopSystem
