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
} // namespace AllocationCounter
