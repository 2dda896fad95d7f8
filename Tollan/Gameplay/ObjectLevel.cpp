/*
 * Keeps a level and experience under the object's name and spends experience on level-ups. Awake
 * restores both through the setters that AddXp uses, so a restored value other than the initial 0
 * is announced and written back like a change.
 */
#include "Tollan/Gameplay/ObjectLevel.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Preferences.h"

#include <climits>

namespace Tollan::Gameplay {

using Engine::Storage::Preferences;

ENGINE_REGISTER_COMPONENT(ObjectLevel)

void ObjectLevel::Awake() {
    _levelListeners.clear();
    // Collected before the restore below, so the listeners hear the loaded level and XP.
    for (auto* l : GetGameObject().GetComponentsInChildren<IObjectLevelListener>(false)) _levelListeners.emplace_back(l);
    const std::string& name = GetGameObject().Name();
    // An object named Player uses the key CurrentLevelKeyPlayer. Objects with the same name share
    // one record, and a renamed object no longer finds its old one.
    SetCurrentLevel(Preferences::GetInt(std::string(CurrentLevelKey) + name, initLevel));
    SetCurrentXp(Preferences::GetInt(std::string(CurrentXpKey) + name, 0));
}

void ObjectLevel::SetCurrentLevel(int value) {
    if (value == _currentLevel) return;
    _currentLevel = value;
    OnLevelChanged.Invoke(value);
    for (auto& l : _levelListeners)
        if (auto* p = l.Get()) p->OnLevelChanged(value);
    Preferences::SetInt(std::string(CurrentLevelKey) + GetGameObject().Name(), value);
}

void ObjectLevel::SetCurrentXp(int value) {
    if (value == _currentXp) return;
    _currentXp = value;
    OnXpChanged.Invoke(value);
    for (auto& l : _levelListeners)
        if (auto* p = l.Get()) p->OnXpChanged(value);
    Preferences::SetInt(std::string(CurrentXpKey) + GetGameObject().Name(), value);
}

void ObjectLevel::AddXp(int xpAmount) {
    long long total = static_cast<long long>(_currentXp) + xpAmount;
    for (;;) {
        // With the default fields, level 1 needs 20 + 1 x 1 = 21. Adding 70 to 0 XP pays 21, 22
        // and 23, which leaves level 4 with 4 XP, short of the next 24.
        long long threshold = static_cast<long long>(initXp) + static_cast<long long>(_currentLevel) * addXpOnLevel;
        // A threshold that is not positive would level up without end: stop and say so.
        if (threshold <= 0) {
            Engine::Log::Warning("ObjectLevel \"{}\": the XP needed for level {} is {}; no level-up is given",
                                 GetGameObject().Name(), _currentLevel + 1, threshold);
            break;
        }
        if (total < threshold || _currentLevel == INT_MAX) break;
        // Handlers that run during the loop still read the old CurrentXp(); the remainder is
        // stored once, after the last level-up.
        SetCurrentLevel(_currentLevel + 1);
        total -= threshold;
        OnLevelUp.Invoke(_currentLevel);
    }
    // The total was kept in 64 bits, so it is brought back into int range before it is stored.
    if (total > INT_MAX) total = INT_MAX;
    if (total < INT_MIN) total = INT_MIN;
    SetCurrentXp(static_cast<int>(total));
}

// The setters have already written each change; this also writes a value they skipped, such as an
// XP still at 0.
void ObjectLevel::Save() {
    const std::string& name = GetGameObject().Name();
    Preferences::SetInt(std::string(CurrentLevelKey) + name, _currentLevel);
    Preferences::SetInt(std::string(CurrentXpKey) + name, _currentXp);
}

std::vector<std::string> ObjectLevel::Validate() const {
    if (initXp + initLevel * addXpOnLevel <= 0)
        return {"initXp + level x addXpOnLevel must be positive, or the object can never level up"};
    return {};
}

} // namespace Tollan::Gameplay
