// A second game on a data folder that a running game holds: it boots, says that it does not save, and never
// overwrites the first game's save. The first game is stood in for by the lock it would hold.
#include "GameProcess.h"

#include "Engine/Storage/SaveLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ReliabilitySecondGame, IsToldTheFolderIsInUseAndLeavesTheSaveAlone) {
    const fs::path dir = fs::temp_directory_path() / ("vennor-second-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto run = [&](const char* log) {
        return EndToEnd::RunGame({"--headless", "--autoplay", "--frames", "600", "--data-dir", dir.string()},
                                 dir.parent_path() / (dir.filename().string() + log));
    };
    EndToEnd::GameRun first = run("-first.log");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string saved = ReadBytes(dir / "save.db");

    Engine::Storage::SaveLock held;
    ASSERT_EQ(held.Acquire(dir / "save.db"), Engine::Storage::SaveLock::Result::Acquired);
    EndToEnd::GameRun second = run("-second.log");
    EXPECT_EQ(second.signal, 0) << second.output;
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("is in use by another running game"), std::string::npos) << second.output;
    EXPECT_TRUE(ReadBytes(dir / "save.db") == saved) << "the second game wrote the save";
    held.Release();

    EndToEnd::GameRun third = run("-third.log");
    EXPECT_EQ(third.status, 0) << third.output;
    EXPECT_EQ(third.output.find("in use"), std::string::npos) << "the lock went with its holder\n" << third.output;
    fs::remove_all(dir);
    for (const char* log : {"-first.log", "-second.log", "-third.log"})
        fs::remove(dir.parent_path() / (dir.filename().string() + log));
}

} // namespace
