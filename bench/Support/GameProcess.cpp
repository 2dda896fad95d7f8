/*
 * Starts programs that sit beside the running executable with posix_spawn and reaps them, either
 * silently or while timing their output. Spawn and Wait are the shared halves: each successful
 * Spawn needs one Wait, or the child stays a zombie. The timed path puts a pipe between the two
 * and reads it to its end before waiting, with both times measured on one steady clock.
 */
#include "Support/GameProcess.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Bench {

namespace {

// Spawns the program with its standard output on `out` (an open descriptor) and its errors in /dev/null;
// the child's pid, or -1. Descriptors opened with O_CLOEXEC (the pipe's read end) do not reach the child.
pid_t Spawn(const std::string& name, const std::vector<std::string>& arguments, int out) {
    std::string program = (GameExecutable().parent_path() / name).string();
    // argv takes writable char pointers, so the arguments are copied, and the copies must stay
    // alive and unresized until posix_spawn returns.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{program.data()};
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves close-on-exec off on descriptor 1, so the child keeps its output although the
    // pipe's original descriptors close at exec.
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int Wait(pid_t pid) {
    int status = 0;
    pid_t got = 0;
    // A signal handler can interrupt waitpid before the child ends, hence the retry on EINTR.
    do got = ::waitpid(pid, &status, 0);
    while (got < 0 && errno == EINTR);
    if (got != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::filesystem::path GameExecutable() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return self.parent_path() / "vennor";
}

int RunGame(const std::vector<std::string>& arguments) {
    return RunProgram(GameExecutable().filename().string(), arguments);
}

int RunProgram(const std::string& name, const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(name, arguments, -1);
    return pid < 0 ? -1 : Wait(pid);
}

TimedRun RunProgramUntilLine(const std::string& name, const std::vector<std::string>& arguments,
                             std::string_view mark) {
    TimedRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    auto since = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    // The parent's write end must be closed before the read loop: while it is open, read never
    // reports end of file, even after the child exits.
    const pid_t pid = Spawn(name, arguments, fds[1]);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return run;
    }
    // Only the line being read is kept: the mark is looked for in each whole line as it completes.
    std::string line;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (run.markMs >= 0) continue;
        // A line may span two reads: "rea" and then "dy\n" is searched as "ready", because the
        // partial line is carried over.
        for (ssize_t i = 0; i < n && run.markMs < 0; ++i) {
            if (buffer[i] != '\n') {
                line.push_back(buffer[i]);
                continue;
            }
            if (line.find(mark) != std::string::npos) run.markMs = since();
            line.clear();
        }
    }
    ::close(fds[0]);
    run.status = Wait(pid);
    run.exitMs = since();
    return run;
}

} // namespace Bench
