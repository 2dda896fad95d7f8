/*
 * Declares a text display bound to one wallet, with a type that selects the balance or the
 * per-game amount. The type and wallet are read when the component is enabled, so a change to
 * either takes full effect after a disable and enable.
 */
#pragma once
#include "Engine/Core/GameObject.h"
#include "Tollan/Modules/Shared/BaseDisplay.h"
#include "Tollan/Modules/WalletSystem/Wallet.h"

namespace Tollan::Modules::WalletSystem {

// Shows a wallet's balance or per-game amount, following its changes while enabled; can punch its icon
// on every add or remove.
class WalletDisplay : public Shared::BaseDisplay {
    ENGINE_OBJECT(WalletDisplay)
public:
    enum class WalletDisplayType : std::int32_t { MainValue = 0, CurrentGameValue = 1 };

    WalletDisplayType type = WalletDisplayType::MainValue;
    Engine::Ref<Wallet> wallet;
    // Optional: Start sets the wallet's sprite on it and skips an empty reference.
    Engine::Ref<Engine::UI::Image> walletImage;
    bool animateWhenUpdated = false;
    // Used only while animateWhenUpdated is on; its local scale is set to 1 before each punch.
    Engine::Ref<Engine::GameObject> iconToAnimate;

    static void DeclareFields(Engine::FieldList<WalletDisplay>& f) {
        f.Base<Shared::BaseDisplay>()("type", &WalletDisplay::type)("wallet", &WalletDisplay::wallet)(
            "walletImage", &WalletDisplay::walletImage)(
            "animateWhenUpdated", &WalletDisplay::animateWhenUpdated)("iconToAnimate",
                                                                      &WalletDisplay::iconToAnimate);
    }

    std::string GetDisplayName() const override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::vector<std::string> Validate() const override;

private:
    void OnModified(const Wallet::WalletModifyData& data);
};

} // namespace Tollan::Modules::WalletSystem

// The names stand in the order of the enum values, 0 and then 1.
ENGINE_ENUM_NAMES(Tollan::Modules::WalletSystem::WalletDisplay::WalletDisplayType, "MainValue",
                  "CurrentGameValue")
