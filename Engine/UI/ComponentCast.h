#pragma once
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"

#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine::UI::Detail {

// The interface's per-frame walks ask "is this component a T?" of every component of every interface
// object. A failing dynamic_cast compares type names up the class tree, so the answer is kept per dynamic
// type: the list grows once per class met, and a lookup is a few pointer compares. Only for the
// interface's own component classes, which derive from Component once and not virtually.
template <typename T> T* As(Component* c) {
    static_assert(std::is_base_of_v<Component, T>);
    struct Known {
        const std::type_info* type;
        bool is;
    };
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*c);
    for (const Known& k : known)
        if (k.type == type) return k.is ? static_cast<T*>(c) : nullptr;
    const bool is = dynamic_cast<T*>(c) != nullptr;
    known.push_back({type, is});
    return is ? static_cast<T*>(c) : nullptr;
}

// GetComponent<T> without the name compares: the first T not being destroyed.
template <typename T> T* Find(const GameObject& o) {
    for (auto& c : o.Components())
        if (!c->IsDestroyRequested())
            if (T* t = As<T>(c.get())) return t;
    return nullptr;
}

// The first enabled T not being destroyed.
template <typename T> T* FindEnabled(const GameObject& o) {
    for (auto& c : o.Components())
        if (!c->IsDestroyRequested() && c->Enabled())
            if (T* t = As<T>(c.get())) return t;
    return nullptr;
}

// Calls f(T&) for each T not being destroyed, in component order, without building a list.
template <typename T, typename F> void ForEach(const GameObject& o, F&& f) {
    for (auto& c : o.Components())
        if (!c->IsDestroyRequested())
            if (T* t = As<T>(c.get())) f(*t);
}

} // namespace Engine::UI::Detail
