#pragma once
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Component;

// Runs every started routine once per frame after the per-frame steps, resuming those whose wait is over.
class RoutineScheduler {
public:
    RoutineScheduler() { _entries.reserve(128); } // room for the routines of a chase, taken at start
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    void StopEverything();

    void Tick(std::uint64_t frame, double scaledTime, double realTime);
    int ActiveCount() const;
    bool IsRunning(RoutineHandle handle) const;

    // The routine being resumed right now (awaitables record their wait in it).
    static RoutineScheduler* Current();

private:
    struct Entry {
        std::uint64_t id;
        Routine::Handle handle;
        const Component* owner;
        std::shared_ptr<Detail::LifeToken> ownerLife;
        bool running = false;
        bool cancelled = false;
        bool done = false;
    };
    void Resume(size_t index);
    bool Ready(const Entry& e, std::uint64_t frame, double scaledTime, double realTime) const;
    Entry* FindEntry(std::uint64_t id);
    const Entry* FindEntry(std::uint64_t id) const;
    void Finish(Entry& e);
    void Compact();

    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
    std::uint64_t _frame = 0;
    int _depth = 0;
    friend class Routine;
};

} // namespace Engine
