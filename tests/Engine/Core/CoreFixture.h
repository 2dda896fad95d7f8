#pragma once
#include "Recorder.h"

#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <memory>

namespace CoreTests {

// A runtime on the core test content with in-memory storage, stepped at 60 frames a second.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{
            .contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/core", .inMemoryStorage = true, .randomSeed = 7});
    }
    void TearDown() override { runtime.reset(); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) runtime->Frame(dt);
    }
    std::unique_ptr<Engine::Runtime> runtime;
};

} // namespace CoreTests
