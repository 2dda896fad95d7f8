#include "Vennor/Core/ThiefGameEvent.h"

#include <algorithm>
#include <deque>

namespace Vennor::Core {

namespace {
std::vector<IThiefGameEventListener*>& Listeners() {
    static std::vector<IThiefGameEventListener*> listeners;
    return listeners;
}

// The copies that broadcasts walk, one per nesting depth, kept with their room so a broadcast in a frame
// allocates nothing (a deque: a deeper copy added never moves the ones being walked).
struct Walks {
    std::deque<std::vector<IThiefGameEventListener*>> copies{2};
    std::size_t depth = 0;
};
Walks& TheWalks() {
    static Walks walks;
    return walks;
}
} // namespace

void ThiefGameEvent::Reset() {
    Listeners() = {};
}

void ThiefGameEvent::AddListener(IThiefGameEventListener* listener) {
    if (!listener || HasListener(listener)) return;
    Listeners().push_back(listener);
    for (auto& copy : TheWalks().copies) copy.reserve(Listeners().size());
}

void ThiefGameEvent::RemoveListener(IThiefGameEventListener* listener) {
    std::erase(Listeners(), listener);
}

void ThiefGameEvent::Trigger(const std::string& action, bool /*useDebug*/) {
    // Walk a copy, and skip anyone removed meanwhile, so a listener that leaves (or is destroyed) during
    // the call is never reached through a stale pointer.
    Walks& walks = TheWalks();
    if (walks.depth == walks.copies.size()) walks.copies.emplace_back();
    auto& snapshot = walks.copies[walks.depth];
    snapshot.assign(Listeners().begin(), Listeners().end());
    struct Depth {
        Walks& walks;
        explicit Depth(Walks& w) : walks(w) { ++walks.depth; }
        ~Depth() { --walks.depth; }
    } depth(walks);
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
