/*
 * Keeps a saved balance and an amount for the current game, and reports both through events.
 * Changes pass through the two setters, which bound the value and raise a changed event only if it
 * differs; Add, TryRemove and the resets then raise a modified event even if it does not. Setup
 * loads the balance, and Save writes it back when it is dirty or forced.
 */
#include "Tollan/Modules/WalletSystem/Wallet.h"
#include "Tollan/Modules/Shared/StoreKey.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Storage/SaveStore.h"

#include <algorithm>
#include <limits>

namespace Tollan::Modules::WalletSystem {

using Engine::Storage::SaveStore;
using Shared::ModifyOperation;

ENGINE_REGISTER_ASSET(Wallet)

void Wallet::Setup() {
    SetCurrentAmount(SaveStore::LoadInt(StoreKey(), startAmount));
    SetCurrentGameAmount(0);
    _hasChanged = false;
}

void Wallet::Save(bool force) {
    if (!force && !_hasChanged) return;
    SaveStore::SaveInt(Modules::StoreKey(WalletKeyPrefix, walletID), _currentAmount);
    _hasChanged = false;
}

void Wallet::Add(std::int32_t amount) {
    // The sum is made in 64 bits so that it cannot overflow before Bound limits it.
    SetCurrentAmount(std::max<std::int64_t>(0, static_cast<std::int64_t>(_currentAmount) + amount));
    // The event carries the requested amount, not the applied one: with a maximum of 10, adding 5
    // to 8 reports a balance of 10 and a modified amount of 5.
    OnWalletModified.Invoke(WalletModifyData{_currentAmount, amount, ModifyOperation::Add});
    _hasChanged = true;
    SetCurrentGameAmount(std::max<std::int64_t>(0, static_cast<std::int64_t>(_currentGameAmount) + amount));
    OnCurrentGameAmountModified.Invoke(WalletModifyData{_currentGameAmount, amount, ModifyOperation::Add});
}

bool Wallet::TryRemove(std::int32_t amount, bool force) {
    if (_currentAmount < amount && !force) return false;
    // Only a forced removal can reach the floor: taking 5 from 3 leaves 0 and still reports 5.
    SetCurrentAmount(std::max<std::int64_t>(0, static_cast<std::int64_t>(_currentAmount) - amount));
    OnWalletModified.Invoke(WalletModifyData{_currentAmount, amount, ModifyOperation::Remove});
    _hasChanged = true;
    SetCurrentGameAmount(std::max<std::int64_t>(0, static_cast<std::int64_t>(_currentGameAmount) - amount));
    OnCurrentGameAmountModified.Invoke(WalletModifyData{_currentGameAmount, amount, ModifyOperation::Remove});
    return true;
}

void Wallet::ResetCurrentGameAmount() {
    SetCurrentGameAmount(0);
    OnCurrentGameAmountModified.Invoke(WalletModifyData{_currentGameAmount, 0, ModifyOperation::Reset});
}

void Wallet::ResetWallet() {
    SetCurrentAmount(startAmount);
    OnWalletModified.Invoke(WalletModifyData{_currentAmount, 0, ModifyOperation::Reset});
    _hasChanged = true;
    ResetCurrentGameAmount();
}

// 0..max when the wallet has a maximum; always inside 32 bits, so huge adds saturate instead of wrapping.
std::int32_t Wallet::Bound(std::int64_t value) const {
    // Without a maximum this sets no floor at 0; Add and TryRemove apply theirs before calling the
    // setter.
    if (hasMax) value = std::clamp<std::int64_t>(value, 0, max);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void Wallet::SetCurrentAmount(std::int64_t value) {
    std::int32_t bounded = Bound(value);
    if (bounded == _currentAmount) return;
    _currentAmount = bounded;
    OnCurrentAmountChanged.Invoke(bounded);
}

void Wallet::SetCurrentGameAmount(std::int64_t value) {
    std::int32_t bounded = Bound(value);
    if (bounded == _currentGameAmount) return;
    _currentGameAmount = bounded;
    OnCurrentGameAmountChanged.Invoke(bounded);
}

std::vector<std::string> Wallet::Validate() const {
    std::vector<std::string> errors;
    // The clamp in Bound needs a lower limit of 0 that is not above max.
    if (hasMax && max < 0) errors.push_back("max is negative while hasMax is on");
    return errors;
}

} // namespace Tollan::Modules::WalletSystem
