#include "Tollan/Modules/AchievementSystem/Achievement.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/SaveStore.h"
#include "Tollan/Modules/AchievementSystem/AchievementManager.h"

#include <algorithm>

namespace Tollan::Modules::AchievementSystem {

using Engine::Storage::SaveStore;

ENGINE_REGISTER_ASSET(JumpAchievement)

void Achievement::Setup(AchievementManager& achievementManager) {
    _achievementManager = &achievementManager;
    _isAchieved = SaveStore::LoadBool(StoreKey(), false);
}

void Achievement::Complete() {
    _isAchieved = true;
    _hasChanged = true;
    if (AchievementManager* manager = _achievementManager.Get())
        manager->OnAchievementCompleted(*this);
    else
        Engine::Log::Error("Achievement \"{}\" was completed before an AchievementManager set it up; the "
                           "completion is not announced",
                           achievementName);
    OnAchieved.Invoke();
}

void Achievement::Save() {
    if (_hasChanged) SaveStore::SaveBool(StoreKey(), _isAchieved);
}

void JumpAchievement::Setup(AchievementManager& achievementManager) {
    Achievement::Setup(achievementManager);
    _jumpedCount = 0;
    if (!IsAchieved()) _jumpedCount = SaveStore::LoadInt(JumpCountKey, 0);
}

void JumpAchievement::AddJump() {
    if (IsAchieved()) return;
    _jumpedCount += 1;
    if (_jumpedCount >= jumpCount) Complete();
    _hasChanged = true;
}

// Every jump achievement shares "JumpCount", and one that is achieved stops counting while the others go
// on. The stored count therefore only ever grows: it keeps the most jumps any of them has seen, whatever
// their order in the manager.
void JumpAchievement::Save() {
    Achievement::Save();
    if (!_hasChanged) return;
    SaveStore::SaveInt(JumpCountKey, std::max(SaveStore::LoadInt(JumpCountKey, 0), _jumpedCount));
}

} // namespace Tollan::Modules::AchievementSystem
