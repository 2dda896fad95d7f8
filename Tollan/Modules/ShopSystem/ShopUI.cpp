/*
 * Builds one slot per item of a shop and keeps the slots and the selected-item panel current.
 * Awake copies the template and hands the copies to the pages; OnEnable subscribes and draws the
 * present selection, so it needs the slots to exist by then. A tap goes from the slot through
 * TrySelectItem to the shop, and its result returns through OnSelectedItemChanged, which redraws
 * the slots and the panel.
 */
#include "Tollan/Modules/ShopSystem/ShopUI.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Tollan::Modules::ShopSystem {

ENGINE_REGISTER_COMPONENT(ShopUI)

void ShopUI::Awake() {
    ShopItemSlot* slotCopyFrom = slotTemplate.Get();
    // Hidden before the checks, so the template does not show as a slot even when none are built.
    if (slotCopyFrom) slotCopyFrom->GetGameObject().SetActive(false);
    Shop* s = shop.Get();
    auto* pages = pagesLayoutGroup.Get();
    if (!s || !pages || !slotCopyFrom) {
        Engine::Log::Error("ShopUI \"{}\": {} is not set; no slots are built", GetGameObject().Path(),
                           !s       ? "shop"
                           : !pages ? "pagesLayoutGroup"
                                    : "slotTemplate");
        return;
    }
    Engine::GameObject* templateParent = slotCopyFrom->GetGameObject().Parent();
    for (auto& entry : s->AllItems()) {
        Item* item = entry.Get();
        if (!item) continue; // the shop reports its empty entries at setup
        ShopItemSlot* slot = Engine::Instantiate(*slotCopyFrom, templateParent);
        // The template was deactivated above, so each copy is activated explicitly.
        slot->GetGameObject().SetActive(true);
        pages->AddItem(&slot->GetGameObject());
        slot->Setup(*item, *this);
        _shopItemSlots.emplace_back(slot);
        // Comes after AddItem, because the page to turn to is named by the slot's object, which
        // the pages must already hold.
        if (item == s->SelectedItem()) pages->SetPageTo(&slot->GetGameObject(), true);
    }
}

void ShopUI::OnEnable() {
    Shop* s = shop.Get();
    if (!s) return;
    s->OnSelectedItemChanged.Subscribe(this, &ShopUI::OnSelectedItemChanged);
    // Remembered apart from shop, so OnDisable unsubscribes from the same shop even if the field
    // was changed meanwhile.
    _subscribedShop = s;
    Item* selected = s->SelectedItem();
    // Catches up with selections and purchases made while this UI was disabled.
    for (auto& slot : _shopItemSlots)
        if (auto* sl = slot.Get()) sl->UpdateSlot(selected);
    ShowSelected(selected);
}

void ShopUI::OnDisable() {
    if (Shop* s = _subscribedShop.Get())
        s->OnSelectedItemChanged.Unsubscribe(this, &ShopUI::OnSelectedItemChanged);
    _subscribedShop = nullptr;
}

void ShopUI::TrySelectItem(Item& item) {
    if (Shop* s = shop.Get()) s->TrySelectItem(item);
}

void ShopUI::OnSelectedItemChanged(Item& selected) {
    // The whole list is updated, since the previously selected slot must drop its marker and a
    // purchase also changes the open state.
    for (auto& slot : _shopItemSlots)
        if (auto* sl = slot.Get()) sl->UpdateSlot(&selected);
    ShowSelected(&selected);
}

void ShopUI::ShowSelected(const Item* selected) {
    if (auto* image = selectedItemImage.Get()) {
        image->SetSprite(selected ? selected->ItemSprite() : nullptr);
        // Disabled when there is no item or no sprite, and enabled again by the next selection
        // that has one.
        image->SetEnabled(selected && selected->ItemSprite());
    }
    if (auto* name = selectedItemName.Get()) name->SetText(selected ? selected->ItemName() : std::string());
    if (auto* description = selectedItemDescription.Get())
        description->SetText(selected ? selected->ItemDescription() : std::string());
}

std::vector<std::string> ShopUI::Validate() const {
    std::vector<std::string> errors;
    if (!shop) errors.push_back("shop is not set");
    if (!pagesLayoutGroup) errors.push_back("pagesLayoutGroup is not set");
    if (!slotTemplate) errors.push_back("slotTemplate is not set");
    return errors;
}

} // namespace Tollan::Modules::ShopSystem
