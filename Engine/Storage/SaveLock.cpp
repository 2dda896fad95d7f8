/*
 * Guards a save file with a non-blocking flock on a separate file beside it, where `_fd` is
 * non-negative exactly while the lock is held.
 */
#include "Engine/Storage/SaveLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Engine::Storage {

std::filesystem::path SaveLock::LockFileOf(const std::filesystem::path& saveFile) {
    std::filesystem::path lock = saveFile;
    // `+=` extends the file name itself, where `/=` would add a path level: "a/save.db" gives
    // "a/save.db.lock".
    lock += ".lock";
    return lock;
}

SaveLock::Result SaveLock::Acquire(const std::filesystem::path& saveFile) {
    Release();
    _problem.clear();
    std::filesystem::path file = LockFileOf(saveFile);
    // O_NOFOLLOW: a link in its place is not followed to somewhere else.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        _problem = "the lock file " + file.string() + " cannot be opened (" + std::strerror(errno) + ")";
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied before close, which may overwrite errno.
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            _problem = "another running game holds " + file.string();
            return Result::HeldElsewhere;
        }
        _problem = "the lock file " + file.string() + " cannot be locked (" + std::strerror(error) + ")";
        return Result::Unavailable;
    }
    _fd = fd;
    return Result::Acquired;
}

void SaveLock::Release() {
    // Makes a second call harmless, since both Acquire and the destructor come through here.
    if (_fd < 0) return;
    ::flock(_fd, LOCK_UN);
    ::close(_fd);
    _fd = -1;
}

} // namespace Engine::Storage
