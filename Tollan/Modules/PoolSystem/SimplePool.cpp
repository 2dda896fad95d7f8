/*
 * Rotates through a fixed list of objects with one shared index, which moves on with each hand-out
 * and is untouched by despawning. Despawning only deactivates, so an object can be handed out
 * again while it is still in use.
 */
#include "Tollan/Modules/PoolSystem/SimplePool.h"
#include "Engine/Content/RegisterType.h"

namespace Tollan::Modules::PoolSystem {

ENGINE_REGISTER_COMPONENT(SimplePool)

Engine::GameObject* SimplePool::TakeNext() {
    if (gameObjects.empty()) {
        Engine::Log::Error("SimplePool \"{}\" has no objects to hand out", GetGameObject().Name());
        return nullptr;
    }
    // The list is public and may have shrunk since the last call: index 4 with 3 objects left
    // restarts at 0.
    if (_currentIndex >= static_cast<int>(gameObjects.size())) _currentIndex = 0;
    // An empty slot yields null here, yet still uses up its turn.
    Engine::GameObject* taken = gameObjects[_currentIndex].Get();
    _currentIndex += 1;
    // Wrapping now keeps CurrentIndex() on the next slot: after 2 of 3 objects comes 0.
    if (_currentIndex >= static_cast<int>(gameObjects.size())) _currentIndex = 0;
    return taken;
}

void SimplePool::DespawnObject(Engine::GameObject& object) {
    for (auto& g : gameObjects)
        if (g.Get() == &object) {
            object.SetActive(false);
            return;
        }
    // Not one of ours: do as asked, but say so, since it usually means the wrong pool.
    Engine::Log::Warning("SimplePool \"{}\": \"{}\" is not one of its objects", GetGameObject().Name(), object.Name());
    object.SetActive(false);
}

void SimplePool::DespawnAll() {
    for (auto& g : gameObjects)
        if (auto* o = g.Get()) o->SetActive(false);
}

std::vector<std::string> SimplePool::Validate() const {
    std::vector<std::string> out;
    if (gameObjects.empty()) out.push_back("gameObjects must hold at least one object");
    for (size_t i = 0; i < gameObjects.size(); ++i)
        if (!gameObjects[i]) out.push_back("gameObjects[" + std::to_string(i) + "] is empty");
    return out;
}

} // namespace Tollan::Modules::PoolSystem
