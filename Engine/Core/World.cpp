#include "Engine/Core/World.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SystemRegistry.h"

#include <algorithm>

namespace Engine {

namespace {
World* g_world = nullptr;

void StopRoutines(Component& c) {
    if (SystemRegistry::HasCurrent()) SystemRegistry::Current().Routines().StopAll(c);
}

// Runs one lifecycle step. An error escaping it is logged with the step, the class and the object, and the
// frame goes on with the next component, so one broken component cannot stop the game.
template <typename F> void Step(Component& c, const char* step, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("{} of {} on \"{}\" failed: {}", step, c.Type() ? c.Type()->name : Demangle(typeid(c).name()),
                   c.GetGameObject().Path(), e.what());
    }
}

bool DestroyRequestedAbove(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->Parent())
        if (p->IsDestroyRequested()) return true;
    return false;
}
} // namespace

World& World::Current() {
    if (!g_world) throw MissingReferenceError("No engine world is running (create an Engine::Runtime first)");
    return *g_world;
}
bool World::HasCurrent() { return g_world != nullptr; }

World::World() {
    g_world = this;
    _persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1, true);
    _persistent->_loaded = true;
    _templates = std::make_unique<Scene>("Templates", -1, false);
    auto untitled = std::make_unique<Scene>("Untitled", -1, true);
    untitled->_loaded = true;
    _active = untitled.get();
    _scenes.push_back(std::move(untitled));
}

World::~World() {
    UnloadAll();
    _templates->_roots.clear();
    if (g_world == this) g_world = nullptr;
}

void World::UnloadAll() {
    FlushDestroyed();
    for (auto& s : _scenes) UnloadScene(*s);
    UnloadScene(*_persistent);
    FlushDestroyed();
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out{_persistent.get()};
    for (auto& s : _scenes) out.push_back(s.get());
    return out;
}

void World::SetSceneSource(std::vector<std::string> names, SceneSource source) {
    _source = std::move(source);
    for (auto& name : names) _buildList.push_back(std::move(name));
}

void World::RegisterScene(const std::string& name, std::function<void(Scene&)> builder) {
    _builders[name] = std::move(builder);
    if (SceneIndex(name) < 0) _buildList.push_back(name);
}

std::string World::SceneName(int i) const {
    return (i >= 0 && i < static_cast<int>(_buildList.size())) ? _buildList[i] : std::string();
}

int World::SceneIndex(std::string_view name) const {
    for (size_t i = 0; i < _buildList.size(); ++i)
        if (_buildList[i] == name) return static_cast<int>(i);
    return -1;
}

// ---- lifecycle -------------------------------------------------------------------------------------

void World::CollectComponents(GameObject& object, std::vector<Component*>& out, bool activeOnly) {
    if (activeOnly && !object._activeSelf) return;
    for (auto& c : object._components)
        if (!c->_destroyRequested) out.push_back(c.get());
    for (auto& child : object._children) CollectComponents(*child, out, activeOnly);
}

World::ScratchLease::ScratchLease(World& world)
    : _world(world), _scratch([&world]() -> StepScratch& {
          if (world._scratchDepth == world._scratch.size()) world._scratch.push_back(std::make_unique<StepScratch>());
          return *world._scratch[world._scratchDepth++];
      }()) {}

World::ScratchLease::~ScratchLease() {
    _scratch.components.clear();
    _scratch.life.clear(); // drops the references, keeps the storage
    _scratch.keys.clear();
    --_world._scratchDepth;
}

void World::RunCreationSteps(std::vector<Component*>& components) {
    ScratchLease scratch(*this);
    scratch->components.swap(components);
    RunCreationSteps(*scratch);
    scratch->components.swap(components);
}

void World::RunCreationSteps(StepScratch& scratch) {
    // Priority first, then the collected (hierarchy) order: a stable order from an in-place sort.
    std::vector<Component*>& components = scratch.components;
    for (auto* c : components) scratch.keys.push_back({c->ExecutionOrder(), scratch.keys.size(), c});
    std::sort(scratch.keys.begin(), scratch.keys.end(), [](const OrderKey& a, const OrderKey& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.position < b.position;
    });
    for (size_t i = 0; i < components.size(); ++i) components[i] = scratch.keys[i].component;
    // Keep them alive by reference: a creation step may destroy or deactivate others.
    auto& life = scratch.life;
    for (auto* c : components) life.push_back(c->LifeTokenPtr());
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (!life[i]->alive || c->_destroyRequested || !c->_owner->ActiveInHierarchy()) continue;
        if (DestroyRequestedAbove(*c->_owner)) continue; // on its way out: it never wakes
        if (!c->_awake) {
            c->_awake = true;
            Step(*c, "Awake", [&] { c->Awake(); });
        }
        if (!life[i]->alive || c->_destroyRequested) continue;
        if (c->_enabled && !c->_enableCalled && c->_owner->ActiveInHierarchy()) {
            c->_enableCalled = true;
            Step(*c, "OnEnable", [&] { c->OnEnable(); });
            NoteEnabled(*c);
        }
    }
}

void World::NoteEnabled(Component& c) {
    if (_orderDirty) return; // the rebuild takes it in
    if (c._orderGeneration != _orderGeneration) {
        _orderDirty = true;
        return;
    }
    if (c._listed && c._started) return;
    // The room was made by the rebuild; a list run full falls back on a new order instead of growing.
    if (_enabledSinceOrder.size() == _enabledSinceOrder.capacity())
        _orderDirty = true;
    else
        _enabledSinceOrder.push_back(&c);
}

// Puts the component into a list kept in order position, unless it is there already. The rebuild made
// room for every component it placed, so this never grows the list.
void World::InsertInOrder(std::vector<Component*>& list, Component* c) {
    auto at = std::lower_bound(list.begin(), list.end(), c->_orderPosition,
                               [](const Component* x, std::uint32_t p) { return x->_orderPosition < p; });
    if (at != list.end() && *at == c) return;
    list.insert(at, c);
}

void World::UpdateOrder() {
    if (_orderDirty) {
        RebuildOrder();
        return;
    }
    if (_enabledSinceOrder.empty()) return;
    // The list of those waiting to start trades its storage with a scratch list each frame; when that
    // one lacks the room, the rebuild makes it (as it would have before any of this).
    if (_pendingStart.capacity() < _pendingStart.size() + _enabledSinceOrder.size()) {
        RebuildOrder();
        return;
    }
    // Their places are those a rebuild would give them: the order of everything it placed, switched on
    // or not, is by priority and hierarchy, and neither changed since (either would have dirtied it).
    for (Component* c : _enabledSinceOrder) {
        if (!c->_listed && c->_enabled && c->_enableCalled && !c->_destroyRequested) {
            c->_listed = true;
            const TypeInfo* t = c->Type();
            InsertInOrder(_ordered, c);
            if (!t || t->hasUpdate) InsertInOrder(_update, c);
            if (!t || t->hasLateUpdate) InsertInOrder(_lateUpdate, c);
            if (!t || t->hasFixedUpdate) InsertInOrder(_fixedUpdate, c);
        }
        if (c->_listed && !c->_started) InsertInOrder(_pendingStart, c);
    }
    _enabledSinceOrder.clear();
}

void World::OnObjectCreated(GameObject&) { _orderDirty = true; }

void World::OnActivated(GameObject& object) {
    if (!object.ActiveInHierarchy()) return;
    ScratchLease scratch(*this);
    CollectComponents(object, scratch->components, true);
    RunCreationSteps(*scratch);
}

void World::GoLive(GameObject& root) { OnActivated(root); }

void World::OnDeactivated(GameObject& object) {
    ScratchLease scratch(*this);
    auto& components = scratch->components;
    CollectComponents(object, components, false);
    auto& life = scratch->life;
    for (auto* c : components) life.push_back(c->LifeTokenPtr());
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (!life[i]->alive) continue;
        StopRoutines(*c);
        if (c->_enableCalled && !c->_owner->ActiveInHierarchy()) {
            c->_enableCalled = false;
            Step(*c, "OnDisable", [&] { c->OnDisable(); });
        }
    }
    // The step lists keep the components and pass them over while inactive, so switching a track
    // object off (and on again later) costs no new order over the whole world.
}

void World::OnComponentAdded(Component& c) {
    _orderDirty = true;
    if (!c._owner->ActiveInHierarchy()) return; // created when its object is first activated
    c._awake = true;
    Step(c, "Awake", [&] { c.Awake(); });
    if (c._enabled && !c._enableCalled && !c._destroyRequested && c._owner->ActiveInHierarchy()) {
        c._enableCalled = true;
        Step(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void World::OnComponentEnabledChanged(Component& c, bool enabled) {
    if (enabled) {
        if (!c._awake) {
            c._awake = true;
            Step(c, "Awake", [&] { c.Awake(); });
        }
        if (!c._enableCalled && c._enabled) {
            c._enableCalled = true;
            Step(c, "OnEnable", [&] { c.OnEnable(); });
        }
        NoteEnabled(c);
    } else if (c._enableCalled) {
        c._enableCalled = false;
        Step(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::RebuildOrder() {
    // Runs whenever something switches on or off mid-chase, so it reuses its buffers: the vectors keep
    // their capacity, and the sort is an in-place one keyed on hierarchy position, which keeps it stable
    // without the buffer std::stable_sort takes.
    _collected.clear();
    // Switched-off objects are collected too (the filter below leaves them out: their OnEnable has not
    // run), so the room made here already counts them and one switching on mid-chase needs no more.
    const auto collect = [this](Scene& scene) {
        for (auto& root : scene._roots) CollectComponents(*root, _collected, false);
    };
    collect(*_persistent);
    for (auto& s : _scenes) collect(*s);
    // Room for twice the components there are, switched on or not, so neither an object switching on
    // mid-chase nor the few made during one (wreck parts, effects) makes these lists grow in a frame.
    const auto makeRoom = [n = _collected.size()](auto& list) {
        if (list.capacity() < n) list.reserve(std::max(2 * n, 2 * list.capacity()));
    };
    for (auto* list : {&_ordered, &_update, &_lateUpdate, &_fixedUpdate, &_pendingStart, &_enabledSinceOrder})
        makeRoom(*list);
    makeRoom(_orderKeys);
    _enabledSinceOrder.clear();
    // Switched-off components are put in order too, though left out of the lists: switching one on later
    // then only slots it in (UpdateOrder), where it would have come.
    _orderKeys.clear();
    for (auto* c : _collected)
        if (!c->_destroyRequested) _orderKeys.push_back({c->ExecutionOrder(), _orderKeys.size(), c});
    std::sort(_orderKeys.begin(), _orderKeys.end(), [](const OrderKey& a, const OrderKey& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.position < b.position;
    });
    _ordered.clear();
    ++_orderGeneration;
    std::uint32_t position = 0;
    for (const OrderKey& k : _orderKeys) {
        Component* c = k.component;
        c->_orderGeneration = _orderGeneration;
        c->_orderPosition = position++;
        c->_listed = c->_enabled && c->_enableCalled;
        if (c->_listed) _ordered.push_back(c);
    }
    _update.clear();
    _lateUpdate.clear();
    _fixedUpdate.clear();
    _pendingStart.clear();
    for (auto* c : _ordered) {
        const TypeInfo* t = c->Type();
        if (!t || t->hasUpdate) _update.push_back(c);
        if (!t || t->hasLateUpdate) _lateUpdate.push_back(c);
        if (!t || t->hasFixedUpdate) _fixedUpdate.push_back(c);
        if (!c->_started) _pendingStart.push_back(c);
    }
    _orderDirty = false;
}

// Switched-off components stay in the step lists; their own flag tells them apart before the walk up
// their ancestors (a component whose OnEnable has not run, or whose OnDisable has, never steps).
bool World::Steps(const Component& c) {
    return c._enableCalled && c._started && c.IsActiveAndEnabled();
}

void World::RunFixedUpdate() {
    UpdateOrder();
    for (size_t i = 0; i < _fixedUpdate.size(); ++i) {
        Component* c = _fixedUpdate[i];
        if (Steps(*c)) Step(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
}

void World::RunStartAndUpdate() {
    UpdateOrder();
    if (!_pendingStart.empty()) {
        // Set aside: a Start may enable others, which start next frame. Swapping with a scratch buffer
        // keeps both vectors' storage.
        ScratchLease scratch(*this);
        auto& starting = scratch->components;
        starting.swap(_pendingStart);
        auto& life = scratch->life;
        for (auto* c : starting) life.push_back(c->LifeTokenPtr());
        for (size_t i = 0; i < starting.size(); ++i) {
            Component* c = starting[i];
            if (!life[i]->alive || c->_started || !c->IsActiveAndEnabled()) continue;
            c->_started = true;
            Step(*c, "Start", [&] { c->Start(); });
        }
    }
    for (size_t i = 0; i < _update.size(); ++i) {
        Component* c = _update[i];
        if (Steps(*c)) Step(*c, "Update", [&] { c->Update(); });
    }
}

void World::RunLateUpdate() {
    UpdateOrder();
    for (size_t i = 0; i < _lateUpdate.size(); ++i) {
        Component* c = _lateUpdate[i];
        if (Steps(*c)) Step(*c, "LateUpdate", [&] { c->LateUpdate(); });
    }
}

void World::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
    UpdateOrder();
    auto snapshot = _ordered;
    std::vector<std::shared_ptr<Detail::LifeToken>> life;
    for (auto* c : snapshot) life.push_back(c->LifeTokenPtr());
    for (size_t i = 0; i < snapshot.size(); ++i)
        if (life[i]->alive && snapshot[i]->IsActiveAndEnabled()) Step(*snapshot[i], "A notification", [&] { fn(*snapshot[i]); });
}

void World::BroadcastFocus(bool hasFocus) {
    ForEachLiveComponent([&](Component& c) { c.OnApplicationFocus(hasFocus); });
}
void World::BroadcastPause(bool paused) {
    ForEachLiveComponent([&](Component& c) { c.OnApplicationPause(paused); });
}
void World::BroadcastQuit() {
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

// ---- destruction -----------------------------------------------------------------------------------

void World::RequestDestroy(GameObject& object) {
    if (object._destroyRequested) return;
    object._destroyRequested = true;
    _destroyObjects.emplace_back(&object);
    _orderDirty = true;
}

void World::RequestDestroy(Component& component) {
    if (component._destroyRequested) return;
    component._destroyRequested = true;
    _destroyComponents.emplace_back(&component);
    _orderDirty = true;
}

void World::DisableAndDestroy(GameObject& object) {
    std::vector<Component*> components;
    CollectComponents(object, components, false);
    for (auto* c : components) c->_destroyRequested = true;
    std::vector<std::shared_ptr<Detail::LifeToken>> life;
    for (auto* c : components) life.push_back(c->LifeTokenPtr());
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        StopRoutines(*c);
        if (c->_enableCalled) {
            c->_enableCalled = false;
            Step(*c, "OnDisable", [&] { c->OnDisable(); });
        }
    }
    for (size_t i = 0; i < components.size(); ++i)
        if (life[i]->alive && components[i]->_awake) Step(*components[i], "OnDestroy", [&] { components[i]->OnDestroy(); });
}

void World::DestroyNow(GameObject& object) {
    object._destroyRequested = true;
    if (object._scene && object._scene->IsLive()) DisableAndDestroy(object);
    auto& list = object._parent ? object._parent->_children : object._scene->_roots;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &object) {
            auto doomed = std::move(*it);
            list.erase(it);
            break; // doomed is deleted here, with its subtree
        }
    _orderDirty = true;
}

void World::FlushDestroyed() {
    if (_destroyObjects.empty() && _destroyComponents.empty()) return;
    // Destroy steps may destroy more; keep going until nothing is left.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            GameObject* owner = c->_owner;
            if (!owner || owner->_destroyRequested) continue; // goes with its object
            StopRoutines(*c);
            if (c->_enableCalled) {
                c->_enableCalled = false;
                Step(*c, "OnDisable", [&] { c->OnDisable(); });
            }
            if (c->_awake) Step(*c, "OnDestroy", [&] { c->OnDestroy(); });
            auto& list = owner->_components;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    auto doomed = std::move(*it);
                    list.erase(it);
                    break;
                }
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& ref : objects) {
            GameObject* o = ref.Get();
            if (!o) continue; // an ancestor or a scene unload already took it
            bool ancestorDoomed = false;
            for (GameObject* p = o->_parent; p; p = p->_parent)
                if (p->_destroyRequested) ancestorDoomed = true;
            if (ancestorDoomed) continue;
            DestroyNow(*o);
        }
    }
    _orderDirty = true;
}

// ---- scenes ----------------------------------------------------------------------------------------

void World::MoveToPersistent(GameObject& root) {
    if (root._scene == _persistent.get()) return;
    Scene* from = root._scene;
    for (auto it = from->_roots.begin(); it != from->_roots.end(); ++it)
        if (it->get() == &root) {
            auto self = std::move(*it);
            from->_roots.erase(it);
            std::function<void(GameObject&)> set = [&](GameObject& o) {
                o._scene = _persistent.get();
                for (auto& c : o._children) set(*c);
            };
            set(*self);
            _persistent->_roots.push_back(std::move(self));
            break;
        }
    _orderDirty = true;
}

std::unique_ptr<Scene> World::BuildScene(int buildIndex, std::string& error) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        error = "there is no scene with build index " + std::to_string(buildIndex) + " (the build lists " +
                std::to_string(_buildList.size()) + ")";
        return nullptr;
    }
    const std::string& name = _buildList[buildIndex];
    auto scene = std::make_unique<Scene>(name, buildIndex, false);
    try {
        auto builder = _builders.find(name);
        if (builder != _builders.end()) builder->second(*scene);
        else if (_source) _source(name, *scene);
        else throw std::runtime_error("no scene source is set and no builder is registered for \"" + name + "\"");
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return scene;
}

void World::UnloadScene(Scene& scene) {
    // Copy: destroy steps may create or destroy objects.
    std::vector<GameObject*> roots;
    for (auto& r : scene._roots) roots.push_back(r.get());
    for (auto* r : roots)
        if (!r->_destroyRequested || true) DisableAndDestroy(*r);
    scene._roots.clear();
    scene._loaded = false;
    _orderDirty = true;
}

void World::ActivateLoadedScene(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        FlushDestroyed();
        for (auto& s : _scenes) UnloadScene(*s);
        _scenes.clear();
    }
    scene->_live = true;
    scene->_loaded = true;
    Scene* raw = scene.get();
    _scenes.push_back(std::move(scene));
    if (mode == LoadSceneMode::Single || !_active) _active = raw;
    std::vector<Component*> components;
    for (auto& root : raw->_roots) CollectComponents(*root, components, true);
    RunCreationSteps(components);
    _sceneLoaded.Invoke(*raw, mode);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    _loads.push_back(PendingLoad{buildIndex, mode, op, nullptr, 0});
    return op;
}

bool World::LoadSceneNow(int buildIndex, LoadSceneMode mode) {
    std::string error;
    auto scene = BuildScene(buildIndex, error);
    if (!scene) {
        Log::Error("Scene {} could not be loaded: {}", buildIndex >= 0 ? "\"" + SceneName(buildIndex) + "\"" : std::to_string(buildIndex), error);
        return false;
    }
    ActivateLoadedScene(std::move(scene), mode);
    return true;
}

void World::AdvanceLoads() {
    if (_loads.empty()) return;
    PendingLoad& load = _loads.front();
    if (load.stage == 0) {
        std::string error;
        load.staged = BuildScene(load.buildIndex, error);
        if (!load.staged) {
            Log::Error("Scene {} could not be loaded: {}",
                       load.buildIndex >= 0 && load.buildIndex < SceneCount() ? "\"" + SceneName(load.buildIndex) + "\"" : std::to_string(load.buildIndex),
                       error);
            auto op = load.operation;
            _loads.erase(_loads.begin());
            op->Complete(true);
            return;
        }
        load.stage = 1;
        load.operation->SetProgress(0.9f);
        return;
    }
    if (!load.operation->AllowSceneActivation()) return;
    PendingLoad taken = std::move(load);
    _loads.erase(_loads.begin());
    ActivateLoadedScene(std::move(taken.staged), taken.mode);
    taken.operation->Complete(false);
}

} // namespace Engine
