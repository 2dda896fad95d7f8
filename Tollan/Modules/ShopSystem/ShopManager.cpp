/*
 * Sets up the listed shops and fills the ID map that TryGetShop searches, so lookups find nothing
 * until Setup has run.
 */
#include "Tollan/Modules/ShopSystem/ShopManager.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/ListChecks.h"
#include "Engine/Core/Log.h"

namespace Tollan::Modules::ShopSystem {

ENGINE_REGISTER_COMPONENT(ShopManager)

void ShopManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<ShopManager>::Set(this);
    // Cleared first, because try_emplace below would otherwise keep entries of an earlier Setup.
    _shopsDic.clear();
    for (size_t i = 0; i < allShops.size(); ++i) {
        Shop* shop = allShops[i].Get();
        if (!shop) {
            Engine::Log::Error("ShopManager: allShops[{}] is empty", i);
            continue;
        }
        shop->Setup(*this);
        // With two shops called "A" both are set up, but the second leaves the map unchanged.
        _shopsDic.try_emplace(shop->shopID, shop);
    }
}

bool ShopManager::TryGetShop(const std::string& shopID, Shop*& shop) const {
    auto it = _shopsDic.find(shopID);
    // The output is overwritten on failure too: an unknown ID gives null and false.
    shop = it == _shopsDic.end() ? nullptr : it->second.Get();
    return shop != nullptr;
}

std::vector<std::string> ShopManager::Validate() const {
    std::vector<std::string> errors;
    Engine::Content::CheckEntriesAndRepeatedIds(errors, "allShops", allShops, "shopID",
                                                [](const auto& e) { return e->shopID; });
    return errors;
}

} // namespace Tollan::Modules::ShopSystem
