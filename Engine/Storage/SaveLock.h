#pragma once
#include <filesystem>
#include <string>

namespace Engine::Storage {

// An advisory lock on "<save file>.lock", held for as long as one game writes that save file, so that a
// second game on the same folder learns of the first instead of overwriting its progress. The lock goes
// with the process: a killed game leaves nothing to clean up.
class SaveLock {
public:
    enum class Result {
        Acquired,
        HeldElsewhere, // another running game writes this save file
        Unavailable    // the lock file cannot be made (a read-only or full disk): nothing to coordinate with
    };

    SaveLock() = default;
    ~SaveLock() { Release(); }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    Result Acquire(const std::filesystem::path& saveFile);
    void Release();
    bool Held() const { return _fd >= 0; }
    // Why the last Acquire did not succeed.
    const std::string& Problem() const { return _problem; }

    static std::filesystem::path LockFileOf(const std::filesystem::path& saveFile);

private:
    int _fd = -1;
    std::string _problem;
};

} // namespace Engine::Storage
