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
// A broadcast walks the live list in place, with no copy; every add or remove bumps a modification
// counter, and the walk compares it after each listener, so a change made by a listener stops the
// broadcast with an InvalidOperationError instead of skipping or repeating someone. While the counter is
// unchanged the storage has not moved, so the walk keeps the pointer it started with. Nested walks of
// the same list are fine as long as nobody changes it.
//
// The list does not own its listeners. For listeners that are engine objects it keeps their life token:
// a listener destroyed without unregistering is passed over (and dropped with a warning once no walk is
// running) instead of being called through a dangling pointer.
template <typename L> class ListenerList {
public:
    explicit constexpr ListenerList(const char* busName) : _busName(busName) {}

    void Reset() {
        _entries.clear();
        _lives.clear();
        ++_version;
    }

    // Appends a listener that is not yet registered; a registered or null one is ignored.
    void Add(L* listener) {
        if (!listener) return;
        if (!_walking) DropDestroyed();
        if (IndexOf(listener) >= 0) return;
        std::shared_ptr<Engine::Detail::LifeToken> life = LifeOf(listener);
        _entries.push_back(Entry{listener, life.get()});
        _lives.push_back(std::move(life));
        ++_version;
    }

    // Removes a registered listener; anything else is ignored.
    void Remove(L* listener) {
        if (!listener) return;
        if (!_walking) DropDestroyed();
        const std::ptrdiff_t i = IndexOf(listener);
        if (i < 0) return;
        _entries.erase(_entries.begin() + i);
        _lives.erase(_lives.begin() + i);
        ++_version;
    }

    bool Contains(const L* listener) const { return listener && IndexOf(listener) >= 0; }

    // Registered listeners that are still alive.
    int Count() const {
        int n = 0;
        for (const Entry& e : _entries)
            if (e.Alive()) ++n;
        return n;
    }

    // Calls notify(listener) on each listener, first to last. Errors from a listener propagate and end
    // the walk; a change to the list raises InvalidOperationError before the next listener.
    template <typename F> void Walk(F&& notify) {
        const std::uint64_t version = _version;
        const Entry* entry = _entries.data();
        const Entry* const end = entry + _entries.size();
        // Whether an outer walk is running is kept in the guard, not counted in the list: the flag is
        // saved and set before the first listener and put back after the last, no counter to update.
        WalkGuard guard{*this, _walking};
        _walking = true;
        for (; entry != end; ++entry) {
            if (entry->Alive()) [[likely]]
                notify(*entry->listener);
            else
                _sawDestroyed = true;
            // Past this point the pointers are only used when nothing was added or removed.
            if (_version != version) [[unlikely]]
                ThrowModified();
        }
    }

private:
    // 16 bytes, so a walk reads little; the life tokens' owners sit in `_lives`, in the same order.
    struct Entry {
        L* listener;
        const Engine::Detail::LifeToken* life; // null for listeners that are not engine objects
        bool Alive() const { return !life || life->alive; }
    };

    struct WalkGuard {
        ListenerList& list;
        bool nested; // inside another walk of the same list
        ~WalkGuard() {
            list._walking = nested;
            if (!nested && list._sawDestroyed) [[unlikely]]
                list.DropDestroyed();
        }
    };

    static std::shared_ptr<Engine::Detail::LifeToken> LifeOf(L* listener) {
        const auto* object = dynamic_cast<const Engine::Object*>(listener);
        return object ? object->LifeTokenPtr() : nullptr;
    }

    std::ptrdiff_t IndexOf(const L* listener) const {
        for (std::size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i].listener == listener && _entries[i].Alive())
                return static_cast<std::ptrdiff_t>(i);
        return -1;
    }

    [[gnu::noinline]] void DropDestroyed() {
        _sawDestroyed = false;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            if (!_entries[i].Alive()) continue;
            _entries[kept] = _entries[i];
            _lives[kept] = std::move(_lives[i]);
            ++kept;
        }
        const std::size_t dropped = _entries.size() - kept;
        if (dropped == 0) return;
        _entries.resize(kept);
        _lives.resize(kept);
        ++_version;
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
    bool _sawDestroyed = false;
};

} // namespace Tollan::Core::Detail
