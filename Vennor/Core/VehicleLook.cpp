/*
 * Puts a shop look onto a vehicle. SelectedLook finds the template through the shop's selected
 * item, and DressVehicle copies such a template under the vehicle and hides the parts it replaces.
 */
#include "Vennor/Core/VehicleLook.h"

#include "Tollan/Modules/ShopSystem/Item.h"
#include "Tollan/Modules/ShopSystem/Shop.h"
#include "Tollan/Modules/ShopSystem/ShopManager.h"

#include "Engine/Core/Log.h"

#include <vector>

namespace Vennor::Core {

Engine::GameObject* DressVehicle(Engine::GameObject& vehicle, const Engine::GameObject& look) {
    Engine::GameObject* copy = Engine::Instantiate(look, &vehicle);
    if (!copy) {
        Engine::Log::Error("{}: the look \"{}\" could not be copied onto the vehicle", vehicle.Path(), look.Name());
        return nullptr;
    }
    // The copy's root sits exactly on the vehicle's origin, so the parts keep the offsets the
    // template gives them.
    copy->GetTransform().SetLocalPosition(Engine::Vector3(0.0f));
    copy->GetTransform().SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
    std::vector<Engine::GameObject*> parts;
    for (const auto& part : copy->Children())
        parts.push_back(part.get());
    // The copy is now a child of the vehicle too, so it is left out of the name match; otherwise a
    // look named like one of its own parts would hide itself. A part "Body" hides each other
    // direct child named "Body".
    for (Engine::GameObject* part : parts)
        for (const auto& own : vehicle.Children())
            if (own.get() != copy && own->Name() == part->Name()) own->SetActive(false);
    return copy;
}

const Engine::GameObject* SelectedLook(const std::string& shopID) {
    using Tollan::Modules::ShopSystem::Shop;
    using Tollan::Modules::ShopSystem::ShopManager;
    Shop* shop = nullptr;
    if (!ShopManager::Instance().TryGetShop(shopID, shop) || !shop) {
        Engine::Log::Error("There is no shop \"{}\" to take the vehicle's look from", shopID);
        return nullptr;
    }
    const auto* item = shop->SelectedItem();
    if (!item) {
        Engine::Log::Error("The shop \"{}\" has no selected item to take the vehicle's look from", shopID);
        return nullptr;
    }
    return item->ItemObject();
}

} // namespace Vennor::Core
