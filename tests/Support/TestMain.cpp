#include "Engine/Core/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through LogCapture; keep the console for warnings and errors only.
    Engine::Log::SetConsoleMinimumSeverity(Engine::LogSeverity::Warning);
    return RUN_ALL_TESTS();
}
