#pragma once

namespace Engine {

// A facility that takes part in the frame (physics, tweens, the interface's event system, audio, storage).
// Systems run in the order of the runtime's one table (see Engine/Runtime/StandardSystems.cpp).
class IRuntimeSystem {
public:
    virtual ~IRuntimeSystem() = default;
    virtual void OnFrameStart() {}             // after input events, before fixed steps
    virtual void OnFixedStep(float fixedDelta) {} // after components' fixed steps
    virtual void OnAfterUpdate() {}            // after per-frame steps and routines (tweens)
    virtual void OnLateUpdate() {}             // after late steps
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}             // after deferred destruction
    virtual void OnFocusChanged(bool hasFocus) {}
    virtual void OnQuit() {}
};

} // namespace Engine
