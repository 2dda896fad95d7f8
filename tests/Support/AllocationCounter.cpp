/*
 * Replaces the global operator new and delete so that the forms of new defined here pass through
 * one counting hook before they take memory from the C heap. The hook raises a process-wide total
 * and, while a trace or a first-allocation capture is on, also takes the call stack. The scope
 * types only switch the atomic flags that the hook reads, so allocations on other threads are seen
 * too. Unwinding can itself allocate, so the unwinder is warmed up before a flag is raised, and a
 * thread-local flag stops the hook from recursing.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<int> g_tracing{0};
thread_local bool t_inTrace = false;

// The first allocation's stack while a FirstAllocation lives: fixed storage, written once.
constexpr int MaxFrames = 48;
std::atomic<bool> g_capturing{false};
std::atomic<bool> g_captured{false};
void* g_frames[MaxFrames];
int g_frameCount = 0;

void WarmUnwinder() {
    static const bool warm = [] {
        void* frames[1];
        backtrace(frames, 1); // its first call loads the unwinder, which allocates
        return true;
    }();
    (void)warm;
}

// Runs inside operator new, so its normal path is one relaxed add and two relaxed loads; the total
// orders no other data.
void Counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const bool tracing = g_tracing.load(std::memory_order_relaxed) != 0;
    const bool capturing = g_capturing.load(std::memory_order_relaxed);
    if ((!tracing && !capturing) || t_inTrace) [[likely]]
        return;
    // Set before unwinding: an allocation made by backtrace is still counted, but returns at the
    // check above instead of recursing.
    t_inTrace = true;
    // The exchange lets one thread win, so g_frames is filled once per capture.
    if (capturing && !g_captured.exchange(true)) g_frameCount = backtrace(g_frames, MaxFrames);
    if (tracing) {
        void* frames[32];
        const int n = backtrace(frames, 32);
        static constexpr char Header[] = "allocation:\n";
        (void)!write(STDERR_FILENO, Header, sizeof(Header) - 1);
        // Writes straight to the descriptor because backtrace_symbols would call malloc for its
        // strings; frame 0, this function, is skipped.
        backtrace_symbols_fd(frames + 1, n - 1, STDERR_FILENO);
    }
    t_inTrace = false;
}

// "lib.so(_ZN3Foo3BarEv+0x12) [0x...]" with the mangled name demangled.
std::string Demangled(const char* line) {
    std::string text(line);
    // In "lib.so(_ZN3Foo3BarEv+0x12)" open is 6 and plus is 20, so the 13 characters from index 7
    // are the name. "lib.so(+0x12)" has no name and comes back unchanged.
    const auto open = text.find('('), plus = text.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !name) return text;
    text = std::string(name) + "  [" + text + "]";
    std::free(name);
    return text;
}
} // namespace

std::uint64_t AllocationCounter::Count() { return g_allocations.load(std::memory_order_relaxed); }

AllocationCounter::TraceScope::TraceScope() {
    static const bool wanted = [] {
        if (!std::getenv("VENNOR_ALLOC_TRACE")) return false;
        WarmUnwinder();
        return true;
    }();
    // The environment is read once per process, at the first scope; setting the variable later has
    // no effect.
    _armed = wanted;
    if (_armed) g_tracing.fetch_add(1);
}
AllocationCounter::TraceScope::~TraceScope() {
    if (_armed) g_tracing.fetch_sub(1);
}

AllocationCounter::FirstAllocation::FirstAllocation() {
    WarmUnwinder();
    g_captured.store(false);
    g_frameCount = 0;
    // Raised last, so the hook cannot record a stack that the resets above would then wipe.
    g_capturing.store(true);
}
AllocationCounter::FirstAllocation::~FirstAllocation() { g_capturing.store(false); }
bool AllocationCounter::FirstAllocation::Seen() const { return g_captured.load(); }

std::string AllocationCounter::FirstAllocation::Describe() const {
    if (!Seen() || g_frameCount <= 1) return {};
    // Read once capturing has stopped for this thread's allocations below.
    const bool was = g_capturing.exchange(false);
    std::string out;
    char** lines = backtrace_symbols(g_frames + 1, g_frameCount - 1); // frame 0 is Counted itself
    for (int i = 0; lines && i < g_frameCount - 1; ++i) out += "  " + Demangled(lines[i]) + "\n";
    std::free(lines);
    g_capturing.store(was);
    return out;
}

void* operator new(std::size_t size) {
    Counted();
    // malloc(0) may return null, which would look like exhausted memory, so zero becomes one byte.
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
    // The size is rounded up to a multiple of the alignment, as aligned_alloc traditionally
    // requires: 100 bytes at 64 become 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
