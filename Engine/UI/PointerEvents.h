#pragma once
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Math.h"

namespace Engine::UI {

// Pointer ids: the mouse is MousePointerId; touches keep their finger ids (0 and up).
constexpr int MousePointerId = -1;

// What a handler learns about the pointer. Positions are screen pixels, origin bottom-left.
struct PointerEventData {
    int pointerId = MousePointerId;
    Vector2 position{0.0f};      // where the pointer is now
    Vector2 pressPosition{0.0f}; // where it went down (valid while pressed and in the release events)
    Vector2 delta{0.0f};         // movement since the previous frame
    bool pressed = false;        // the button or finger is down
    bool dragging = false;       // a drag has begun in this gesture
    bool eligibleForClick = false;
    Ref<GameObject> pointerCurrentRaycast; // the topmost interface object under the pointer (may be empty)
    Ref<GameObject> pointerPress;          // the object that took the press
    Ref<GameObject> pointerDrag;           // the object that takes the drag
    Ref<GameObject> pointerClick;          // the object a release over it would tap

    // Movement since the press.
    Vector2 TotalDelta() const { return position - pressPosition; }
};

// Handlers that interface components implement. The event system delivers each event to the first object,
// walking up from the one under the pointer, that has an active and enabled component implementing it,
// and there to every such component of that object.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
// A tap: press and release over the same handler without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// The first object from `start` upwards that has an active, enabled component implementing H.
template <typename H> GameObject* FindHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->Parent())
        for (auto& c : o->Components())
            if (!c->IsDestroyRequested() && c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    return nullptr;
}

// Calls fn on every active, enabled component of `target` implementing H. Returns whether one was found.
template <typename H, typename F> bool ExecuteOn(GameObject* target, F&& fn) {
    if (!target || !target->IsAlive()) return false;
    std::vector<std::pair<Component*, H*>> handlers;
    for (auto& c : target->Components())
        if (!c->IsDestroyRequested() && c->IsActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get(), h);
    // Collected first: a handler may add components while we call them; one switched off by an earlier
    // handler is skipped.
    for (auto [c, h] : handlers)
        if (c->IsActiveAndEnabled() && !c->IsDestroyRequested()) fn(*h);
    return !handlers.empty();
}

} // namespace Engine::UI
