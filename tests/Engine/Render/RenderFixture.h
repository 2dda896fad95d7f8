#pragma once
#include "Engine/Core/GameObject.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace RenderTests {

// A runtime on one of the render test content folders ("good" or "broken"), stepped at 60 frames a second.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override { Boot("good"); }
    void TearDown() override { runtime.reset(); }
    void Boot(const std::string& folder) {
        runtime.reset();
        runtime = std::make_unique<Engine::Runtime>(
            Engine::RuntimeOptions{.contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/render/" + folder,
                                   .dataDir = {},
                                   .inMemoryStorage = true,
                                   .randomSeed = 3});
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(dt);
    }
    std::unique_ptr<Engine::Runtime> runtime;
};

} // namespace RenderTests
