/*
 * Turns raw key, pointer, button and touch events into a snapshot that stays the same until the
 * next frame begins. The Queue methods only append to one shared list, so arrival order is kept
 * across devices. BeginFrame clears the previous frame's edges, replays that list and empties it.
 * The static Input calls forward to the InputState of the current SystemRegistry.
 */
#include "Engine/Input/Input.h"

#include "Engine/Core/SystemRegistry.h"

#include <algorithm>

namespace Engine {

void InputState::QueueKey(KeyCode key, bool down) {
    _queue.push_back({QueuedEvent::Kind::Key, static_cast<int>(key), down, {}, TouchPhase::Began});
}
void InputState::QueuePointerPosition(Vector2 p) {
    _queue.push_back({QueuedEvent::Kind::Pointer, 0, false, p, TouchPhase::Began});
}
void InputState::QueueMouseButton(int button, bool down) {
    _queue.push_back({QueuedEvent::Kind::Button, button, down, {}, TouchPhase::Began});
}
void InputState::QueueTouch(int fingerId, TouchPhase phase, Vector2 p) {
    _queue.push_back({QueuedEvent::Kind::Touch, fingerId, false, p, phase});
}

// Looks at this frame's press edges, mouse buttons included; a key merely held or a new touch does
// not count.
bool InputState::AnyKeyDown() const {
    return std::any_of(_keysDown.begin(), _keysDown.end(), [](bool b) { return b; }) ||
           std::any_of(_buttonsDown.begin(), _buttonsDown.end(), [](bool b) { return b; });
}

void InputState::BeginFrame() {
    _keysDown.fill(false);
    _keysUp.fill(false);
    _buttonsDown.fill(false);
    _buttonsUp.fill(false);
    // Touches that ended last frame leave; the rest become stationary until they move again.
    std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    for (auto& e : _queue) {
        switch (e.kind) {
        case QueuedEvent::Kind::Key: {
            // Drops None and out-of-range codes before they index the arrays, so GetKey(None)
            // stays false.
            if (e.code <= 0 || e.code >= static_cast<int>(KeyCode::Count)) break;
            auto i = static_cast<size_t>(e.code);
            // An edge needs a change of state, so repeated downs of a held key add none. Down then
            // up in one queue leaves GetKeyDown and GetKeyUp both true and GetKey false.
            if (e.down && !_keys[i]) _keysDown[i] = true;
            if (!e.down && _keys[i]) _keysUp[i] = true;
            _keys[i] = e.down;
            break;
        }
        case QueuedEvent::Kind::Pointer: _pointer = e.position; break;
        case QueuedEvent::Kind::Button:
            if (e.code < 0 || e.code >= 3) break;
            if (e.down && !_buttons[e.code]) _buttonsDown[e.code] = true;
            if (!e.down && _buttons[e.code]) _buttonsUp[e.code] = true;
            _buttons[e.code] = e.down;
            break;
        case QueuedEvent::Kind::Touch: {
            auto it = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.fingerId == e.code; });
            if (e.phase == TouchPhase::Began || it == _touches.end()) {
                if (it != _touches.end()) _touches.erase(it);
                _touches.push_back({e.code, e.position, Vector2(0.0f), TouchPhase::Began});
            } else {
                // Taken before position is overwritten, so moves add up: x going 10, 14, 20 in one
                // frame gives a delta of 10.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                // A touch that began this frame stays Began through later moves; only Ended or
                // Canceled replaces it.
                if (it->phase != TouchPhase::Began || e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
                    it->phase = e.phase;
            }
            break;
        }
        }
    }
    _queue.clear();
}

InputState& Input::State() { return SystemRegistry::Current().Get<InputState>(); }
bool Input::GetKey(KeyCode key) { return State().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
Vector2 Input::MousePosition() { return State().MousePosition(); }
bool Input::GetMouseButton(int b) { return State().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return State().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return State().GetMouseButtonUp(b); }
int Input::TouchCount() { return State().TouchCount(); }
// Returns a copy, which outlives later changes to the list; an index out of range throws from
// at().
Touch Input::GetTouch(int index) { return State().GetTouch(index); }

} // namespace Engine
