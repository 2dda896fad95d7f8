#include "Engine/Storage/DamagedFile.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

namespace Engine::Storage {
namespace {

namespace fs = std::filesystem;

// A -wal file left behind would be replayed into the fresh database at the old name, so the companions
// move with the main file or nothing moves.
constexpr std::array<const char*, 3> CompanionSuffixes = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool Taken(const fs::path& target) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(target, error))) return true;
    for (const char* suffix : CompanionSuffixes)
        if (fs::exists(fs::symlink_status(WithSuffix(target, suffix), error))) return true;
    return false;
}

fs::path FreeTarget(const fs::path& file) {
    std::string base = ".damaged-" + UtcStamp();
    fs::path target = WithSuffix(file, base);
    for (int n = 2; Taken(target); ++n)
        target = WithSuffix(file, fmt::format("{}-{}", base, n));
    return target;
}

} // namespace

std::optional<fs::path> MoveDamagedFileAside(const fs::path& file, std::string& error) {
    fs::path target = FreeTarget(file);

    std::vector<std::pair<fs::path, fs::path>> moves;
    for (const char* suffix : CompanionSuffixes) {
        std::error_code ignored;
        fs::path companion = WithSuffix(file, suffix);
        if (fs::exists(fs::symlink_status(companion, ignored)))
            moves.emplace_back(companion, WithSuffix(target, suffix));
    }
    moves.emplace_back(file, target); // last, so a failure leaves the main file where it was

    for (size_t i = 0; i < moves.size(); ++i) {
        std::error_code failure;
        fs::rename(moves[i].first, moves[i].second, failure);
        if (!failure) continue;
        error = fmt::format("could not rename {} to {}: {}", moves[i].first.string(),
                            moves[i].second.string(), failure.message());
        // Put back what already moved so the set stays together.
        for (size_t j = i; j-- > 0;) {
            std::error_code ignored;
            fs::rename(moves[j].second, moves[j].first, ignored);
        }
        return std::nullopt;
    }
    return target;
}

} // namespace Engine::Storage
