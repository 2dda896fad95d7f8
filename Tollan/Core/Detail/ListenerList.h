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
// A broadcast walks the live list in place, with no copy. Each step compares the next entry with a stop
// word, which is the end of the list, or 0 as soon as a listener was added or removed or died; so the
// walk leaves its loop at the next step after any of these, and the version (bumped by every add or
// remove) then tells a change, which stops the broadcast with an InvalidOperationError instead of
// skipping or repeating someone, from a death. While nothing happened the storage has not moved, so the
// walk keeps the pointer it started with. Nested walks of the same list are fine as long as nobody
// changes it.
//
// The list does not own its listeners. For listeners that are engine objects it holds their life token,
// and a listener destroyed without unregistering is passed over (and dropped with a warning once no walk
// is running) instead of being called through a dangling pointer. Such a death marks the version and
// clears the stop word (see Engine::Detail::DeathWatch), so the plain walk tests no token: it is told by
// the test it makes at each step anyway, and only then walks the careful way, testing each token.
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
        _version &= ~MayHoldDead;
        Changed();
    }

    // Appends a listener that is not yet registered; a registered or null one is ignored.
    void Add(L* listener) {
        if (!listener) return;
        if (!_walking) DropDestroyed();
        if (IndexOf(listener) >= 0) return;
        std::shared_ptr<Engine::Detail::LifeToken> life = LifeOf(listener);
        if (life) {
            if (!_deathWatch.linked) {
                _deathWatch.word = &_version;
                _deathWatch.bit = MayHoldDead;
                _deathWatch.stop = &_stopAt;
                Engine::Detail::LinkDeathWatch(_deathWatch);
            }
            ++life->watchers;
            // Registered after its death (a dangling registration): the walks must look at tokens.
            if (!life->alive) _version |= MayHoldDead;
        }
        _entries.push_back(Entry{listener, life ? life.get() : &AlwaysAlive});
        _lives.push_back(std::move(life));
        Changed();
        if (_version & MayHoldDead) _stopAt = 0; // a marked list keeps a stop word of 0
    }

    // Removes a registered listener; anything else is ignored.
    void Remove(L* listener) {
        if (!listener) return;
        if (!_walking) DropDestroyed();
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
        // A broadcast from inside a listener of the same bus takes its own copy of the loop, so the common
        // outermost walk knows it is outermost at compile time and keeps no flag in a register: with
        // fewer registers held across the listener's call, the caller's own loop stays in registers too.
        if (_walking) [[unlikely]]
            return WalkNested(notify);
        WalkAs<false>(notify);
    }

private:
    template <typename F> [[gnu::noinline]] void WalkNested(F notify) { WalkAs<true>(notify); }

    template <bool Nested, typename F> void WalkAs(F notify) {
        // Expected without the mark: a list marked before the walk has a stop word of 0, so the loop
        // below is skipped and the test after it sends the walk the careful way from the first listener.
        const std::uint64_t version = _version & ~MayHoldDead;
        // The walk flag gets constants only (set, and cleared by the outermost walk), so one broadcast's
        // store is never waiting on the last one's load.
        if constexpr (!Nested) _walking = true;
        const Entry* entry = _entries.data();
        try {
            // The stop word is read again at each step, since a listener may change the list or die.
            if (Before(entry, _stopAt)) [[likely]] {
                notify(*entry->listener);
                ++entry;
                // The rest go two per turn, so a long list jumps back half as often; laid out apart, so
                // that a single listener runs straight through.
                if (__builtin_expect_with_probability(Before(entry, _stopAt), 1, 0.3)) {
                    do {
                        notify(*entry->listener);
                        if (!Before(entry + 1, _stopAt)) [[unlikely]] {
                            ++entry;
                            break;
                        }
                        notify(*entry[1].listener);
                        entry += 2;
                    } while (Before(entry, _stopAt));
                }
            }
            // Past this point the pointers are only used when nothing was added, removed or died.
            if (_version != version) [[unlikely]]
                return FinishWalk(entry, version, Nested, notify);
        } catch (...) {
            EndWalk(Nested);
            throw;
        }
        if constexpr (!Nested) _walking = false;
    }

    // The version's lowest bit says a registered listener may be dead: set by the death of a watched
    // object (in every linked list) or by a walk that passed over one; cleared once the dead are dropped,
    // when the outermost walk ends or at a change outside walks. Outside walks the stop word is 0
    // whenever it is set.
    static constexpr std::uint64_t MayHoldDead = 1;
    static constexpr std::uint64_t ChangeStep = 2;

    // Every add or remove: a new version, and a walk in progress leaves its plain loop at its next step.
    // Outside walks the stop word follows the end of the list.
    void Changed() {
        _version += ChangeStep;
        if (_walking) _stopAt = 0;
        else ResetStop();
    }

    // Listeners that are not engine objects never die under the list: they share this token.
    static constexpr Engine::Detail::LifeToken AlwaysAlive{};

    // 16 bytes, so a walk reads little; the life tokens' owners sit in `_lives`, in the same order.
    struct Entry {
        L* listener;
        const Engine::Detail::LifeToken* life; // AlwaysAlive for listeners that are not engine objects
    };

    const Entry* EntriesEnd() const { return _entries.data() + _entries.size(); }
    void ResetStop() { _stopAt = reinterpret_cast<std::uintptr_t>(EntriesEnd()); }
    static bool Before(const Entry* entry, std::uintptr_t stop) {
        return reinterpret_cast<std::uintptr_t>(entry) < stop;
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

    // The rest of a walk from `entry`: the one of a marked list, or one whose list changed or lost a
    // listener during the listener before `entry`. The same steps, testing each token, with the mark as
    // the only change allowed.
    template <typename F>
    [[gnu::noinline, gnu::cold]] void FinishWalk(const Entry* entry, std::uint64_t version, bool nested,
                                                 F notify) {
        version = CheckUnchanged(version);
        for (const Entry* end = EntriesEnd(); entry != end; ++entry) {
            if (entry->life->alive) {
                notify(*entry->listener);
            } else {
                _version |= MayHoldDead;
                version |= MayHoldDead;
            }
            if (_version != version) version = CheckUnchanged(version);
        }
        EndWalk(nested);
    }

    // The mark is fine, anything else is a change; returns the version to expect from now on.
    [[gnu::noinline, gnu::cold]] std::uint64_t CheckUnchanged(std::uint64_t version) const {
        if ((_version ^ version) & ~MayHoldDead) ThrowModified();
        return _version;
    }

    // The end of a walk off the plain path: the outermost one drops the dead.
    [[gnu::noinline, gnu::cold]] void EndWalk(bool nested) {
        if (nested) return;
        _walking = false;
        DropDestroyed();
        ResetStop(); // after a change that raised, or with no dead to drop
    }

    // Only outside walks: drops dead listeners (with a warning) and clears the mark.
    [[gnu::noinline]] void DropDestroyed() {
        if (!(_version & MayHoldDead)) return;
        _version &= ~MayHoldDead;
        ResetStop(); // the death may have been another list's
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
    std::uint64_t _version = 0;
    // Where the plain walk stops: the end of the list; 0 once the list changed during a walk, or a
    // listener died, until the walks are over and the dead are dropped.
    std::uintptr_t _stopAt = 0;
    bool _walking = false;
    Engine::Detail::DeathWatch _deathWatch;
};

} // namespace Tollan::Core::Detail
