#include "Engine/Tween/Callback.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace {

using Engine::Tween::Callback;

// Small callables live in place and large ones on the heap; either way a callback moved around runs its
// callable once per call and releases what it holds exactly once.
TEST(TweenCallback, RunsAndReleasesItsCallableOnceWhereverItIsStored) {
    auto held = std::make_shared<int>(0);
    std::array<char, 200> big{};
    const std::function<void()> function = [held] { ++*held; };
    std::vector<std::pair<const char*, Callback>> cases;
    cases.emplace_back("small lambda", [held] { ++*held; });
    cases.emplace_back("large lambda", [held, big] { *held += 1 + big[0]; });
    cases.emplace_back("std::function", function);
    for (auto& [name, callback] : cases) {
        *held = 0;
        ASSERT_TRUE(callback) << name;
        Callback moved = std::move(callback);
        EXPECT_FALSE(callback) << name;
        Callback assigned;
        assigned = std::move(moved);
        assigned();
        assigned();
        EXPECT_EQ(*held, 2) << name;
        const long before = held.use_count();
        assigned = nullptr;
        EXPECT_EQ(held.use_count(), before - 1) << name;
    }
    EXPECT_FALSE(Callback(std::function<void()>{}));
    EXPECT_FALSE(Callback(nullptr));
}

} // namespace
