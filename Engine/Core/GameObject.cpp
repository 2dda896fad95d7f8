/*
 * Manages the ownership tree of game objects: a scene owns its roots, and an object owns its
 * children, components and transform through unique_ptr. Creating and moving objects change these
 * lists first and then call WorldLifecycle, so lifecycle code sees the new links. Whether an
 * object is active in the hierarchy is cached per object and pushed down the subtree when a flag
 * or a parent changes. The free functions at the end hand destruction to the world and search the
 * loaded scenes by tag or name.
 */
#include "Engine/Core/GameObject.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/ObjectEvents.h"
#include "Engine/Core/World.h"
#include "Engine/Core/WorldLifecycle.h"

#include <algorithm>
#include <functional>

namespace Engine {

GameObject::GameObject(std::string name, bool rectTransform) {
    SetName(std::move(name));
    if (rectTransform) _transform = std::make_unique<RectTransform>(*this);
    else _transform = std::make_unique<Transform>(*this);
}

GameObject::~GameObject() {
    // Children and components go first so their references read as empty before ours does.
    _children.clear();
    _components.clear();
}

GameObject* GameObject::Create(std::string name, Scene* scene, bool rectTransform) {
    // A null scene means the world's active scene, so a current world is needed in that case even
    // if nothing goes live.
    Scene* target = scene ? scene : &World::Current().ActiveScene();
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), rectTransform));
    GameObject* raw = object.get();
    raw->_scene = target;
    target->_roots.push_back(std::move(object));
    if (target->IsLive()) WorldLifecycle::OnObjectCreated(World::Current(), *raw);
    return raw;
}

GameObject* GameObject::Create(std::string name, GameObject& parent, bool rectTransform) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), rectTransform));
    GameObject* raw = object.get();
    raw->_scene = parent._scene;
    raw->_parent = &parent;
    // The cached flag is copied from the parent, so a child made under an inactive parent starts
    // out inactive in the hierarchy.
    raw->_activeInHierarchy = parent._activeInHierarchy;
    parent._children.push_back(std::move(object));
    if (raw->_scene && raw->_scene->IsLive()) WorldLifecycle::OnObjectCreated(World::Current(), *raw);
    return raw;
}

// A child reads its parent's cached flag, so the parent's is updated first. The descent stops
// where the result is unchanged: a child switched off by its own flag stays off whatever the
// parent does, so its subtree needs no visit.
void GameObject::RefreshActiveInHierarchy() {
    const bool now = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    if (now == _activeInHierarchy) return; // the subtree already agrees with it
    _activeInHierarchy = now;
    for (auto& child : _children) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    bool now = ActiveInHierarchy();
    // Under an inactive parent the object's own flag changes but its effective state does not, so
    // no lifecycle step runs.
    if (was == now || !_scene || !_scene->IsLive()) return;
    if (now) WorldLifecycle::OnActivated(World::Current(), *this);
    else WorldLifecycle::OnDeactivated(World::Current(), *this);
}

// Replacing the transform changes its address, so a Transform reference taken before a replacing
// call must not be used after it. The local pose and the watched state are carried over to the new
// one.
RectTransform& GameObject::EnsureRectTransform() {
    if (auto* r = GetRectTransform()) return *r;
    // Tweens hold the transform they move; the old one is about to go.
    ObjectEvents::TransformDestroying().Invoke(*_transform);
    auto rect = std::make_unique<RectTransform>(*this);
    if (_transform->_watched) rect->Watch();
    rect->SetLocalPosition(_transform->LocalPosition());
    rect->SetLocalRotation(_transform->LocalRotation());
    rect->SetLocalScale(_transform->LocalScale());
    _transform = std::move(rect);
    return *static_cast<RectTransform*>(_transform.get());
}

GameObject* GameObject::Child(std::string_view name) const {
    for (auto& c : _children)
        if (c->Name() == name) return c.get();
    return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // The walk starts at the new parent itself, so making an object its own parent is refused too.
    for (GameObject* p = parent; p; p = p->_parent)
        if (p == this) {
            Log::Error("Cannot make \"{}\" a child of its own descendant \"{}\"", Name(), parent->Name());
            return;
        }
    // The world pose and the former state are read before the links change; afterwards they would
    // describe the new place.
    Vector3 worldPos = _transform->Position();
    Quaternion worldRot = _transform->Rotation();
    bool wasActive = ActiveInHierarchy();
    bool wasLive = _scene && _scene->IsLive();

    // Take ownership out of the old place.
    std::unique_ptr<GameObject> self;
    auto& from = _parent ? _parent->_children : _scene->_roots;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == this) {
            // Ownership is moved out before the erase, which would otherwise destroy this object
            // in the middle of its own method.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    if (!self) return;

    // Detaching to no parent keeps the object in its current scene, as a root.
    Scene* targetScene = parent ? parent->_scene : _scene;
    _parent = parent;
    RefreshActiveInHierarchy();
    _transform->Changed();
    if (parent) parent->_children.push_back(std::move(self));
    else targetScene->_roots.push_back(std::move(self));
    if (targetScene != _scene) {
        GameObject& me = *this;
        // The scene pointer is stored in each object, so the whole subtree has to be updated.
        // Naming the lambda through std::function lets it call itself.
        std::function<void(GameObject&)> set = [&](GameObject& o) {
            o._scene = targetScene;
            for (auto& c : o._children) set(*c);
        };
        set(me);
    }
    // Without this the local values are kept, and the object's world pose follows from its new
    // parent.
    if (worldPositionStays) {
        _transform->SetPosition(worldPos);
        _transform->SetRotation(worldRot);
    }
    if (!World::HasCurrent()) return;
    World& world = World::Current();
    WorldLifecycle::MarkOrderDirty(world);
    bool nowLive = _scene && _scene->IsLive();
    bool nowActive = ActiveInHierarchy();
    // Lifecycle steps depend on the state before and after. An object that was inactive or not
    // live and is now both live and active goes live; an active one moved under an inactive parent
    // in a live scene is deactivated. If it was live and active and still is, just the order is
    // refreshed.
    if (nowLive && (!wasLive || !wasActive) && nowActive) WorldLifecycle::GoLive(world, *this);
    else if (wasLive && wasActive && nowLive && !nowActive) WorldLifecycle::OnDeactivated(world, *this);
}

void GameObject::MoveToScene(Scene& scene) {
    if (_scene == &scene) return;
    // Detaching makes the object a root of its old scene, which is where the search below looks
    // for it.
    if (_parent) SetParent(nullptr);
    Scene* from = _scene;
    bool wasLive = from && from->IsLive();
    std::unique_ptr<GameObject> self;
    for (auto it = from->_roots.begin(); it != from->_roots.end(); ++it)
        if (it->get() == this) {
            self = std::move(*it);
            from->_roots.erase(it);
            break;
        }
    if (!self) return;
    std::function<void(GameObject&)> set = [&](GameObject& o) {
        o._scene = &scene;
        for (auto& c : o._children) set(*c);
    };
    set(*self);
    scene._roots.push_back(std::move(self));
    World& world = World::Current();
    WorldLifecycle::MarkOrderDirty(world);
    // A move between two live scenes starts nothing anew; going live is for an active object that
    // comes from a scene that was not live.
    if (scene.IsLive() && !wasLive && ActiveInHierarchy()) WorldLifecycle::GoLive(world, *this);
}

int GameObject::SiblingIndex() const {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    int current = SiblingIndex();
    if (current < 0) return;
    // Out-of-range positions are pulled in: among four siblings, 9 becomes 3 and -2 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == current) return;
    auto self = std::move(list[current]);
    list.erase(list.begin() + current);
    // The index counts in the list after removal, which makes it the final position: moving A to 2
    // in A B C D leaves B C D, then gives B C A D.
    list.insert(list.begin() + index, std::move(self));
    if (World::HasCurrent()) WorldLifecycle::MarkOrderDirty(World::Current());
}

void GameObject::SetAsLastSibling() {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

std::string GameObject::Path() const {
    return _parent ? _parent->Path() + "/" + Name() : Name();
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (type.kind != TypeKind::Component) {
        Log::Error("\"{}\" is not a component type", type.name);
        return nullptr;
    }
    std::unique_ptr<Object> made = type.create();
    auto* component = dynamic_cast<Component*>(made.get());
    if (!component) return nullptr;
    // Released after the cast has succeeded; until then `made` still owns the object and frees it
    // on the early return.
    made.release();
    return Attach(std::unique_ptr<Component>(component));
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set before the lifecycle call, so the component can already reach its game
    // object there.
    raw->_owner = this;
    _components.push_back(std::move(component));
    if (_scene && _scene->IsLive()) WorldLifecycle::OnComponentAdded(World::Current(), *raw);
    return raw;
}

void Destroy(GameObject* object) {
    // A repeated request for the same object is dropped.
    if (!object || object->IsDestroyRequested()) return;
    WorldLifecycle::RequestDestroy(World::Current(), *object);
}

void Destroy(Component* component) {
    if (!component) return;
    WorldLifecycle::RequestDestroy(World::Current(), *component);
}

void DestroyImmediate(GameObject* object) {
    if (!object) return;
    World::Current().DestroyNow(*object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The move is made on the topmost ancestor, so passing a child keeps its whole tree.
    GameObject* root = object;
    while (root->Parent()) root = root->Parent();
    World::Current().MoveToPersistent(*root);
}

// The result is a snapshot of raw pointers that does not follow later changes. Roots waiting to be
// destroyed are left out, and without a current world the list is empty.
std::vector<GameObject*> AllRootObjects() {
    std::vector<GameObject*> out;
    if (!World::HasCurrent()) return out;
    for (Scene* s : World::Current().LoadedScenes())
        for (auto& r : s->RootObjects())
            if (!r->IsDestroyRequested()) out.push_back(r.get());
    return out;
}

namespace {
// Visits a parent before its children and skips the whole subtree of an inactive or doomed object.
// With `firstOnly`, `out` has to be empty on entry, because a non-empty list is the signal to
// stop.
void CollectTagged(GameObject& o, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    if (!o.ActiveInHierarchy() || o.IsDestroyRequested()) return;
    if (o.CompareTag(tag)) {
        out.push_back(&o);
        if (firstOnly) return;
    }
    for (auto& c : o.Children()) {
        CollectTagged(*c, tag, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
// Unlike the tag search, this one also finds inactive objects.
GameObject* FindNamed(GameObject& o, std::string_view name) {
    if (o.IsDestroyRequested()) return nullptr;
    if (o.Name() == name) return &o;
    for (auto& c : o.Children())
        if (auto* f = FindNamed(*c, name)) return f;
    return nullptr;
}
} // namespace

// The first match follows the order of loaded scenes, then of roots, then depth first within a
// root; no match gives null.
GameObject* FindWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* root : AllRootObjects()) {
        CollectTagged(*root, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* root : AllRootObjects()) CollectTagged(*root, tag, out, false);
    return out;
}

// Names need not be unique: the first match in the same walking order wins, and later ones are not
// reported.
GameObject* FindObjectByName(std::string_view name) {
    for (GameObject* root : AllRootObjects())
        if (auto* f = FindNamed(*root, name)) return f;
    return nullptr;
}

} // namespace Engine
