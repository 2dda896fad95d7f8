/*
 * Writes a wallet's amount as text and keeps it current through the wallet's modified events.
 * OnEnable subscribes to the event that fits the display type and writes the present value;
 * OnModified then takes new values from the event data and may punch the icon. OnDisable ends the
 * subscription.
 */
#include "Tollan/Modules/WalletSystem/WalletDisplay.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"
#include "Engine/Tween/Tween.h"

namespace Tollan::Modules::WalletSystem {

ENGINE_REGISTER_COMPONENT(WalletDisplay)

std::string WalletDisplay::GetDisplayName() const {
    return "Wallet Display => " + (wallet ? wallet->WalletName() : std::string("(none)"));
}

void WalletDisplay::Start() {
    if (auto* image = walletImage.Get(); image && wallet) image->SetSprite(wallet->WalletSprite());
}

void WalletDisplay::OnEnable() {
    Wallet* w = wallet.Get();
    if (!w) {
        Engine::Log::Error("WalletDisplay on \"{}\": wallet is not set", GetGameObject().Path());
        return;
    }
    if (type == WalletDisplayType::MainValue) {
        w->OnWalletModified.Subscribe(this, &WalletDisplay::OnModified);
        // Written at once, since changes made while the display was disabled were not received.
        UpdateText(std::to_string(w->CurrentAmount()));
    } else {
        w->OnCurrentGameAmountModified.Subscribe(this, &WalletDisplay::OnModified);
        UpdateText(std::to_string(w->CurrentGameAmount()));
    }
}

void WalletDisplay::OnDisable() {
    if (Wallet* w = wallet.Get()) {
        // Both events are released whatever the type is now, so a type changed while enabled
        // leaves no subscription behind.
        w->OnWalletModified.Unsubscribe(this, &WalletDisplay::OnModified);
        w->OnCurrentGameAmountModified.Unsubscribe(this, &WalletDisplay::OnModified);
    }
}

void WalletDisplay::OnModified(const Wallet::WalletModifyData& data) {
    UpdateText(std::to_string(data.CurrentAmount));
    // A reset updates the text but does not punch the icon.
    if (!animateWhenUpdated || data.Operation == Shared::ModifyOperation::Reset) return;
    Engine::GameObject* icon = iconToAnimate.Get();
    if (!icon) return;
    // A punch that is cut short restarts from the rest scale, so quick collections never grow the icon.
    Engine::Transform& t = icon->GetTransform();
    // Tweens are stopped before the scale is set, or a running one could overwrite it.
    Engine::Tween::KillAll(t, false);
    t.SetLocalScale({1, 1, 1});
    Engine::Tween::PunchScale(t, {0.1f, 0.1f, 0.1f}, 0.2f, 10, 1.0f);
}

std::vector<std::string> WalletDisplay::Validate() const {
    if (!wallet) return {"wallet is not set"};
    return {};
}

} // namespace Tollan::Modules::WalletSystem
