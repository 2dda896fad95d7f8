#pragma once
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"

#include <cstdint>
#include <type_traits>

namespace Engine::UI {
class Canvas;
class CanvasGroup;
class CanvasScaler;
class ContentSizeFitter;
class Graphic;
class Image;
class LayoutElement;
class LayoutGroup;
class RectMask;
class Selectable;
class Text;
} // namespace Engine::UI

namespace Engine::UI::Detail {

// The interface's per-frame walks ask "is this component a T?" of every component of every interface
// object. A failing dynamic_cast compares type names up the class tree, so the answers for the
// interface's own classes are kept per dynamic type, as one set of bits found by a hash of the type.
enum Kind : std::uint32_t {
    KindCanvas = 1u << 0,
    KindCanvasGroup = 1u << 1,
    KindCanvasScaler = 1u << 2,
    KindContentSizeFitter = 1u << 3,
    KindGraphic = 1u << 4,
    KindImage = 1u << 5,
    KindLayoutElement = 1u << 6,
    KindLayoutGroup = 1u << 7,
    KindSelectable = 1u << 8,
    KindText = 1u << 9,
    KindRectMask = 1u << 10,
};
std::uint32_t KindsOf(const Component& c);

template <typename T> constexpr std::uint32_t KindOf() {
    if constexpr (std::is_same_v<T, Canvas>) return KindCanvas;
    else if constexpr (std::is_same_v<T, CanvasGroup>) return KindCanvasGroup;
    else if constexpr (std::is_same_v<T, CanvasScaler>) return KindCanvasScaler;
    else if constexpr (std::is_same_v<T, ContentSizeFitter>) return KindContentSizeFitter;
    else if constexpr (std::is_same_v<T, Graphic>) return KindGraphic;
    else if constexpr (std::is_same_v<T, Image>) return KindImage;
    else if constexpr (std::is_same_v<T, LayoutElement>) return KindLayoutElement;
    else if constexpr (std::is_same_v<T, LayoutGroup>) return KindLayoutGroup;
    else if constexpr (std::is_same_v<T, Selectable>) return KindSelectable;
    else if constexpr (std::is_same_v<T, Text>) return KindText;
    else if constexpr (std::is_same_v<T, RectMask>) return KindRectMask;
    else static_assert(!sizeof(T), "not one of the interface's kinds");
}

// Only for those classes, which derive from Component once and not virtually.
template <typename T> T* As(Component* c) {
    return (KindsOf(*c) & KindOf<T>()) ? static_cast<T*>(c) : nullptr;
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
