#include "Vennor/Core/ThiefGameEvent.h"

#include <algorithm>

namespace Vennor::Core {

namespace {
std::vector<IThiefGameEventListener*>& Listeners() {
    static std::vector<IThiefGameEventListener*> listeners;
    return listeners;
}
} // namespace

void ThiefGameEvent::Reset() {
    Listeners() = {};
}

void ThiefGameEvent::AddListener(IThiefGameEventListener* listener) {
    if (!listener || HasListener(listener)) return;
    Listeners().push_back(listener);
}

void ThiefGameEvent::RemoveListener(IThiefGameEventListener* listener) {
    std::erase(Listeners(), listener);
}

void ThiefGameEvent::Trigger(const std::string& action, bool /*useDebug*/) {
    // Walk a copy, and skip anyone removed meanwhile, so a listener that leaves (or is destroyed) during
    // the call is never reached through a stale pointer.
    auto snapshot = Listeners();
    for (IThiefGameEventListener* l : snapshot)
        if (HasListener(l)) l->OnThiefGameEvent(action);
}

bool ThiefGameEvent::HasListener(const IThiefGameEventListener* listener) {
    auto& l = Listeners();
    return std::find(l.begin(), l.end(), listener) != l.end();
}

int ThiefGameEvent::ListenerCount() {
    return static_cast<int>(Listeners().size());
}

} // namespace Vennor::Core
