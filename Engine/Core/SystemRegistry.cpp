/*
 * Owns the engine's frame systems and keeps the process-wide pointer to the one running registry.
 * A new system can be found by type at once, but enters the ordered run list through Join(), which
 * waits until no walk is in progress.
 */
#include "Engine/Core/SystemRegistry.h"

#include "Engine/Core/Object.h"

#include <algorithm>

namespace Engine {

namespace {
SystemRegistry* g_registry = nullptr;
}

SystemRegistry& SystemRegistry::Current() {
    if (!g_registry) throw MissingReferenceError("No engine runtime is running (create an Engine::Runtime first)");
    return *g_registry;
}
bool SystemRegistry::HasCurrent() { return g_registry != nullptr; }

SystemRegistry::SystemRegistry() {
    if (g_registry) throw InvalidOperationError("Only one engine runtime may run at a time");
    g_registry = this;
}

SystemRegistry::~SystemRegistry() {
    // Systems go while the registry is still current, so their destructors can reach it.
    Clear();
    if (g_registry == this) g_registry = nullptr;
}

World& SystemRegistry::GetWorld() const {
    if (!_world) throw MissingReferenceError("The engine runtime has no world (it is starting or shutting down)");
    return *_world;
}

void SystemRegistry::SetOrders(std::map<std::type_index, int> orders) { _orders = std::move(orders); }

int SystemRegistry::OrderOf(std::type_index type) const {
    auto it = _orders.find(type);
    return it == _orders.end() ? 0 : it->second;
}

void SystemRegistry::Add(std::type_index type, std::unique_ptr<IRuntimeSystem> system) {
    IRuntimeSystem* raw = system.get();
    _owned.push_back(std::move(system));
    _byType[type] = raw;
    _joining.emplace_back(raw, OrderOf(type));
    // Inserting during a walk would shift the indices ForEach is using; the outermost walk joins
    // the newcomers when it ends.
    if (_walks == 0) Join();
}

void SystemRegistry::Join() {
    // With orders 0, 0, 10 in place, a new system of order 0 lands at index 2, before the 10.
    for (auto& [system, order] : _joining) {
        // After every system of the same or a lower order: ties keep the order they were made in.
        auto at = std::upper_bound(_systemOrders.begin(), _systemOrders.end(), order);
        auto offset = at - _systemOrders.begin();
        _systemOrders.insert(at, order);
        _systems.insert(_systems.begin() + offset, system);
    }
    _joining.clear();
}

void SystemRegistry::Clear() {
    // Lookups are emptied first, so Find() returns null during teardown instead of a destroyed
    // system.
    _byType.clear();
    _systems.clear();
    _systemOrders.clear();
    _joining.clear();
    while (!_owned.empty()) _owned.pop_back();
}

} // namespace Engine
