#pragma once
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/ShopSystem/Shop.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <map>
#include <string>
#include <vector>

namespace Tollan::Modules::ShopSystem {

// Sets every shop up at boot and finds shops by ID (the first shop of an ID wins the lookup).
class ShopManager : public Engine::Component, public Core::ISetup {
    ENGINE_OBJECT(ShopManager)
public:
    std::vector<Engine::Ref<Shop>> allShops;

    static void DeclareFields(Engine::FieldList<ShopManager>& f) { f("allShops", &ShopManager::allShops); }

    // The module set up at boot; raises an error naming it when there is none.
    static ShopManager& Instance() { return Core::ModuleInstance<ShopManager>::Get("ShopManager"); }
    static bool HasInstance() { return Core::ModuleInstance<ShopManager>::TryGet() != nullptr; }

    void Setup(Core::TollanManager& tollanManager) override;
    bool TryGetShop(const std::string& shopID, Shop*& shop) const;

    std::vector<std::string> Validate() const override;

private:
    std::map<std::string, Engine::Ref<Shop>, std::less<>> _shopsDic;
};

} // namespace Tollan::Modules::ShopSystem
