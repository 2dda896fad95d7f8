#pragma once
#include <array>
#include <cstdint>
#include "Engine/Core/Object.h"
#include "Engine/Core/RuntimeSystem.h"
#include "Engine/UI/PointerEvents.h"

#include <map>
#include <vector>

namespace Engine::UI {

// Turns the frame's mouse and touches into pointer events on interface objects. It runs at the start of
// each frame, after input, before any component's step.
//
// Hit test: the topmost graphic under the pointer that is a raycast target and whose alpha groups block
// raycasts, taking canvases by descending sortOrder and, inside one, later draw order first. Alpha and
// interactable do not matter to the hit test.
//
// One pointer, per frame (H = the handler found walking up from the hit object for each kind of event):
//
//   situation                           | events, in order
//   ------------------------------------|------------------------------------------------------------------
//   hit object changes                  | exit on objects left (deepest first), enter on objects entered
//   goes down                           | down on H(down); press target = that, or H(click) without one;
//                                       | drag target = H(drag); tap target = H(click)
//   pressed, moved >= dragThreshold     | begin-drag then drag on the drag target, once; from then on no tap
//   from the press, with a drag target  | and the press target (if another object) gets up at once
//   dragging and moved this frame       | drag
//   released                            | up on the press target; tap when H(click) under the pointer is
//                                       | the tap target and no drag began; end-drag when dragging
//   touch released                      | then exit on every hovered object (a lifted finger hovers nothing)
//
// The mouse is pointer MousePointerId (left button) and hovers while up; it counts once it has moved or
// been pressed, and sits out while a touch is down. Touches are pointers with their finger ids and hover
// only while down.
class EventSystem : public IRuntimeSystem {
public:
    void OnFrameStart() override;

    static EventSystem& Current();

    float dragThreshold = 10.0f; // pixels

    // Whether the pointer was over an interface object at this frame's update (mouse by default).
    bool IsPointerOverGameObject(int pointerId = MousePointerId) const;
    // Whether a screen point is over an interface object now.
    bool IsPointOverInterface(Vector2 screenPoint) const;
    // The topmost interface object at a screen point (null over none).
    GameObject* RaycastTop(Vector2 screenPoint) const;
    // Every raycast-target object at the point, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 screenPoint) const;

    // The pointer's state (null when the pointer is unknown).
    const PointerEventData* GetPointer(int pointerId) const;

private:
    struct CachedRaycast {
        std::uint64_t frame = 0;
        Vector2 point{0.0f};
        Ref<GameObject> hit;
    };
    mutable std::array<CachedRaycast, 4> _raycastCache{};
    mutable size_t _raycastCacheNext = 0;
    // Room for a hover chain deeper than any screen's, so a panel coming up under the pointer does not
    // make the hover lists grow in that frame.
    static constexpr std::size_t HoverRoom = 32;
    static std::vector<Ref<GameObject>> HoverList() {
        std::vector<Ref<GameObject>> list;
        list.reserve(HoverRoom);
        return list;
    }
    struct PointerState {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered = HoverList(); // hit object and its ancestors, deepest first
        bool seen = false;
    };
    void Process(PointerState& p, Vector2 position, bool down, bool up, bool hovers);
    void UpdateHover(PointerState& p, GameObject* hit);
    void Release(PointerState& p, GameObject* hit);

    std::map<int, PointerState> _pointers;
    Vector2 _lastMouse{0.0f};
    // Scratch of the frame walk and the hover update, kept so a frame allocates nothing once warm.
    std::vector<int> _present;
    std::vector<Ref<GameObject>> _hoverChain = HoverList(), _hoverOld = HoverList();
};

} // namespace Engine::UI
