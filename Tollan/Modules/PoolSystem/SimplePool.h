#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

#include <vector>

namespace Tollan::Modules::PoolSystem {

// Hands out a fixed, designer-made set of objects in strict rotation, wrapping at the end of the list.
// It keeps no record of what is in use; the caller activates and places what it gets.
class SimplePool : public Engine::Component {
    ENGINE_OBJECT(SimplePool)
public:
    std::vector<Engine::Ref<Engine::GameObject>> gameObjects;
    static void DeclareFields(Engine::FieldList<SimplePool>& f) { f("gameObjects", &SimplePool::gameObjects); }

    // The next object's component of kind T (null when it has none, or the pool is empty).
    template <typename T> T* GetNextObject() {
        Engine::GameObject* next = TakeNext();
        return next ? next->GetComponent<T>() : nullptr;
    }
    // Deactivates the object carrying the item (with a warning when it is not one of the pool's).
    template <typename T> void Despawn(T* item) {
        if (!item) return;
        DespawnObject(item->GetGameObject());
    }
    void DespawnAll();
    int CurrentIndex() const { return _currentIndex; }
    std::vector<std::string> Validate() const override;

private:
    Engine::GameObject* TakeNext();
    void DespawnObject(Engine::GameObject& object);
    int _currentIndex = 0;
};

} // namespace Tollan::Modules::PoolSystem
