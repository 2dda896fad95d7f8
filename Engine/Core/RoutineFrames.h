#pragma once
#include <cstddef>

namespace Engine::Detail {

// Storage for coroutine frames. Routines start and end all through a chase (a blink, a delayed panel), so
// their frames come from free lists by size class instead of the heap: once a size has been used, starting
// another routine of that size allocates nothing. Frames larger than the biggest class use the heap.
// The lists are per thread; a frame must be freed on the thread that took it, as routines are.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

} // namespace Engine::Detail
