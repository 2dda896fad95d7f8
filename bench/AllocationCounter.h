#pragma once
#include <cstdint>

// Counts heap allocations made through operator new in the benchmark programs (not in the game).
namespace AllocationCounter {
std::uint64_t Count();
// Allocations between construction and Read().
class Scope {
public:
    Scope() : _start(Count()) {}
    std::uint64_t Read() const { return Count() - _start; }

private:
    std::uint64_t _start;
};

// While one is alive and VENNOR_ALLOC_TRACE is set in the environment, every allocation writes its call
// stack to stderr (symbolise with addr2line -f -C -e <program>), to find where a frame allocates.
class TraceScope {
public:
    TraceScope();
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    bool _armed;
};
} // namespace AllocationCounter
