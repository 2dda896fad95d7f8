#pragma once
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Component;
class GameObject;

// Owns the scenes and runs the object lifecycle: creation and enabling when objects go live or are
// activated, the per-frame step lists in (priority, hierarchy) order, deferred destruction, scene loads.
class World {
public:
    World();
    ~World();

    static World& Current();
    static bool HasCurrent();

    Scene& ActiveScene() const { return *_active; }
    Scene& PersistentScene() const { return *_persistent; }
    Scene& TemplateScene() const { return *_templates; }
    std::vector<Scene*> LoadedScenes() const;

    // Destroys the object and its subtree at once (DestroyImmediate).
    void DestroyNow(GameObject& object);

    // Per-frame steps, run by the application's frame.
    void RunFixedUpdate();
    void RunStartAndUpdate();
    void RunLateUpdate();
    void FlushDestroyed();
    void BroadcastFocus(bool hasFocus);
    void BroadcastPause(bool paused);
    void BroadcastQuit();
    // Calls fn on each live, enabled component in step order.
    void ForEachLiveComponent(const std::function<void(Component&)>& fn);

    // Scenes.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode);
    bool LoadSceneNow(int buildIndex, LoadSceneMode mode);
    void AdvanceLoads(); // called once per frame
    int SceneCount() const { return static_cast<int>(_buildList.size()); }
    std::string SceneName(int buildIndex) const;
    int SceneIndex(std::string_view name) const;
    void RegisterScene(const std::string& name, std::function<void(Scene&)> builder);
    // Where scenes without a registered builder come from (the content folder); `names` joins the build
    // list. Without a source only registered scenes load.
    using SceneSource = std::function<void(const std::string& name, Scene& scene)>;
    void SetSceneSource(std::vector<std::string> names, SceneSource source);
    Event<Scene&, LoadSceneMode>& SceneLoadedEvent() { return _sceneLoaded; }
    void MoveToPersistent(GameObject& root);
    // Unloads every scene (objects disabled and destroyed in order); used at shutdown.
    void UnloadAll();

private:
    // The lifecycle hooks GameObject and Component call, through Engine/Core/WorldLifecycle.h.
    friend class WorldLifecycle;
    void OnObjectCreated(GameObject& object);
    void OnActivated(GameObject& object);
    void OnDeactivated(GameObject& object);
    void OnComponentAdded(Component& component);
    void OnComponentEnabledChanged(Component& component, bool enabled);
    void MarkOrderDirty() { _orderDirty = true; }
    // A component just enabled: one the last order placed joins the step lists (and those waiting to
    // start) at the next step; the order is worked out again only for one it has not placed.
    void NoteEnabled(Component& component);
    // Before each step: the order rebuilt when it is out of date, else the components enabled since
    // joining the lists.
    void UpdateOrder();
    static void InsertInOrder(std::vector<Component*>& list, Component* component);
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void GoLive(GameObject& root);

    struct PendingLoad {
        int buildIndex;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation;
        std::unique_ptr<Scene> staged;
        int stage = 0; // 0: requested, 1: built and waiting for activation
    };
    std::unique_ptr<Scene> BuildScene(int buildIndex, std::string& error);
    void ActivateLoadedScene(std::unique_ptr<Scene> scene, LoadSceneMode mode);
    void UnloadScene(Scene& scene);
    void RunCreationSteps(std::vector<Component*>& components);
    struct StepScratch;
    void RunCreationSteps(StepScratch& scratch);
    void CollectComponents(GameObject& object, std::vector<Component*>& out, bool activeOnly);
    void RebuildOrder();
    static bool Steps(const Component& component);
    void DisableAndDestroy(GameObject& object);

    SceneSource _source;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _templates;
    std::vector<std::unique_ptr<Scene>> _scenes; // loaded live scenes; the first is active
    Scene* _active = nullptr;
    std::vector<std::string> _buildList;
    std::map<std::string, std::function<void(Scene&)>, std::less<>> _builders;
    std::vector<PendingLoad> _loads;
    Event<Scene&, LoadSceneMode> _sceneLoaded;

    bool _orderDirty = true;
    std::uint32_t _orderGeneration = 0; // counts rebuilds of the step lists
    std::vector<Component*> _ordered;  // every live enabled component, step order
    std::vector<Component*> _update, _lateUpdate, _fixedUpdate, _pendingStart;
    std::vector<Component*> _enabledSinceOrder; // placed by the order, to join the lists at the next step
    // The order rebuild's scratch, kept between rebuilds so a rebuild mid-chase does not allocate.
    struct OrderKey {
        int priority;
        std::size_t position; // in hierarchy order: the tie-break that keeps the sort stable
        Component* component;
    };
    std::vector<Component*> _collected;
    std::vector<OrderKey> _orderKeys;
    // Buffers for switching objects on and off, one set per nesting level (an OnEnable may activate
    // another object), kept so that panels and track objects switching mid-chase allocate nothing.
    struct StepScratch {
        std::vector<Component*> components;
        std::vector<std::shared_ptr<Detail::LifeToken>> life;
        std::vector<OrderKey> keys;
    };
    class ScratchLease {
    public:
        explicit ScratchLease(World& world);
        ~ScratchLease();
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;
        StepScratch& operator*() const { return _scratch; }
        StepScratch* operator->() const { return &_scratch; }

    private:
        World& _world;
        StepScratch& _scratch;
    };
    std::vector<std::unique_ptr<StepScratch>> _scratch;
    std::size_t _scratchDepth = 0;
    // Weak: an object may be freed by a scene unload before its deferred destruction comes round.
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
};

} // namespace Engine
