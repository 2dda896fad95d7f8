#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace App {

struct Options {
    bool help = false;
    bool headless = false;
    bool autoplay = false;
    bool check = false;
    std::uint64_t frames = 0; // 0: until quit
    int levels = 0;           // autoplay: levels to play, 0 = until the frame limit
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::filesystem::path checkDir;
    std::filesystem::path screenshot;
    int width = 720, height = 1280;
    std::optional<std::uint32_t> seed;
};

// Parses the command line. Returns an error text for an unknown or malformed option.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& out);
const char* UsageText();

} // namespace App
