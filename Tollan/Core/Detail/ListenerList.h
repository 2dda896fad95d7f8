#pragma once
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tollan::Core::Detail {

// The listener list behind a bus: registration order, each listener at most once, walked in place.
//
// A broadcast walks the live list in place, with no copy. One word tells how the walks stand (see
// WalkState): while a walk runs it is the end of the list, and each step compares the next entry with
// it. A listener that adds or removes one, or dies, turns the word into a mark below any entry, so the
// walk leaves its loop at the next step: a change stops the broadcast with an InvalidOperationError
// instead of skipping or repeating someone, a death sends the rest of the walk the careful way. While the
// word is the end, the storage has not moved, so the walk keeps the pointer it started with. Nested walks
// of the same list are fine as long as nobody changes it.
//
// The list does not own its listeners. For listeners that are engine objects it holds their life token,
// and a listener destroyed without unregistering is passed over (and dropped with a warning once no walk
// is running) instead of being called through a dangling pointer. Such a death is reported to the list
// (see Engine::Detail::DeathWatch), so the plain walk tests no token: only after a death does a walk go
// the careful way, testing each listener's token.
template <typename L> class ListenerList {
public:
    explicit constexpr ListenerList(const char* busName) : _busName(busName) {}
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    ~ListenerList() {
        ReleaseAll();
        Engine::Detail::UnlinkDeathWatch(_deathWatch);
    }

    void Reset() {
        ReleaseAll();
        _entries.clear();
        _lives.clear();
        if (Walking()) Changed();
        else _walk = Idle;
    }

    // Appends a listener that is not yet registered; a registered or null one is ignored.
    void Add(L* listener) {
        if (!listener) return;
        if (!Walking()) DropDestroyed();
        if (IndexOf(listener) >= 0) return;
        std::shared_ptr<Engine::Detail::LifeToken> life = LifeOf(listener);
        if (life) {
            if (!_deathWatch.linked) {
                _deathWatch.report = &ReportDeath;
                _deathWatch.owner = this;
                Engine::Detail::LinkDeathWatch(_deathWatch);
            }
            ++life->watchers;
        }
        const bool registeredDead = life && !life->alive;
        _entries.push_back(Entry{listener, life ? life.get() : &AlwaysAlive});
        _lives.push_back(std::move(life));
        Changed();
        // Registered after its death (a dangling registration): the walks must look at tokens.
        if (registeredDead) ReportDeath(this);
    }

    // Removes a registered listener; anything else is ignored.
    void Remove(L* listener) {
        if (!listener) return;
        if (!Walking()) DropDestroyed();
        const std::ptrdiff_t i = IndexOf(listener);
        if (i < 0) return;
        Release(_lives[static_cast<std::size_t>(i)]);
        _entries.erase(_entries.begin() + i);
        _lives.erase(_lives.begin() + i);
        Changed();
    }

    bool Contains(const L* listener) const { return listener && IndexOf(listener) >= 0; }

    // Registered listeners that are still alive.
    int Count() const {
        int n = 0;
        for (const Entry& e : _entries)
            if (e.life->alive) ++n;
        return n;
    }

    // Calls notify(listener) on each listener, first to last. Errors from a listener propagate and end
    // the walk; a change to the list raises InvalidOperationError before the next listener.
    template <typename F> void Walk(F notify) {
        // A walk from inside a listener of the same list, or one after a death, takes the careful way;
        // the common walk is outermost, and knows it without holding a flag across the listeners' calls.
        if (_walk != Idle) [[unlikely]]
            return WalkOffPlainPath(notify);
        const Entry* entry = _entries.data();
        _walk = reinterpret_cast<std::uintptr_t>(EntriesEnd());
        try {
            // The word is read again at each step, since a listener may change the list or die. Two
            // listeners per turn, so a long list jumps back half as often.
            if (Before(entry, _walk)) [[likely]] {
                for (;;) {
                    notify(*entry->listener);
                    ++entry;
                    if (!Before(entry, _walk)) break;
                    notify(*entry->listener);
                    ++entry;
                    if (!Before(entry, _walk)) break;
                }
                // Left early: past this point the pointers are only used after a death, not a change.
                if (reinterpret_cast<std::uintptr_t>(entry) != _walk) [[unlikely]]
                    return LeftEarly(entry, notify);
            }
        } catch (...) {
            EndWalk(/*nested=*/false);
            throw;
        }
        _walk = Idle;
    }

private:
    // How the walks stand. While a walk runs and nothing happened the word is the end of the list, which
    // is above every mark below (an empty list's end may be 0, but then no listener runs to look).
    enum WalkState : std::uintptr_t {
        Idle = 0,           // no walk runs
        IdleAfterDeath = 2, // no walk runs; a registered listener may be dead
        WalkChanged = 1,    // a walk runs, and the list changed: it raises at its next step
        WalkAfterDeath = 3, // a walk runs, and a registered listener may be dead
    };
    bool Walking() const { return _walk != Idle && _walk != IdleAfterDeath; }

    // Every add or remove: a new version, and a walk in progress leaves its plain loop at its next step.
    void Changed() {
        ++_version;
        if (Walking()) _walk = WalkChanged;
    }

    // A watched listener died (any listener, maybe not one of this list's).
    static void ReportDeath(void* owner) {
        auto& self = *static_cast<ListenerList*>(owner);
        if (self._walk == Idle) self._walk = IdleAfterDeath;
        else if (self._walk != IdleAfterDeath && self._walk != WalkChanged) self._walk = WalkAfterDeath;
    }

    // Off the plain path, testing each token: a walk nested in another of the same list (it leaves the
    // word to the outer one), or an outermost one of a list that may hold dead listeners.
    template <typename F> [[gnu::noinline, gnu::cold]] void WalkOffPlainPath(F notify) {
        const bool nested = _walk != IdleAfterDeath;
        if (!nested) _walk = WalkAfterDeath;
        try {
            FinishWalk(_entries.data(), _version, nested, notify);
        } catch (...) {
            EndWalk(nested);
            throw;
        }
    }

    // Listeners that are not engine objects never die under the list: they share this token.
    static constexpr Engine::Detail::LifeToken AlwaysAlive{};

    // 16 bytes, so a walk reads little; the life tokens' owners sit in `_lives`, in the same order.
    struct Entry {
        L* listener;
        const Engine::Detail::LifeToken* life; // AlwaysAlive for listeners that are not engine objects
    };

    const Entry* EntriesEnd() const { return _entries.data() + _entries.size(); }
    static bool Before(const Entry* entry, std::uintptr_t walk) {
        return reinterpret_cast<std::uintptr_t>(entry) < walk;
    }

    static std::shared_ptr<Engine::Detail::LifeToken> LifeOf(L* listener) {
        const auto* object = dynamic_cast<const Engine::Object*>(listener);
        return object ? object->LifeTokenPtr() : nullptr;
    }

    static void Release(const std::shared_ptr<Engine::Detail::LifeToken>& life) {
        if (life) --life->watchers;
    }
    void ReleaseAll() {
        for (const auto& life : _lives)
            Release(life);
    }

    std::ptrdiff_t IndexOf(const L* listener) const {
        for (std::size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i].listener == listener && _entries[i].life->alive)
                return static_cast<std::ptrdiff_t>(i);
        return -1;
    }

    // The outermost plain walk left its loop before the end: a change raises; after a death, the rest
    // of the walk goes the careful way.
    template <typename F> [[gnu::noinline, gnu::cold]] void LeftEarly(const Entry* entry, F notify) {
        if (_walk == WalkChanged) ThrowModified();
        FinishWalk(entry, _version, /*nested=*/false, notify);
    }

    // The rest of a walk from `entry`, testing each token: raises at the first step after a change made
    // since `version` was read.
    template <typename F>
    [[gnu::noinline, gnu::cold]] void FinishWalk(const Entry* entry, std::uint64_t version, bool nested,
                                                 F notify) {
        for (const Entry* end = EntriesEnd(); entry != end; ++entry) {
            if (entry->life->alive) notify(*entry->listener);
            if (_version != version) ThrowModified();
        }
        EndWalk(nested);
    }

    // The end of a walk off the plain path: the outermost one drops the dead.
    [[gnu::noinline, gnu::cold]] void EndWalk(bool nested) {
        if (nested) return;
        _walk = IdleAfterDeath;
        DropDestroyed();
    }

    // Only outside walks: drops dead listeners (with a warning), after a death or a walk off the plain
    // path.
    [[gnu::noinline]] void DropDestroyed() {
        if (_walk != IdleAfterDeath) return;
        _walk = Idle;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            if (!_entries[i].life->alive) {
                Release(_lives[i]);
                continue;
            }
            _entries[kept] = _entries[i];
            _lives[kept] = std::move(_lives[i]);
            ++kept;
        }
        const std::size_t dropped = _entries.size() - kept;
        if (dropped == 0) return;
        _entries.resize(kept);
        _lives.resize(kept);
        Changed();
        Engine::Log::Warning(
            "{}: {} listener(s) were destroyed while still registered and have been dropped; "
            "listeners must unregister when they are disabled",
            _busName, dropped);
    }

    [[noreturn, gnu::noinline, gnu::cold]] void ThrowModified() const {
        throw Engine::InvalidOperationError(std::string(_busName) +
                                            ": a listener was added or removed during a broadcast; the "
                                            "broadcast was stopped");
    }

    const char* _busName;
    std::vector<Entry> _entries;
    std::vector<std::shared_ptr<Engine::Detail::LifeToken>> _lives;
    std::uint64_t _version = 0; // every add or remove counts one
    std::uintptr_t _walk = Idle;
    Engine::Detail::DeathWatch _deathWatch;
};

} // namespace Tollan::Core::Detail
