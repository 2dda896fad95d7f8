#pragma once
#include "Engine/Content/Asset.h"
#include "Engine/Core/Event.h"
#include "Engine/UI/Graphic.h"
#include "Tollan/Modules/Shared/ModifyOperation.h"

#include <cstdint>
#include <string>

namespace Tollan::Modules::WalletSystem {

// A currency: the balance persists under "CurrentWalletValue" + walletID; the amount collected in the
// current game lives for one game and follows every add and remove of the balance, floored at 0.
class Wallet : public Engine::Asset {
    ENGINE_OBJECT(Wallet)
public:
    static constexpr const char* WalletKeyPrefix = "CurrentWalletValue";

    struct WalletModifyData {
        std::int32_t CurrentAmount; // after the operation (the per-game amount for its own event)
        std::int32_t ModifiedAmount;
        Shared::ModifyOperation Operation;
    };

    std::string walletID = "WalletID";
    std::string walletName = "Wallet Name";
    std::string walletDescription = "Wallet Description";
    Engine::Ref<Engine::UI::Sprite> walletSprite;
    std::int32_t startAmount = 10;
    bool hasMax = false;
    std::int32_t max = 10;

    static void DeclareFields(Engine::FieldList<Wallet>& f) {
        f("walletID", &Wallet::walletID)("walletName", &Wallet::walletName)(
            "walletDescription", &Wallet::walletDescription)("walletSprite", &Wallet::walletSprite)(
            "startAmount", &Wallet::startAmount)("hasMax", &Wallet::hasMax)("max", &Wallet::max);
    }

    Engine::Event<std::int32_t> OnCurrentAmountChanged;
    Engine::Event<std::int32_t> OnCurrentGameAmountChanged;
    Engine::Event<const WalletModifyData&> OnWalletModified;
    Engine::Event<const WalletModifyData&> OnCurrentGameAmountModified;

    const std::string& WalletID() const { return walletID; }
    const std::string& WalletName() const { return walletName; }
    const std::string& WalletDescription() const { return walletDescription; }
    Engine::UI::Sprite* WalletSprite() const { return walletSprite.Get(); }
    std::int32_t CurrentAmount() const { return _currentAmount; }
    std::int32_t CurrentGameAmount() const { return _currentGameAmount; }
    bool HasChanged() const { return _hasChanged; }
    std::string StoreKey() const { return WalletKeyPrefix + walletID; }

    // Loads the balance and clears the per-game amount; raises no modification event.
    void Setup();
    // Stores the balance when forced or dirty.
    void Save(bool force);

    void Add(std::int32_t amount);
    // False, changing nothing, when the balance is below `amount` and `force` is off.
    bool TryRemove(std::int32_t amount, bool force);
    bool Has(std::int32_t amount) const { return _currentAmount >= amount; }
    void ResetCurrentGameAmount();
    void ResetWallet();

    std::vector<std::string> Validate() const override;

private:
    std::int32_t Bound(std::int64_t value) const;
    void SetCurrentAmount(std::int64_t value);
    void SetCurrentGameAmount(std::int64_t value);

    bool _hasChanged = false;
    std::int32_t _currentAmount = 0;
    std::int32_t _currentGameAmount = 0;
};

} // namespace Tollan::Modules::WalletSystem
