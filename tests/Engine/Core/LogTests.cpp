#include "Engine/Core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using Engine::Log;
using Engine::LogCapture;

namespace {

// Lines are formatted on the stack up to Log::FormatRoom characters and on the heap past it; sinks get
// the text exactly either way.
TEST(Log, FormattedLinesReachTheSinksExactlyWhateverTheirLength) {
    for (std::size_t length : {std::size_t{0}, std::size_t{10}, Log::FormatRoom - 1, Log::FormatRoom,
                               Log::FormatRoom + 1, 4 * Log::FormatRoom}) {
        SCOPED_TRACE(length);
        const std::string word(length, 'w');
        LogCapture log;
        Log::Warning("<{}> {}", word, 42);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, "<" + word + "> 42");
        EXPECT_EQ(log.Lines()[0].severity, Engine::LogSeverity::Warning);
    }
}

// The boot threads log beside the main one: every line reaches a sink whole and once.
TEST(Log, LinesFromSeveralThreadsAllArriveWhole) {
    constexpr int threads = 4, lines = 2000;
    Log::SetConsoleEnabled(false);
    LogCapture log;
    {
        std::vector<std::jthread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back([t] {
                for (int i = 0; i < lines; ++i)
                    Log::Info("thread {} line {}", t, i);
            });
    }
    Log::SetConsoleEnabled(true);
    ASSERT_EQ(log.Lines().size(), static_cast<std::size_t>(threads * lines));
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(log.Count("thread " + std::to_string(t) + " line " + std::to_string(lines - 1)), 1);
}

TEST(Log, ColourTagsBecomeTerminalCodesOrGo) {
    struct Case {
        const char* text;
        const char* ansi;
        const char* plain;
    };
    const Case cases[] = {
        {"<color=Red>hit</color>", "\x1b[31mhit\x1b[0m", "hit"},
        {"New State => <color=White>InGame</Color>", "New State => \x1b[97mInGame\x1b[0m", "New State => InGame"},
        {"<COLOR=teal>x</COLOR>", "\x1b[39mx\x1b[0m", "x"},
        {"a < b <color=red", "a < b <color=red", "a < b <color=red"}, // no closing '>': kept as text
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Log::RenderColorTags(c.text, true), c.ansi);
        EXPECT_EQ(Log::RenderColorTags(c.text, false), c.plain);
    }
}

} // namespace
