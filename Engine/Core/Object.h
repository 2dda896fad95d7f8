#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Engine {

class TypeInfo;

// A readable name of a C++ type for messages.
std::string Demangle(const char* mangled);

// Raised when code reaches through a reference whose target is gone or was never set.
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The engine's "invalid-operation error".
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace Detail {
// Shared by an object and every reference to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
    // How many listener lists hold the object as a listener. They let go when it unregisters; one that
    // dies still held is reported to every death watch, so no list has to test each listener's token.
    std::uint32_t watchers = 0;
};

// Told of the death of every watched object: `report(owner)`. Listener lists link theirs in while they
// hold any watched token. Main thread only, like the lists; no allocation (the nodes are the lists').
struct DeathWatch {
    void (*report)(void* owner) = nullptr;
    void* owner = nullptr;
    DeathWatch* previous = nullptr;
    DeathWatch* next = nullptr;
    bool linked = false;
};
void LinkDeathWatch(DeathWatch& watch);
void UnlinkDeathWatch(DeathWatch& watch);
// Tells every linked watch; called once per watched object that dies.
void ReportWatchedDeath();

inline void EndLife(LifeToken& life) {
    if (life.alive && life.watchers != 0) [[unlikely]] {
        life.alive = false;
        ReportWatchedDeath();
    }
    life.alive = false;
}
} // namespace Detail

// Base of everything the engine owns and designers reference: game objects, components, assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    std::uint64_t InstanceId() const { return _instanceId; }
    bool IsAlive() const { return _life->alive; }

    // The registered type (for content, cloning and dumps); null for unregistered classes.
    virtual const TypeInfo* Type() const { return nullptr; }

    const std::shared_ptr<Detail::LifeToken>& LifeTokenPtr() const { return _life; }

protected:
    // Marks the object dead so every reference to it reads as empty from now on.
    void MarkDestroyed() { Detail::EndLife(*_life); }

private:
    std::string _name;
    std::uint64_t _instanceId;
    std::shared_ptr<Detail::LifeToken> _life;
};

// A weak reference to an engine object (or to an interface one implements). It reads as empty once the
// target is destroyed; reaching through an empty reference raises MissingReferenceError naming the type.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(U* target) {
        Reset(target);
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : _ptr(other.RawUnchecked()), _life(other.Life()) {}

    T* Get() const { return (_life && _life->alive) ? _ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        T* p = Get();
        if (!p) throw MissingReferenceError(std::string("A reference to ") + TypeLabel() + " is empty or its target was destroyed");
        return *p;
    }
    // True when the reference was set to an object that has since been destroyed.
    bool IsDangling() const { return _life && !_life->alive; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    T* RawUnchecked() const { return _ptr; }
    const std::shared_ptr<Detail::LifeToken>& Life() const { return _life; }

    template <typename U> void Reset(U* target) {
        _ptr = target;
        if (!target) {
            _life.reset();
            return;
        }
        if constexpr (std::is_base_of_v<Object, U>) _life = static_cast<const Object*>(target)->LifeTokenPtr();
        else {
            auto* obj = dynamic_cast<const Object*>(target);
            _life = obj ? obj->LifeTokenPtr() : nullptr;
            if (!obj) _ptr = nullptr;
        }
    }

private:
    static std::string TypeLabel() { return Demangle(typeid(T).name()); }
    T* _ptr = nullptr;
    std::shared_ptr<Detail::LifeToken> _life;
};

} // namespace Engine
