#pragma once
#include "Engine/Content/Asset.h"
#include "Engine/Core/Event.h"

#include <string>

namespace Tollan::Modules::AchievementSystem {

class AchievementManager;

// A one-time goal. Once achieved it stays achieved: stored under "AchievementsKey" + achievementName.
// Only subclasses are made (JumpAchievement).
class Achievement : public Engine::Asset {
public:
    static constexpr const char* AchievementsKey = "AchievementsKey";

    std::string achievementName = "Name";
    std::string description = "Description";

    Engine::Event<> OnAchieved;

    static void DeclareFields(Engine::FieldList<Achievement>& f) {
        f("achievementName", &Achievement::achievementName)("description", &Achievement::description);
    }

    bool IsAchieved() const { return _isAchieved; }
    const std::string& AchievementName() const { return achievementName; }
    const std::string& Description() const { return description; }
    std::string StoreKey() const { return AchievementsKey + achievementName; }

    // Remembers the manager and loads the achieved flag.
    virtual void Setup(AchievementManager& achievementManager);
    // Marks the achievement achieved and announces it (log line, the manager's event, OnAchieved).
    virtual void Complete();
    // Stores the achieved flag once something changed; every later save stores again.
    virtual void Save();

protected:
    Achievement() = default;

    bool _hasChanged = false;
    Engine::Ref<AchievementManager> _achievementManager;

private:
    bool _isAchieved = false;
};

// Completes after `jumpCount` jumps. The count is shared by every jump achievement under "JumpCount".
class JumpAchievement : public Achievement {
    ENGINE_OBJECT(JumpAchievement)
public:
    static constexpr const char* JumpCountKey = "JumpCount";

    std::int32_t jumpCount = 20;

    static void DeclareFields(Engine::FieldList<JumpAchievement>& f) {
        f.Base<Achievement>()("jumpCount", &JumpAchievement::jumpCount);
    }

    std::int32_t JumpedCount() const { return _jumpedCount; }

    void Setup(AchievementManager& achievementManager) override;
    void Save() override;
    // Counts one jump; the jump that reaches jumpCount completes the achievement.
    void AddJump();

private:
    std::int32_t _jumpedCount = 0;
};

} // namespace Tollan::Modules::AchievementSystem
