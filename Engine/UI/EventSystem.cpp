#include "Engine/UI/EventSystem.h"

#include "Engine/Core/Time.h"

#include "Engine/Core/SystemRegistry.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/DrawList.h"

#include <algorithm>

namespace Engine::UI {

EventSystem& EventSystem::Current() {
    return SystemRegistry::Current().Get<EventSystem>();
}

namespace {
// Every raycast-target object at the point, topmost first (only the topmost with firstOnly), into `hits`.
void Raycast(Vector2 screen, bool firstOnly, std::vector<GameObject*>& hits) {
    hits.clear();
    // Scratch kept between calls: hit-testing every frame allocates nothing once warm.
    static std::vector<Canvas*> canvases;
    static std::vector<DrawItem> items;
    Canvas::RootCanvasesInDrawOrder(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas& canvas = **it;
        if (!canvas.IsScreenSpace()) continue;
        items.clear();
        CollectCanvas(canvas, items);
        Vector2 p = canvas.ScreenToCanvas(screen);
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (!item->graphic->raycastTarget || !item->blocksRaycasts || !item->rect.Contains(p)) continue;
            if (item->clipped && !item->clipRect.Contains(p)) continue; // masked away at this point
            GameObject* o = &item->graphic->GetGameObject();
            if (std::find(hits.begin(), hits.end(), o) != hits.end()) continue;
            hits.push_back(o);
            if (firstOnly) return;
        }
    }
}

bool Contains(const std::vector<Ref<GameObject>>& chain, GameObject* o) {
    return std::any_of(chain.begin(), chain.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
}
} // namespace

GameObject* EventSystem::RaycastTop(Vector2 screenPoint) const {
    // The event system and the finger layer ask about the same points in a frame: answer each once.
    std::uint64_t frame = Time::FrameCount();
    for (auto& c : _raycastCache)
        if (c.frame == frame && c.point == screenPoint) return c.hit.Get();
    static std::vector<GameObject*> hits = [] {
        std::vector<GameObject*> list;
        list.reserve(HoverRoom);
        return list;
    }();
    Raycast(screenPoint, true, hits);
    GameObject* top = hits.empty() ? nullptr : hits.front();
    auto& slot = _raycastCache[_raycastCacheNext++ % _raycastCache.size()];
    slot = {frame, screenPoint, Ref<GameObject>(top)};
    return top;
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<GameObject*> hits;
    Raycast(screenPoint, false, hits);
    return hits;
}

bool EventSystem::IsPointOverInterface(Vector2 screenPoint) const {
    return RaycastTop(screenPoint) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.data.pointerCurrentRaycast.Get() != nullptr;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second.data;
}

void EventSystem::OnFrameStart() {
    Canvas::ForceUpdateCanvases();
    InputState& input = SystemRegistry::Current().Get<InputState>();

    _present.clear();
    for (const Touch& t : input.Touches()) {
        _present.push_back(t.fingerId);
        auto [it, fresh] = _pointers.try_emplace(t.fingerId);
        PointerState& p = it->second;
        if (fresh) {
            p.data.pointerId = t.fingerId;
            p.data.position = t.position;
        }
        bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        bool down = t.phase == TouchPhase::Began;
        // A touch that began and ended within one frame arrives as ended only: still a tap.
        if (up && !p.data.pressed) down = true;
        // The same finger id down again before we saw it lift: finish the old gesture first.
        if (down && p.data.pressed) Process(p, p.data.position, false, true, false);
        Process(p, t.position, down, up, false);
    }
    // Touches gone from the input: finish what they left open, then forget them.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        if (it->first == MousePointerId ||
            std::find(_present.begin(), _present.end(), it->first) != _present.end()) {
            ++it;
            continue;
        }
        PointerState& p = it->second;
        if (p.data.pressed) Process(p, p.data.position, false, true, false);
        UpdateHover(p, nullptr);
        it = _pointers.erase(it);
    }

    Vector2 mouse = input.MousePosition();
    bool mouseDown = input.GetMouseButtonDown(0), mouseUp = input.GetMouseButtonUp(0);
    auto [mit, mouseFresh] = _pointers.try_emplace(MousePointerId);
    PointerState& m = mit->second;
    if (mouseFresh) {
        m.data.pointerId = MousePointerId;
        m.data.position = mouse;
    }
    // A mouse that never moved nor clicked is not there (headless runs, touch-only devices).
    if (!m.seen && (mouse != _lastMouse || mouseDown || input.GetMouseButton(0))) m.seen = true;
    _lastMouse = mouse;
    // While a finger touches, the mouse stays out unless it was already pressed: platforms that also
    // report touches as mouse events would otherwise tap everything twice.
    bool touching = !input.Touches().empty();
    if (m.seen && (!touching || m.data.pressed)) {
        if (mouseDown && mouseUp) { // pressed and released within one frame
            Process(m, mouse, true, false, true);
            Process(m, mouse, false, true, true);
        } else {
            Process(m, mouse, mouseDown, mouseUp && m.data.pressed, true);
        }
    }
}

void EventSystem::Process(PointerState& p, Vector2 position, bool down, bool up, bool hovers) {
    PointerEventData& e = p.data;
    e.delta = position - e.position;
    e.position = position;
    GameObject* hit = RaycastTop(position);
    e.pointerCurrentRaycast = hit;
    if (hovers || e.pressed || down) UpdateHover(p, hit);

    if (down) {
        e.pressed = true;
        e.pressPosition = position;
        e.delta = Vector2(0.0f);
        e.dragging = false;
        e.eligibleForClick = true;
        GameObject* press = FindHandler<IPointerDownHandler>(hit);
        e.pointerPress = press;
        e.pointerClick = FindHandler<IPointerClickHandler>(hit);
        e.pointerDrag = FindHandler<IDragHandler>(hit);
        ExecuteOn<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
        // Without a down handler, the object a tap would reach counts as pressed.
        if (!press) e.pointerPress = e.pointerClick;
    }

    if (e.pressed) {
        GameObject* drag = e.pointerDrag.Get();
        bool began = false;
        if (drag && !e.dragging && glm::length(position - e.pressPosition) >= dragThreshold) {
            e.dragging = true;
            began = true;
            // A drag is not a tap: the gesture will not tap when released.
            e.eligibleForClick = false;
            ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            GameObject* press = e.pointerPress.Get();
            if (press && press != drag) {
                ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                e.pointerPress = nullptr;
            }
        }
        if (e.dragging && (began || e.delta != Vector2(0.0f)))
            ExecuteOn<IDragHandler>(e.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
    }

    if (up && e.pressed) Release(p, hit);
    if (up && !hovers) UpdateHover(p, nullptr);
}

void EventSystem::Release(PointerState& p, GameObject* hit) {
    PointerEventData& e = p.data;
    ExecuteOn<IPointerUpHandler>(e.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* tapTarget = e.pointerClick.Get();
    if (e.eligibleForClick && tapTarget && FindHandler<IPointerClickHandler>(hit) == tapTarget)
        ExecuteOn<IPointerClickHandler>(tapTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (e.dragging)
        ExecuteOn<IEndDragHandler>(e.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.pressed = false;
    e.dragging = false;
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.pointerClick = nullptr;
    e.pointerDrag = nullptr;
}

void EventSystem::UpdateHover(PointerState& p, GameObject* hit) {
    // The new chain and the old one in lists kept between calls: hovering allocates nothing once warm.
    // Both stay put while the handlers run (they cannot reach back into the hover update).
    std::vector<Ref<GameObject>>& chain = _hoverChain;
    std::vector<Ref<GameObject>>& old = _hoverOld;
    chain.clear();
    for (GameObject* o = hit; o; o = o->Parent())
        chain.emplace_back(o);
    old.swap(p.hovered);
    p.hovered.assign(chain.begin(), chain.end());
    for (auto& r : old)
        if (GameObject* o = r.Get(); o && !Contains(chain, o))
            ExecuteOn<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (auto& r : chain)
        if (GameObject* o = r.Get(); o && !Contains(old, o))
            ExecuteOn<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
    old.clear();
}

} // namespace Engine::UI
