#pragma once
#include <cstdint>
#include <string>

// Counts heap allocations made through operator new in the programs that link it (tests and benchmarks
// that check a frame allocates nothing; never the game): it replaces the global operator new.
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

// Keeps the call stack of the first allocation made while it lives (on this thread or another), so a
// test can say where a frame allocated. One at a time.
class FirstAllocation {
public:
    FirstAllocation();
    ~FirstAllocation();
    FirstAllocation(const FirstAllocation&) = delete;
    FirstAllocation& operator=(const FirstAllocation&) = delete;

    bool Seen() const;
    // The stack, innermost first, one frame a line with demangled names where the program exports them
    // (the rest: addr2line -f -C -e <file> <offset>). Empty when nothing allocated.
    std::string Describe() const;
};
} // namespace AllocationCounter
