#include "Engine/Input/FingerLayer.h"

#include "Engine/Core/SystemRegistry.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"

#include <algorithm>

namespace Engine::Fingers {

FingerLayer& FingerLayer::Current() {
    return SystemRegistry::Current().Get<FingerLayer>();
}

const std::vector<Finger*>& FingerLayer::ActiveFingers() const {
    return _active;
}

Finger* FingerLayer::Find(int index) const {
    for (Finger* f : _active)
        if (f->_index == index) return f;
    return nullptr;
}

Finger& FingerLayer::Acquire(int index) {
    for (auto& f : _pool)
        if (!f->_active) {
            f->_index = index;
            return *f;
        }
    _pool.push_back(std::make_unique<Finger>());
    _pool.back()->_index = index;
    return *_pool.back();
}

namespace {
bool OverInterface(Vector2 p) {
    // No event system means no canvas has come to life: nothing to be over.
    auto* events = SystemRegistry::Current().Find<UI::EventSystem>();
    return events && events->IsPointOverInterface(p);
}
} // namespace

void FingerLayer::Down(Finger& f, Vector2 position) {
    f._active = true;
    f._down = true;
    f._age = 0.0f;
    f._screenPosition = f._lastScreenPosition = f._startScreenPosition = position;
    f._isOverGui = f._startedOverGui = OverInterface(position);
    _active.push_back(&f);
    _onFingerDown.Invoke(f);
}

void FingerLayer::Move(Finger& f, Vector2 position, float dt) {
    f._lastScreenPosition = f._screenPosition;
    f._screenPosition = position;
    f._age += dt;
    f._isOverGui = OverInterface(position);
}

void FingerLayer::Up(Finger& f, Vector2 position) {
    f._lastScreenPosition = f._screenPosition;
    f._screenPosition = position;
    f._isOverGui = OverInterface(position);
    f._down = false;
    std::erase(_active, &f);
    _onFingerUp.Invoke(f);
    // Back to the pool only now, so listeners see the finger whole during the event.
    f._active = false;
}

void FingerLayer::OnFrameStart() {
    InputState& input = SystemRegistry::Current().Get<InputState>();
    float dt = Time::UnscaledDeltaTime();
    const auto& touches = input.Touches();
    Vector2 mousePos = input.MousePosition();

    // The mouse is a finger only while no touch is down; touches win.
    if (Finger* mouse = Find(Finger::MouseIndex)) {
        if (!touches.empty() || !simulateWithMouse || !input.GetMouseButton(0))
            Up(*mouse, mousePos);
        else
            Move(*mouse, mousePos, dt);
    } else if (simulateWithMouse && touches.empty() && input.GetMouseButtonDown(0)) {
        Finger& f = Acquire(Finger::MouseIndex);
        Down(f, mousePos);
        if (!input.GetMouseButton(0)) Up(f, mousePos); // pressed and released within the frame
    }

    for (const Touch& t : touches) {
        Finger* f = Find(t.fingerId);
        // The same id down again before we saw it lift: the old finger goes up first.
        if (f && t.phase == TouchPhase::Began) {
            Up(*f, f->_screenPosition);
            f = nullptr;
        }
        if (!f)
            Down(Acquire(t.fingerId), t.position); // also a touch that began and ended within the frame
        else
            Move(*f, t.position, dt);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            if (Finger* g = Find(t.fingerId)) Up(*g, t.position);
    }
    // Touches that left the input without an end. Walk a copy (kept between frames, so no allocation once
    // warm), as each finger-up takes the finger out of the active list.
    _walk.assign(_active.begin(), _active.end());
    for (Finger* f : _walk) {
        if (f->IsMouse()) continue;
        bool present = std::any_of(touches.begin(), touches.end(),
                                   [&](const Touch& t) { return t.fingerId == f->_index; });
        if (!present) Up(*f, f->_screenPosition);
    }
}

} // namespace Engine::Fingers
