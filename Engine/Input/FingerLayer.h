#pragma once
#include "Engine/Core/Event.h"
#include "Engine/Core/RuntimeSystem.h"
#include "Engine/Input/Finger.h"
#include "Engine/UI/EventSystem.h"

#include <memory>
#include <vector>

namespace Engine::Fingers {

// Fingers over the frame's input: touches, and the mouse's left button while no touch is down. Runs at the
// start of the frame right after the interface's event system, so a finger's over-interface flags agree
// with what the interface saw this frame.
//
//   input this frame                  | effect
//   ----------------------------------|--------------------------------------------------------------
//   touch began / left button down    | a finger goes down: start = position, StartedOverGui and
//                                     | IsOverGui from the interface at that point; OnFingerDown
//   touch moved / stationary / held   | position, IsOverGui and Age refreshed
//   touch ended or cancelled / up     | position refreshed, then OnFingerUp; the finger is then gone
//   a touch began while the mouse     | the mouse finger goes up first (touch wins)
//   finger was down                   |
//
// Finger objects are pooled by the layer and never freed while it lives, so a Finger* kept by a listener
// stays valid (compare it with the finger of a later event to tell fingers apart; a finger that went up
// may be reused for a later one, and IsDown() then tells).
class FingerLayer : public IRuntimeSystem {
public:
    void OnFrameStart() override;

    // The current runtime's finger layer (made on first use).
    static FingerLayer& Current();

    bool simulateWithMouse = true;

    Event<Finger&>& OnFingerDown() { return _onFingerDown; }
    Event<Finger&>& OnFingerUp() { return _onFingerUp; }
    // Fingers down now, in the order they went down. The list changes with the next finger event: copy it
    // to keep it.
    const std::vector<Finger*>& ActiveFingers() const;

private:
    Finger* Find(int index) const;
    Finger& Acquire(int index);
    void Down(Finger& f, Vector2 position);
    void Move(Finger& f, Vector2 position, float dt);
    void Up(Finger& f, Vector2 position);

    std::vector<std::unique_ptr<Finger>> _pool;
    std::vector<Finger*> _active;
    std::vector<Finger*> _walk;
    Event<Finger&> _onFingerDown;
    Event<Finger&> _onFingerUp;
};

} // namespace Engine::Fingers
