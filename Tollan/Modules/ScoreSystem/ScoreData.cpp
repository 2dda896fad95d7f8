/*
 * Tracks a current score and the best one reached, and persists only the best. Add, Remove and
 * SetScore all go through Modify, which limits the value, announces it and then raises the best if
 * it was beaten. The resets bypass Modify, and Save writes only when forced or after a change.
 */
#include "Tollan/Modules/ScoreSystem/ScoreData.h"
#include "Tollan/Modules/Shared/StoreKey.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Storage/SaveStore.h"

#include <algorithm>
#include <limits>

namespace Tollan::Modules::ScoreSystem {

using Engine::Storage::SaveStore;
using Shared::ModifyOperation;

ENGINE_REGISTER_ASSET(ScoreData)

const char* ToString(ScoreType type) {
    switch (type) {
    case ScoreType::CurrentScore:
        return "CurrentScore";
    case ScoreType::BestScore:
        return "BestScore";
    }
    return "Unknown";
}

void ScoreData::Setup() {
    // Without a stored best, startAmount becomes the best to beat.
    SetBestScore(SaveStore::LoadInt(StoreKey(), startAmount));
    SetCurrentScore(startAmount);
    // Loading is not a change, so a Save straight after Setup writes nothing unless forced.
    _hasChanged = false;
}

void ScoreData::Save(bool force) {
    if (!force && !_hasChanged) return;
    SaveStore::SaveInt(Modules::StoreKey(BestScoreKeyPrefix, scoreID), _bestScore);
    _hasChanged = false;
}

void ScoreData::Add(std::int32_t amount) {
    // Widened before adding, because the sum of two 32-bit values may not fit in 32 bits.
    Modify(static_cast<std::int64_t>(_currentScore) + amount, amount, ModifyOperation::Add);
}

void ScoreData::Remove(std::int32_t amount) {
    Modify(static_cast<std::int64_t>(_currentScore) - amount, amount, ModifyOperation::Remove);
}

void ScoreData::SetScore(std::int32_t newScore) {
    Modify(newScore, 0, ModifyOperation::Reset);
}

// The sum is taken in 64 bits and saturated, so a huge add cannot wrap a score into the negatives.
void ScoreData::Modify(std::int64_t newValue, std::int32_t modifiedAmount, ModifyOperation operation) {
    // With 3 points, removing 5 gives 0, while the event still reports 5 as the amount.
    if (!allowBelow0 && newValue < 0) newValue = 0;
    newValue = std::clamp<std::int64_t>(newValue, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max());
    SetCurrentScore(static_cast<std::int32_t>(newValue));
    // Sent before the best is updated, so a listener can compare the new score with the old best.
    OnScoreModified.Invoke(ScoreModifyData{_currentScore, _bestScore, modifiedAmount, operation});
    // Equalling the best does not count: 10 against a best of 10 clears the flag.
    if (_currentScore > _bestScore) {
        _hasBestScore = true;
        SetBestScore(_currentScore);
    } else {
        _hasBestScore = false;
    }
    _hasChanged = true;
}

void ScoreData::ResetScore() {
    // Leaves the best score and its flag alone.
    SetCurrentScore(startAmount);
    OnScoreModified.Invoke(ScoreModifyData{_currentScore, _bestScore, 0, ModifyOperation::Reset});
    _hasChanged = true;
}

void ScoreData::ResetBestScore() {
    _hasBestScore = false;
    SetBestScore(startAmount);
    _hasChanged = true;
}

void ScoreData::ResetCompletely() {
    // The best goes first, so the event raised by ResetScore already carries the reset best.
    ResetBestScore();
    ResetScore();
}

void ScoreData::SetCurrentScore(std::int32_t value) {
    // An unchanged value raises no event.
    if (_currentScore == value) return;
    _currentScore = value;
    OnScoreChanged.Invoke(value);
}

void ScoreData::SetBestScore(std::int32_t value) {
    if (_bestScore == value) return;
    _bestScore = value;
    OnBestScoreChanged.Invoke(value);
}

} // namespace Tollan::Modules::ScoreSystem
