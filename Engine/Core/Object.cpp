/*
 * Gives objects their ids and life tokens, and reports the death of watched objects to the linked
 * death watches. The watches form a doubly linked list through their own nodes, with its head
 * here, so linking and unlinking take constant time.
 */
#include "Engine/Core/Object.h"

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>

namespace Engine {

namespace {
std::uint64_t NextInstanceId() {
    static std::uint64_t next = 1;
    return next++;
}
} // namespace

Object::Object() : _instanceId(NextInstanceId()), _life(std::make_shared<Detail::LifeToken>()) {}

// An object already marked destroyed is not reported again, because EndLife reports only while the
// token is still alive.
Object::~Object() { Detail::EndLife(*_life); }

namespace Detail {
namespace {
constinit DeathWatch* g_firstDeathWatch = nullptr;
} // namespace

void LinkDeathWatch(DeathWatch& watch) {
    if (watch.linked) return;
    watch.previous = nullptr;
    watch.next = g_firstDeathWatch;
    if (g_firstDeathWatch) g_firstDeathWatch->previous = &watch;
    g_firstDeathWatch = &watch;
    watch.linked = true;
}

void UnlinkDeathWatch(DeathWatch& watch) {
    if (!watch.linked) return;
    if (watch.previous) watch.previous->next = watch.next;
    else g_firstDeathWatch = watch.next;
    if (watch.next) watch.next->previous = watch.previous;
    watch.previous = watch.next = nullptr;
    watch.linked = false;
}

void ReportWatchedDeath() {
    for (DeathWatch* w = g_firstDeathWatch; w; w = w->next)
        w->report(w->owner);
}
} // namespace Detail

std::string Demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string result = (status == 0 && out) ? out : mangled;
    // __cxa_demangle allocates with malloc, so free must release it; on failure out is null, which
    // free accepts.
    std::free(out);
    return result;
}

} // namespace Engine
