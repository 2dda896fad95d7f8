/*
 * Turns the command line into an Options record in one pass from left to right. An option with a
 * value takes the next argument, has it checked by ParseNumber or CheckPath and stores it; the
 * first failure ends the pass with a text saying what was wrong. The rule that ties two options
 * together waits until the pass is over. After an error the record may be partly filled, so use it
 * only when nullopt comes back.
 */
#include "Options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace App {

namespace {
// Accepts text that is a number from end to end and lies within min and max, both included;
// otherwise out keeps its old value. With 64 to 8192, "64" passes, while "63", "64px" and "" fail.
template <typename T> bool ParseNumber(std::string_view text, T& out, T min, T max) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

std::optional<std::string> CheckPath(std::string_view option, std::string_view text) {
    if (text.empty()) return std::string(option) + " needs a path";
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 names, do not turn negative where char
    // is signed and count as control characters.
    for (unsigned char c : text)
        if (c < 0x20) return std::string(option) + ": the path contains a control character";
    return std::nullopt;
}
} // namespace

const char* UsageText() {
    return "Usage: vennor [options]\n"
           "  --headless          run without a window (fixed 1/60 s frames)\n"
           "  --frames N          run N frames, then quit through the normal quit path\n"
           "  --autoplay          a bot holds and releases the finger and plays the levels\n"
           "  --levels N          with --autoplay: play N levels, then quit\n"
           "  --data-dir DIR      the player's data directory (default: the XDG data directory)\n"
           "  --content DIR       the content folder (default: the shipped content)\n"
           "  --check [DIR]       check every scene, template and asset of a content folder and exit\n"
           "  --screenshot FILE   write a PNG of the last frame (window mode)\n"
           "  --width W --height H  window size in pixels (default 720 x 1280)\n"
           "  --seed N            seed the random numbers\n"
           "  --help              show this text\n";
}

std::optional<std::string> ParseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Moves i on to the value, so the loop's own ++i then passes over it. False means the
        // option was the last argument.
        auto value = [&](std::string_view& v) -> bool {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") out.help = true;
        else if (arg == "--headless") out.headless = true;
        else if (arg == "--autoplay") out.autoplay = true;
        else if (arg == "--frames") {
            if (!value(v) || !ParseNumber<std::uint64_t>(v, out.frames, 1, 100000000))
                return "--frames needs a whole number of frames from 1 to 100000000";
        } else if (arg == "--levels") {
            if (!value(v) || !ParseNumber<int>(v, out.levels, 1, 1000000)) return "--levels needs a whole number from 1 to 1000000";
        } else if (arg == "--width") {
            if (!value(v) || !ParseNumber<int>(v, out.width, 64, 8192)) return "--width needs a number of pixels from 64 to 8192";
        } else if (arg == "--height") {
            if (!value(v) || !ParseNumber<int>(v, out.height, 64, 8192)) return "--height needs a number of pixels from 64 to 8192";
        } else if (arg == "--seed") {
            // Parsed into a plain number first because out.seed is optional: empty means no seed
            // was given, which differs from --seed 0.
            std::uint32_t seed = 0;
            if (!value(v) || !ParseNumber<std::uint32_t>(v, seed, 0, 4294967295u)) return "--seed needs a whole number";
            out.seed = seed;
        } else if (arg == "--data-dir" || arg == "--content" || arg == "--screenshot") {
            if (!value(v)) return std::string(arg) + " needs a path";
            if (auto err = CheckPath(arg, v)) return err;
            if (arg == "--data-dir") out.dataDir = std::string(v);
            else if (arg == "--content") out.contentDir = std::string(v);
            else out.screenshot = std::string(v);
        } else if (arg == "--check") {
            out.check = true;
            // The folder may be left out: an argument starting with a dash stays for the loop, so
            // "--check --headless" sets both flags and leaves checkDir empty.
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                v = argv[++i];
                if (auto err = CheckPath(arg, v)) return err;
                out.checkDir = std::string(v);
            }
        } else {
            return "unknown option \"" + std::string(arg) + "\" (see --help)";
        }
    }
    // Tested after the loop so that the order is free: "--levels 2 --autoplay" passes as well as
    // the reverse.
    if (out.levels > 0 && !out.autoplay) return "--levels goes with --autoplay";
    return std::nullopt;
}

} // namespace App
