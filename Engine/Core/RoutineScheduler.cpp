/*
 * Runs coroutines on behalf of components. Start takes over the coroutine frame and resumes it at
 * once; Tick later asks Ready about each suspended entry and resumes those whose wait is over.
 * Awaitables write their wait into the promise, and two globals name the scheduler and owner being
 * resumed, so an awaited inner routine can start under the same component. Entries are found again
 * by id after a resume because the vector may have grown, and ended ones stay in place until
 * _depth is back at 0.
 */
#include "Engine/Core/RoutineScheduler.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

#include <algorithm>

namespace Engine {

namespace {
RoutineScheduler* g_current = nullptr;
const Component* g_resumingOwner = nullptr;
} // namespace

RoutineScheduler* RoutineScheduler::Current() { return g_current; }

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    Entry e;
    e.id = _nextId++;
    e.handle = routine.Release();
    e.owner = &owner;
    e.ownerLife = owner.LifeTokenPtr();
    _entries.push_back(std::move(e));
    std::uint64_t id = _entries.back().id;
    // Runs at once up to its first wait.
    Resume(_entries.size() - 1);
    return {id};
}

void Routine::await_suspend(Handle waiting) {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    auto& wait = waiting.promise().wait;
    if (!scheduler || !g_resumingOwner) {
        Log::Error("A routine awaited another routine outside the routine scheduler; the inner routine was dropped");
        wait.kind = RoutineWait::Kind::NextFrame;
        wait.frame = Time::FrameCount();
        return;
    }
    // The inner routine runs right here up to its first wait. Even if it ends at once, the outer
    // one stays suspended until a later frame, because its wait carries the current frame number.
    RoutineHandle child = scheduler->Start(const_cast<Component&>(*g_resumingOwner), std::move(*this));
    wait.kind = RoutineWait::Kind::Routine;
    wait.child = child.id;
    wait.frame = Time::FrameCount();
}

void RoutineScheduler::Resume(size_t index) {
    // Resumes nest when a routine starts another, so the outer scheduler and owner are saved and
    // put back afterwards.
    RoutineScheduler* previous = g_current;
    const Component* previousOwner = g_resumingOwner;
    g_current = this;
    g_resumingOwner = _entries[index].owner;
    std::uint64_t id = _entries[index].id;
    _entries[index].running = true;
    _entries[index].handle.promise().wait = RoutineWait{};
    Routine::Handle h = _entries[index].handle;
    ++_depth;
    h.resume();
    --_depth;
    g_current = previous;
    g_resumingOwner = previousOwner;

    // The entry may have moved while the routine ran (it may have started others).
    Entry* e = FindEntry(id);
    if (!e) return;
    e->running = false;
    if (h.done() || e->cancelled) {
        // final_suspend keeps the frame after the routine ends, so the stored error can be read
        // here; Finish then frees it.
        if (h.done() && h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& ex) {
                Log::Error("A routine ended with an error: {}", ex.what());
            } catch (...) {
                Log::Error("A routine ended with an unknown error");
            }
        }
        Finish(*e);
    }
    if (_depth == 0) Compact();
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.done) return;
    // Set before the frame is destroyed, so a Stop reached from a destructor inside it does not
    // destroy it twice.
    e.done = true;
    if (e.handle) e.handle.destroy();
    e.handle = {};
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) {
    for (auto& e : _entries)
        if (e.id == id) return &e;
    return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) const {
    for (auto& e : _entries)
        if (e.id == id) return &e;
    return nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* e = FindEntry(handle.id);
    if (!e || e->done) return;
    // A running coroutine must not be destroyed, so it is only marked; Resume finishes it once
    // control comes back.
    e->cancelled = true;
    if (!e->running) Finish(*e); // a routine that stops itself ends when it next suspends
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : _entries)
        if (e.owner == &owner && !e.done) {
            e.cancelled = true;
            if (!e.running) Finish(e);
        }
    if (_depth == 0) Compact();
}

void RoutineScheduler::StopEverything() {
    for (auto& e : _entries) {
        e.cancelled = true;
        if (!e.running) Finish(e);
    }
    if (_depth == 0) Compact();
}

bool RoutineScheduler::Ready(const Entry& e, std::uint64_t frame, double scaledTime, double realTime) const {
    const RoutineWait& w = e.handle.promise().wait;
    // A routine that suspends in frame 7 is ready in frame 8 at the earliest, even after
    // WaitForSeconds(0).
    if (w.frame >= frame) return false; // suspended this frame: wait at least until the next
    switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame: return true;
    // The tolerance keeps rounding from costing a frame: with until at 2.0, a time of 1.9999999995
    // counts as reached.
    case RoutineWait::Kind::ScaledTime: return scaledTime >= w.until - 1e-9;
    case RoutineWait::Kind::RealTime: return realTime >= w.until - 1e-9;
    case RoutineWait::Kind::Condition: return !w.condition || w.condition();
    case RoutineWait::Kind::Routine: {
        const Entry* child = FindEntry(w.child);
        // Ids are not reused, so a child that is not found has ended and been erased.
        return !child || child->done;
    }
    }
    return true;
}

void RoutineScheduler::Tick(std::uint64_t frame, double scaledTime, double realTime) {
    _frame = frame;
    // Keeps a nested Resume or StopAll from erasing entries while this loop goes by index.
    ++_depth;
    size_t count = _entries.size(); // routines started during the tick wait for the next one
    for (size_t i = 0; i < count; ++i) {
        Entry& e = _entries[i];
        if (e.done || e.running) continue;
        // The token is tested before the owner is touched, since the owner pointer may dangle
        // while the shared token still exists.
        if (!e.ownerLife->alive) {
            Finish(e);
            continue;
        }
        // Inactivity ends the routine for good; activating the game object again does not resume
        // it.
        if (!e.owner->GetGameObject().ActiveInHierarchy()) {
            Finish(e);
            continue;
        }
        if (!Ready(e, frame, scaledTime, realTime)) continue;
        Resume(i);
    }
    --_depth;
    Compact();
}

void RoutineScheduler::Compact() {
    std::erase_if(_entries, [](const Entry& e) { return e.done; });
}

int RoutineScheduler::ActiveCount() const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.done; }));
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* e = FindEntry(handle.id);
    return e && !e->done;
}

} // namespace Engine
