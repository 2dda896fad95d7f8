#include "Engine/Core/RoutineFrames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Engine::Detail::AllocateRoutineFrame;
using Engine::Detail::FreeRoutineFrame;

// Every size up to past the largest recycled class gets a block it can fill (a block too small for its
// size shows under the sanitizer build), and a freed block comes back for the next frame of its class.
TEST(RoutineFrames, EverySizeGetsRoomAndFreedFramesAreReusedWithinTheirClass) {
    for (std::size_t size = 1; size <= 2200; size += 7) {
        void* first = AllocateRoutineFrame(size);
        std::memset(first, 0xAB, size);
        FreeRoutineFrame(first, size);
        void* second = AllocateRoutineFrame(size);
        std::memset(second, 0xCD, size);
        if (size <= 2048) {
            EXPECT_EQ(second, first) << size;
        }
        FreeRoutineFrame(second, size);
    }
    // Frames alive at once never share a block, whatever their sizes.
    std::vector<std::pair<void*, std::size_t>> live;
    for (std::size_t size : {24u, 60u, 64u, 65u, 200u, 2048u, 4000u, 24u, 65u})
        live.emplace_back(AllocateRoutineFrame(size), size);
    for (std::size_t i = 0; i < live.size(); ++i)
        std::memset(live[i].first, static_cast<int>(i), live[i].second);
    for (std::size_t i = 0; i < live.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char*>(live[i].first)[live[i].second - 1], static_cast<unsigned char>(i))
            << live[i].second;
    for (auto& [frame, size] : live) FreeRoutineFrame(frame, size);
}

} // namespace
