#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <vector>

namespace Tollan::Gameplay {

class IObjectLevelListener {
public:
    virtual ~IObjectLevelListener() = default;
    virtual void OnLevelChanged(int newLevel) = 0;
    virtual void OnXpChanged(int newXp) = 0;
    virtual void OnLevelUp(int newLevel) = 0;
};

// A persisted level and experience for any object; the XP needed grows linearly with the level.
// Every change is written at once to the integer preferences under keys made from the object's name.
class ObjectLevel : public Engine::Component {
    ENGINE_OBJECT(ObjectLevel)
public:
    static constexpr const char* CurrentLevelKey = "CurrentLevelKey";
    static constexpr const char* CurrentXpKey = "CurrentXpKey";

    int initLevel = 1;
    bool hasMaxLevel = false;
    int maxLevel = 1;
    int initXp = 20;
    int addXpOnLevel = 1;
    static void DeclareFields(Engine::FieldList<ObjectLevel>& f) {
        f("initLevel", &ObjectLevel::initLevel)("hasMaxLevel", &ObjectLevel::hasMaxLevel)("maxLevel", &ObjectLevel::maxLevel)(
            "initXp", &ObjectLevel::initXp)("addXpOnLevel", &ObjectLevel::addXpOnLevel);
    }

    Engine::Event<int> OnLevelChanged;
    Engine::Event<int> OnXpChanged;
    Engine::Event<int> OnLevelUp;

    int MaxXp() const { return initXp + _currentLevel * addXpOnLevel; }
    int CurrentLevel() const { return _currentLevel; }
    int CurrentXp() const { return _currentXp; }

    void AddXp(int xpAmount);
    void Save();

    void Awake() override;
    std::vector<std::string> Validate() const override;

private:
    void SetCurrentLevel(int value);
    void SetCurrentXp(int value);
    std::vector<Engine::Ref<IObjectLevelListener>> _levelListeners;
    int _currentLevel = 0;
    int _currentXp = 0;
};

} // namespace Tollan::Gameplay
