#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

// A synchronous multicast event. Handlers run in subscription order. A handler may subscribe or
// unsubscribe while the event is being raised: removed handlers are skipped from then on, and handlers
// added during a raise are first called by the next raise.
template <typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    // A free handler; the returned token removes it.
    int Subscribe(Handler handler) { return Add(nullptr, Key{0, 0}, std::move(handler)); }

    // A member-function delegate: the same object and method compare equal, so they can be removed again.
    template <typename T> int Subscribe(T* object, void (T::*method)(Args...)) {
        return Add(object, MethodKey(method), [object, method](Args... args) { (object->*method)(args...); });
    }
    template <typename T> void Unsubscribe(T* object, void (T::*method)(Args...)) {
        auto key = MethodKey(method);
        for (auto& e : _entries)
            if (e->alive && e->owner == object && e->method == key) {
                Kill(*e);
                return;
            }
    }
    void Unsubscribe(int token) {
        for (auto& e : _entries)
            if (e->alive && e->token == token) {
                Kill(*e);
                return;
            }
    }
    // Removes every handler that a given object subscribed.
    void UnsubscribeAll(const void* object) {
        for (auto& e : _entries)
            if (e->alive && e->owner == object) Kill(*e);
    }
    void Clear() {
        for (auto& e : _entries) Kill(*e);
    }

    bool HasSubscribers() const { return _aliveCount > 0; }
    int SubscriberCount() const { return _aliveCount; }

    void Invoke(Args... args) {
        size_t count = _entries.size(); // handlers added during the raise wait for the next one
        ++_depth;
        struct DepthGuard {
            Event* self;
            ~DepthGuard() {
                if (--self->_depth == 0 && self->_dead > 0) self->Compact();
            }
        } guard{this};
        for (size_t i = 0; i < count; ++i) {
            Entry* e = _entries[i].get(); // entries are heap nodes: appends never move them
            if (e->alive) e->handler(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    using Key = std::pair<std::uintptr_t, std::uintptr_t>;
    struct Entry {
        int token;
        const void* owner;
        Key method;
        bool alive;
        Handler handler;
    };

    template <typename M> static Key MethodKey(M method) {
        std::uintptr_t words[2] = {0, 0};
        static_assert(sizeof(M) <= sizeof(words));
        std::memcpy(words, &method, sizeof(M));
        return {words[0], words[1]};
    }

    int Add(const void* owner, Key key, Handler handler) {
        int token = _nextToken++;
        _entries.push_back(std::make_unique<Entry>(Entry{token, owner, key, true, std::move(handler)}));
        ++_aliveCount;
        return token;
    }

    void Kill(Entry& e) {
        if (!e.alive) return;
        e.alive = false;
        --_aliveCount;
        ++_dead;
        if (_depth == 0) Compact();
    }
    void Compact() {
        std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
        _dead = 0;
    }

    std::vector<std::unique_ptr<Entry>> _entries;
    int _aliveCount = 0;
    int _dead = 0;
    int _depth = 0;
    int _nextToken = 1;
};

} // namespace Engine
