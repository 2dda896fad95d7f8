#include "Engine/Core/RoutineFrames.h"

#include <array>
#include <utility>
#include <new>

namespace Engine::Detail {

namespace {

constexpr std::size_t ClassSize = 64;
constexpr std::size_t ClassCount = 32; // frames up to 2 KB are recycled

struct FreeBlock {
    FreeBlock* next;
};

// Blocks go back to the list of their size class and stay there until the thread ends. Each class
// starts with a few blocks, so the first routine of a size (a win's result routines) takes no heap either.
constexpr int BlocksAtStart = 4;

struct FrameLists {
    std::array<FreeBlock*, ClassCount> heads{};
    FrameLists() {
        for (std::size_t c = 0; c < ClassCount; ++c)
            for (int i = 0; i < BlocksAtStart; ++i)
                heads[c] = new (::operator new((c + 1) * ClassSize)) FreeBlock{heads[c]};
    }
    ~FrameLists() {
        for (FreeBlock*& head : heads)
            while (head) ::operator delete(std::exchange(head, head->next));
    }
};

thread_local FrameLists t_lists;

constexpr std::size_t ClassOf(std::size_t size) { return (size + ClassSize - 1) / ClassSize - 1; }

} // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (size == 0 || c >= ClassCount) return ::operator new(size);
    if (FreeBlock* block = t_lists.heads[c]) {
        t_lists.heads[c] = block->next;
        return block;
    }
    return ::operator new((c + 1) * ClassSize);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (size == 0 || c >= ClassCount) {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = t_lists.heads[c];
    t_lists.heads[c] = block;
}

} // namespace Engine::Detail
