#pragma once
#include <string>
#include <vector>

namespace Vennor::Core {

// Told about the chase game's own string actions ("PlayerBoostDone").
class IThiefGameEventListener {
public:
    virtual ~IThiefGameEventListener() = default;
    virtual void OnThiefGameEvent(const std::string& action) = 0;
};

// The chase game's bus: listeners in registration order, no duplicates. Emptied at the start of each
// level, before the level's objects register.
class ThiefGameEvent {
public:
    ThiefGameEvent() = delete;

    static void Reset();
    static void AddListener(IThiefGameEventListener* listener);
    static void RemoveListener(IThiefGameEventListener* listener);
    // `useDebug` is accepted for symmetry with the framework buses; nothing is logged.
    static void Trigger(const std::string& action, bool useDebug = false);

    static bool HasListener(const IThiefGameEventListener* listener);
    static int ListenerCount();
};

} // namespace Vennor::Core
