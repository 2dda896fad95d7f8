/*
 * Replaces global operator new and delete for the program it is linked into, so allocations pass
 * through Counted on their way to malloc or aligned_alloc. Counted raises one total shared by all
 * threads, which Count reads, and also prints a stack while an armed TraceScope holds g_tracing
 * above zero. Frees are not counted, so they never lower the total.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<int> g_tracing{0};
// Per thread, so an allocation made while printing a stack is counted but does not start another
// trace and recurse.
thread_local bool t_inTrace = false;

void Counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed) == 0 || t_inTrace) [[likely]]
        return;
    t_inTrace = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    static constexpr char Header[] = "allocation:\n";
    (void)!write(STDERR_FILENO, Header, sizeof(Header) - 1);
    // Writes straight to the descriptor, since backtrace_symbols would malloc its result; the
    // innermost frame is dropped.
    backtrace_symbols_fd(frames + 1, n - 1, STDERR_FILENO);
    t_inTrace = false;
}
} // namespace

std::uint64_t AllocationCounter::Count() { return g_allocations.load(std::memory_order_relaxed); }

AllocationCounter::TraceScope::TraceScope() {
    // The environment is read once, at the first scope; later changes have no effect.
    static const bool wanted = [] {
        if (!std::getenv("VENNOR_ALLOC_TRACE")) return false;
        void* warm[1];
        backtrace(warm, 1); // its first call loads the unwinder, which allocates
        return true;
    }();
    _armed = wanted;
    if (_armed) g_tracing.fetch_add(1);
}
AllocationCounter::TraceScope::~TraceScope() {
    if (_armed) g_tracing.fetch_sub(1);
}

void* operator new(std::size_t size) {
    Counted();
    // malloc(0) may return null, which would look like exhaustion, so zero becomes one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    Counted();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Counted();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
    Counted();
    std::size_t a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment: 20 bytes at 16 become 32.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
