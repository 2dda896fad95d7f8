#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Core/RuntimeSystem.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// Input as seen during one frame. Backends and tests queue events; they are applied at the start of each
// frame (this system runs first), so "went down this frame" holds for exactly one frame. Screen positions are pixels with
// the origin at the bottom-left.
class InputState : public IRuntimeSystem {
public:
    // Queued from a backend or a test.
    void QueueKey(KeyCode key, bool down);
    void QueuePointerPosition(Vector2 position);
    void QueueMouseButton(int button, bool down);
    void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);

    void BeginFrame();
    void OnFrameStart() override { BeginFrame(); }

    bool GetKey(KeyCode key) const { return _keys[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return _keysDown[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return _keysUp[Index(key)]; }
    Vector2 MousePosition() const { return _pointer; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && _buttons[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && _buttonsDown[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && _buttonsUp[b]; }
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches.at(index); }
    const std::vector<Touch>& Touches() const { return _touches; }
    bool AnyKeyDown() const;

private:
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    struct QueuedEvent {
        enum class Kind { Key, Pointer, Button, Touch } kind;
        int code;
        bool down;
        Vector2 position;
        TouchPhase phase;
    };
    std::vector<QueuedEvent> _queue;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> _keys{}, _keysDown{}, _keysUp{};
    std::array<bool, 3> _buttons{}, _buttonsDown{}, _buttonsUp{};
    Vector2 _pointer{0.0f};
    std::vector<Touch> _touches;
};

// The current runtime's input.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static Vector2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static int TouchCount();
    static Touch GetTouch(int index);
    static InputState& State();
};

} // namespace Engine
