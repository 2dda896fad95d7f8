#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Tollan/Core/ISave.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/WalletSystem/Wallet.h"

#include <map>
#include <string>
#include <vector>

namespace Tollan::Modules::WalletSystem {

// Sets the wallets up at boot, saves their balances, clears the per-game amounts when a game scene or a
// game starts, and finds wallets by ID.
class WalletsManager : public Engine::Component, public Core::ISetup, public Core::ISave {
    ENGINE_OBJECT(WalletsManager)
public:
    Engine::Ref<Wallet> money;
    std::vector<Engine::Ref<Wallet>> wallets;

    static void DeclareFields(Engine::FieldList<WalletsManager>& f) {
        f("money", &WalletsManager::money)("wallets", &WalletsManager::wallets);
    }

    static WalletsManager& Instance() { return Core::ModuleInstance<WalletsManager>::Get("WalletsManager"); }

    void Setup(Core::TollanManager& tollanManager) override;
    void Save() override;

    // The money wallet; raises an error naming the field when none is set.
    Wallet& Money() const;
    const std::vector<Engine::Ref<Wallet>>& GetAllWallets() const { return wallets; }
    bool TryGetWallet(const std::string& walletID, Wallet*& wallet) const;
    void ResetAllWallets();
    void ResetCurrentGameAmount();

    std::vector<std::string> Validate() const override;

private:
    // The listed wallets, then money when it is not listed.
    template <typename F> void ForEachWallet(F&& fn) const;

    std::map<std::string, Engine::Ref<Wallet>, std::less<>> _walletsDic;
};

} // namespace Tollan::Modules::WalletSystem
