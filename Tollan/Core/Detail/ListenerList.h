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
// A broadcast walks the live list in place, with no copy; every add or remove bumps a version, and the
// walk compares it after each listener, so a change made by a listener stops the broadcast with an
// InvalidOperationError instead of skipping or repeating someone. While the version is unchanged the
// storage has not moved, so the walk keeps the pointer it started with. Nested walks of the same list are
// fine as long as nobody changes it.
//
// The list does not own its listeners. For listeners that are engine objects it holds their life token,
// and a listener destroyed without unregistering is passed over (and dropped with a warning once no walk
// is running) instead of being called through a dangling pointer. Such a death marks the version (see
// Engine::Detail::DeathWatch), so the plain walk tests no token: it is told through the version check it
// makes anyway, and only a marked list walks the careful way, testing each listener's token.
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
        _version = (_version & ~MayHoldDead) + Changed;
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
                Engine::Detail::LinkDeathWatch(_deathWatch);
            }
            ++life->watchers;
            // Registered after its death (a dangling registration): the walks must look at tokens.
            if (!life->alive) _version |= MayHoldDead;
        }
        _entries.push_back(Entry{listener, life ? life.get() : &AlwaysAlive});
        _lives.push_back(std::move(life));
        _version += Changed;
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
        _version += Changed;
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
        const std::uint64_t version = _version;
        // The walk flag gets constants only (set, and cleared by the outermost walk), so one broadcast's
        // store is never waiting on the last one's load.
        if constexpr (!Nested) _walking = true;
        const Entry* entry = _entries.data();
        try {
            // A listener died while registered: this walk tests every token.
            if (version & MayHoldDead) [[unlikely]]
                return FinishWalk(entry, EntriesEnd(), version, Nested, notify);
            // The end is read again at each step rather than kept in a register: while the version is
            // unchanged it has not moved, and the caller keeps one more of its own values in registers.
            // Laid out so that a short list runs straight through, with no jump back to a test.
            if (entry != EntriesEnd()) [[likely]] {
                do {
                    notify(*entry->listener);
                    ++entry;
                    // Past this point the pointers are only used when nothing was added, removed or died.
                    if (_version != version) [[unlikely]]
                        return FinishWalk(entry, EntriesEnd(), version, Nested, notify);
                } while (entry != EntriesEnd());
            }
        } catch (...) {
            EndWalk(Nested);
            throw;
        }
        if constexpr (!Nested) _walking = false;
    }

    // The version's lowest bit says a registered listener may be dead: set by the death of a watched
    // object (in every linked list) or by a walk that passed over one; cleared once the dead are dropped,
    // when the outermost walk ends or at a change outside walks.
    static constexpr std::uint64_t MayHoldDead = 1;
    static constexpr std::uint64_t Changed = 2;

    // Listeners that are not engine objects never die under the list: they share this token.
    static constexpr Engine::Detail::LifeToken AlwaysAlive{};

    // 16 bytes, so a walk reads little; the life tokens' owners sit in `_lives`, in the same order.
    struct Entry {
        L* listener;
        const Engine::Detail::LifeToken* life; // AlwaysAlive for listeners that are not engine objects
    };

    const Entry* EntriesEnd() const { return _entries.data() + _entries.size(); }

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

    // The rest of a walk from `entry`: the one of a marked list, or one whose version moved during the
    // listener before `entry`. The same steps, testing each token, with the mark as the only change
    // allowed.
    template <typename F>
    [[gnu::noinline, gnu::cold]] void FinishWalk(const Entry* entry, const Entry* end, std::uint64_t version,
                                                 bool nested, F notify) {
        version = CheckUnchanged(version);
        for (; entry != end; ++entry) {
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
    }

    // Only outside walks: drops dead listeners (with a warning) and clears the mark.
    [[gnu::noinline]] void DropDestroyed() {
        if (!(_version & MayHoldDead)) return;
        _version &= ~MayHoldDead;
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
        _version += Changed;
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
    bool _walking = false;
    Engine::Detail::DeathWatch _deathWatch;
};

} // namespace Tollan::Core::Detail
