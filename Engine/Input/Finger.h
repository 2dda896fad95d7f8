#pragma once
#include "Engine/Core/Math.h"

namespace Engine::Fingers {

// One finger on the screen (the mouse's left button counts as a finger while no touch is down). Screen
// positions are pixels with the origin at the bottom-left.
class Finger {
public:
    static constexpr int MouseIndex = -1;

    // The touch's finger id, or MouseIndex.
    int Index() const { return _index; }
    Vector2 ScreenPosition() const { return _screenPosition; }
    Vector2 LastScreenPosition() const { return _lastScreenPosition; }
    Vector2 StartScreenPosition() const { return _startScreenPosition; }
    Vector2 ScreenDelta() const { return _screenPosition - _lastScreenPosition; }
    // Whether the finger is over an interface element now (refreshed every frame).
    bool IsOverGui() const { return _isOverGui; }
    // Whether it was over an interface element when it went down.
    bool StartedOverGui() const { return _startedOverGui; }
    // Seconds of real time since it went down.
    float Age() const { return _age; }
    // Down now; false in the finger-up event and afterwards.
    bool IsDown() const { return _down; }
    bool IsMouse() const { return _index == MouseIndex; }

private:
    friend class FingerLayer;
    int _index = 0;
    Vector2 _screenPosition{0.0f}, _lastScreenPosition{0.0f}, _startScreenPosition{0.0f};
    bool _isOverGui = false;
    bool _startedOverGui = false;
    bool _down = false;
    bool _active = false;
    float _age = 0.0f;
};

} // namespace Engine::Fingers
