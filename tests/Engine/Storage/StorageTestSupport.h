/*
 * Gives storage tests a private directory on disk, plus helpers to read, write and list raw files.
 * SetUp builds a unique path and creates the directory, and TearDown deletes it with its contents.
 * Derived fixtures that override these must call the base SetUp first and the base TearDown last.
 */
#pragma once
#include "Engine/Core/Log.h"
#include "Engine/Storage/SaveDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace StorageTests {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, just like an empty one.
inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every test gets its own empty directory, removed afterwards.
class StorageTest : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        // The process id separates parallel runs and the counter separates tests within one,
        // giving for example "storage-812-0-SaveStoreTest-" and the test's name.
        _directory = fs::temp_directory_path() /
                     ("storage-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
        // Process ids are reused, so an earlier run may have left this path behind.
        fs::remove_all(_directory);
        fs::create_directories(_directory);
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of teardown.
        std::error_code ignored;
        fs::remove_all(_directory, ignored);
    }

    const fs::path& Directory() const { return _directory; }
    fs::path SaveFile() const { return _directory / "save.db"; }

    // Files in the directory whose names start with the given prefix.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(_directory))
            if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
        // Directory iteration has no specified order; sorting lets tests index the result.
        std::sort(found.begin(), found.end());
        return found;
    }

    Engine::LogCapture _log;

private:
    fs::path _directory;
};

} // namespace StorageTests
