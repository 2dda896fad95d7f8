#pragma once
#include "Engine/Core/RoutineScheduler.h"
#include "Engine/Core/RuntimeSystem.h"

#include <map>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class World;

// The frame systems of the running engine, found by type, with the current world and routines. The
// composition root makes one and fills it; facilities reach their peers through it, so they never need
// to know what composed them. Systems run in the order the root's table gives (0 for unlisted types,
// ties in the order they were made).
class SystemRegistry {
public:
    SystemRegistry();
    ~SystemRegistry();
    SystemRegistry(const SystemRegistry&) = delete;
    SystemRegistry& operator=(const SystemRegistry&) = delete;

    static SystemRegistry& Current();
    static bool HasCurrent();

    // The world of scenes; set by the root once it is made.
    World& GetWorld() const;
    void SetWorld(World* world) { _world = world; }
    RoutineScheduler& Routines() { return _routines; }

    // Update orders by system type; call before the systems are made.
    void SetOrders(std::map<std::type_index, int> orders);
    int OrderOf(std::type_index type) const;

    // A system of type T, made on first use.
    template <typename T> T& Get() {
        auto it = _byType.find(typeid(T));
        if (it != _byType.end()) return static_cast<T&>(*it->second);
        auto system = std::make_unique<T>();
        T& ref = *system;
        Add(typeid(T), std::move(system));
        return ref;
    }
    template <typename T> T* Find() const {
        auto it = _byType.find(typeid(T));
        return it == _byType.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Systems made during a walk join after it, so no hook runs twice or is skipped.
    template <typename F> void ForEach(F&& fn) {
        ++_walks;
        for (size_t i = 0; i < _systems.size(); ++i) fn(*_systems[i]);
        if (--_walks == 0 && !_joining.empty()) Join();
    }

    // Destroys every system, newest first.
    void Clear();

    // Application state the backend reports and components read.
    bool HasFocus() const { return _hasFocus; }
    void SetFocus(bool hasFocus) { _hasFocus = hasFocus; }
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

private:
    void Add(std::type_index type, std::unique_ptr<IRuntimeSystem> system);
    void Join();

    World* _world = nullptr;
    RoutineScheduler _routines;
    std::map<std::type_index, int> _orders;
    std::vector<std::unique_ptr<IRuntimeSystem>> _owned;
    std::vector<IRuntimeSystem*> _systems;
    std::vector<int> _systemOrders; // beside _systems
    std::unordered_map<std::type_index, IRuntimeSystem*> _byType;
    std::vector<std::pair<IRuntimeSystem*, int>> _joining;
    int _walks = 0;
    bool _hasFocus = true;
    bool _quitRequested = false;
};

} // namespace Engine
