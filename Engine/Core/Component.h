#pragma once
#include "Engine/Core/Object.h"
#include "Engine/Core/TypeInfo.h"
#include "Engine/Core/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Transform;
namespace Physics {
class Collider;
}

// Behaviour attached to a game object. The engine calls the lifecycle steps in execution-priority order
// (lower first), within one priority in hierarchy order.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& GetGameObject() const;
    Transform& GetTransform() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    int ExecutionOrder() const;

    template <typename T> T* GetComponent() const;

    // Starts a routine owned by this component: it runs at once up to its first wait, and ends when the
    // object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Lifecycle steps.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Physics::Collider& other) {}
    virtual void OnTriggerExit(Physics::Collider& other) {}
    // Runs after all designer fields are set by content or a clone (field order never matters).
    virtual void OnFieldsLoaded() {}
    // Designer errors that the content checker reports (empty when sound).
    virtual std::vector<std::string> Validate() const { return {}; }

    // Engine bookkeeping.
    bool IsAwake() const { return _awake; }
    bool IsStarted() const { return _started; }
    bool IsDestroyRequested() const { return _destroyRequested; }

private:
    friend class GameObject;
    friend class World;
    GameObject* _owner = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _enableCalled = false; // OnEnable ran and OnDisable has not yet
    bool _destroyRequested = false;
    bool _listed = false; // in the step lists (they skip what is inactive)
    // The world's order generation when it last put this component in order, and its place in that
    // order: while the generation matches, switching it on finds its place in the lists without a new
    // order over the whole world.
    std::uint32_t _orderGeneration = 0;
    std::uint32_t _orderPosition = 0;
};

} // namespace Engine

#include "Engine/Core/GameObject.h"

template <typename T> T* Engine::Component::GetComponent() const { return GetGameObject().GetComponent<T>(); }
