#pragma once
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class Scene;
class TypeInfo;

// A node of the scene graph: a name, tag, layer, active flag, a transform, ordered children and the
// components it owns. The scene owns its root objects; each object owns its children.
class GameObject : public Object {
public:
    // Makes an object at the root of a scene (the active scene when none is given).
    static GameObject* Create(std::string name, Scene* scene = nullptr, bool rectTransform = false);
    // Makes an object as the last child of a parent.
    static GameObject* Create(std::string name, GameObject& parent, bool rectTransform = false);
    ~GameObject() override;

    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    RectTransform* GetRectTransform() const { return _transform->IsRect() ? static_cast<RectTransform*>(_transform.get()) : nullptr; }
    // Gives this object a rectangle transform (keeping its local position, rotation and scale).
    RectTransform& EnsureRectTransform();

    Scene* GetScene() const { return _scene; }
    GameObject* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    GameObject* Child(std::string_view name) const;
    // Reparents (null: to the scene root). World position is kept unless told otherwise.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // Moves a root object (with its subtree) to another scene; it comes to life there if that scene runs.
    void MoveToScene(Scene& scene);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // "Root/Child/Grandchild" from the scene root.
    std::string Path() const;

    template <typename T> T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    // The object first, then each child's subtree depth first.
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same list written into `out` (emptied first): a caller that keeps the vector allocates only when
    // the list outgrows it.
    template <typename T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    bool IsDestroyRequested() const { return _destroyRequested; }

private:
    friend class World;
    friend class Scene;
    friend class Component;
    GameObject(std::string name, bool rectTransform);
    Component* Attach(std::unique_ptr<Component> component);
    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    // Kept equal to _activeSelf and the parent's value, so the per-frame checks of every component do
    // not walk up the tree.
    bool _activeInHierarchy = true;
    void RefreshActiveInHierarchy();
    bool _destroyRequested = false;
    std::unique_ptr<Transform> _transform;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

// Destroys an object (with its children and components) or a component at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys at once; for tools and tests, never during a frame's walk.
void DestroyImmediate(GameObject* object);

// Copies a template object with its subtree and components; references into the copied subtree point to
// the copies, references outside keep their targets. The copy's creation and enabling steps run at once.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent = nullptr);
template <typename T> T* Instantiate(const T& originalComponent, GameObject* parent = nullptr);

// Moves a root object to the scene that lives across scene loads.
void DontDestroyOnLoad(GameObject* object);

// The first active object with the tag, in the loaded scenes; null when there is none.
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
GameObject* FindObjectByName(std::string_view name);
template <typename T> T* FindObjectOfType(bool includeInactive = false);
template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
// Every root object of the loaded scenes (persistent scene first).
std::vector<GameObject*> AllRootObjects();

} // namespace Engine

#include "Engine/Core/Component.h"

namespace Engine {

template <typename T> T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (requires { T::StaticType(); }) return static_cast<T*>(AddComponent(T::StaticType()));
    else return static_cast<T*>(Attach(std::make_unique<T>()));
}

template <typename T> T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (!c->_destroyRequested)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
        if (!c->_destroyRequested)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <typename T> void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : _components)
        if (!c->_destroyRequested)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : _children) child->CollectInChildren(out, includeInactive);
}

template <typename T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    CollectInChildren(out, includeInactive);
}

template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // The first in the same order as GetComponentsInChildren, without building the list.
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    for (auto& c : _components)
        if (!c->_destroyRequested)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    for (auto& child : _children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <typename T> T* Instantiate(const T& originalComponent, GameObject* parent) {
    GameObject* copy = Instantiate(originalComponent.GetGameObject(), parent);
    // The component at the same place in the copy.
    auto& comps = originalComponent.GetGameObject().Components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &originalComponent) return dynamic_cast<T*>(copy->Components()[i].get());
    return copy->GetComponent<T>();
}

template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : AllRootObjects()) {
        auto found = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

template <typename T> T* FindObjectOfType(bool includeInactive) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace Engine
