#include "Tollan/Modules/ShopSystem/ShopManager.h"

#include "Engine/Core/Log.h"

namespace Tollan::Modules::ShopSystem {

ENGINE_REGISTER_COMPONENT(ShopManager)

void ShopManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<ShopManager>::Set(this);
    _shopsDic.clear();
    for (size_t i = 0; i < allShops.size(); ++i) {
        Shop* shop = allShops[i].Get();
        if (!shop) {
            Engine::Log::Error("ShopManager: allShops[{}] is empty", i);
            continue;
        }
        shop->Setup(*this);
        _shopsDic.try_emplace(shop->shopID, shop);
    }
}

bool ShopManager::TryGetShop(const std::string& shopID, Shop*& shop) const {
    auto it = _shopsDic.find(shopID);
    shop = it == _shopsDic.end() ? nullptr : it->second.Get();
    return shop != nullptr;
}

std::vector<std::string> ShopManager::Validate() const {
    std::vector<std::string> errors;
    for (size_t i = 0; i < allShops.size(); ++i) {
        if (!allShops[i]) {
            errors.push_back("allShops[" + std::to_string(i) + "] is empty");
            continue;
        }
        // The lookup keeps the first shop of an ID; a later one is set up but never found.
        for (size_t j = 0; j < i; ++j)
            if (allShops[j] && allShops[j]->shopID == allShops[i]->shopID) {
                errors.push_back("allShops[" + std::to_string(i) + "] repeats the shopID \"" +
                                 allShops[i]->shopID + "\" of allShops[" + std::to_string(j) +
                                 "]; only the first is found");
                break;
            }
    }
    return errors;
}

} // namespace Tollan::Modules::ShopSystem
