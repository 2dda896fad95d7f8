/*
 * Builds the player's data path by trying XDG_DATA_HOME, then the home directory, then the
 * system's temporary directory, and creates the application's directory below the first that is
 * usable.
 */
#include "Engine/Storage/DataDirectory.h"

#include "Engine/Core/Log.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Engine::Storage {
namespace {

namespace fs = std::filesystem;

fs::path HomeDirectory() {
    // An HOME that is set but empty counts as unset, so the user database is asked next.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, and only `found` tells. pw_dir points
    // into `buffer`, so it is copied into the returned path before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

fs::path DataHome() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return xdg;
    fs::path home = HomeDirectory();
    if (!home.empty()) return home / ".local" / "share";
    std::error_code error;
    fs::path fallback = fs::temp_directory_path(error);
    Log::Error("No home directory is known (HOME is unset); keeping player data under {}", fallback.string());
    return fallback;
}

} // namespace

fs::path DefaultDataDirectory(std::string_view appName) {
    fs::path directory = DataHome() / fs::path(appName);
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) Log::Error("Could not create the data directory {}: {}", directory.string(), error.message());
    return directory;
}

fs::path DefaultSaveFile(std::string_view appName) {
    return DefaultDataDirectory(appName) / SaveFileName;
}

} // namespace Engine::Storage
