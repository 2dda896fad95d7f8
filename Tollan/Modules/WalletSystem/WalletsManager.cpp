/*
 * Runs setup, saving and resets over a group of wallets and looks them up by ID. Setup loads the
 * wallets and fills the lookup table, so TryGetWallet finds nothing before it; the other bulk
 * operations go through ForEachWallet and read the fields directly.
 */
#include "Tollan/Modules/WalletSystem/WalletsManager.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/ListChecks.h"
#include "Engine/Core/Log.h"

#include <algorithm>

namespace Tollan::Modules::WalletSystem {

ENGINE_REGISTER_COMPONENT(WalletsManager)

// A money wallet left out of the list is still saved and reset with the others: otherwise its balance
// would silently never persist.
template <typename F> void WalletsManager::ForEachWallet(F&& fn) const {
    bool moneyListed = false;
    for (auto& w : wallets)
        if (Wallet* wallet = w.Get()) {
            // Remembers whether money was among the entries, so that it is not visited a second
            // time after the loop.
            moneyListed = moneyListed || w == money;
            fn(*wallet);
        }
    if (Wallet* m = money.Get(); m && !moneyListed) fn(*m);
}

void WalletsManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<WalletsManager>::Set(this);
    _walletsDic.clear();
    bool moneyListed = false;
    for (size_t i = 0; i < wallets.size(); ++i) {
        Wallet* wallet = wallets[i].Get();
        if (!wallet) {
            Engine::Log::Error("WalletsManager: wallets[{}] is empty", i);
            continue;
        }
        moneyListed = moneyListed || wallets[i] == money;
        // A later wallet with a repeated ID is still set up, though the lookup does not return it.
        _walletsDic.try_emplace(wallet->walletID, wallet); // the first wallet with an ID wins the lookup
        wallet->Setup();
    }
    if (Wallet* m = money.Get()) {
        // Setting it up twice would load the balance again for nothing.
        if (!moneyListed) m->Setup(); // a listed money wallet is already set up
        _walletsDic.try_emplace(m->walletID, m);
    }
}

void WalletsManager::Save() {
    // Unforced, so wallets without changes are not written.
    ForEachWallet([](Wallet& w) { w.Save(false); });
}

Wallet& WalletsManager::Money() const {
    if (Wallet* m = money.Get()) return *m;
    throw Engine::MissingReferenceError("WalletsManager: the money wallet is not set");
}

bool WalletsManager::TryGetWallet(const std::string& walletID, Wallet*& wallet) const {
    auto it = _walletsDic.find(walletID);
    wallet = it == _walletsDic.end() ? nullptr : it->second.Get();
    return wallet != nullptr;
}

void WalletsManager::ResetAllWallets() {
    // This changes balances in memory and marks them dirty; the store is updated by a later Save.
    ForEachWallet([](Wallet& w) { w.ResetWallet(); });
}

void WalletsManager::ResetCurrentGameAmount() {
    ForEachWallet([](Wallet& w) { w.ResetCurrentGameAmount(); });
}

std::vector<std::string> WalletsManager::Validate() const {
    std::vector<std::string> errors;
    if (!money) errors.push_back("money is not set");
    // Wallets with the same ID would also share a store key and overwrite each other's balance.
    Engine::Content::CheckEntriesAndRepeatedIds(errors, "wallets", wallets, "walletID",
                                                [](const auto& e) { return e->walletID; });
    return errors;
}

} // namespace Tollan::Modules::WalletSystem
