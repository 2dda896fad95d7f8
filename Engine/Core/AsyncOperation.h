#pragma once
#include "Engine/Core/Event.h"

namespace Engine {

// Progress of an asynchronous operation such as a scene load: 0 to 0.9 while loading, then 1 once
// activated. With scene activation held back, it waits at 0.9.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool AllowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }
    bool Failed() const { return _failed; }

    Event<AsyncOperation&>& Completed() { return _completed; }

    // Driven by the operation's owner.
    void SetProgress(float p) { _progress = p; }
    void Complete(bool failed = false) {
        _progress = 1.0f;
        _done = true;
        _failed = failed;
        _completed.Invoke(*this);
    }

private:
    float _progress = 0;
    bool _done = false;
    bool _failed = false;
    bool _allowActivation = true;
    Event<AsyncOperation&> _completed;
};

} // namespace Engine
