#pragma once
// Runs the real `vennor` executable of this build as a child process, its output captured in a log file.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace EndToEnd {

struct GameRun {
    int status = -1;    // exit status, or -1 when it did not exit normally
    int signal = 0;     // the signal that ended it, if any
    std::string output; // stdout and stderr together
};

// Starts vennor with `arguments` (no shell: an argument vector), waits for it, and reads back what it
// printed from `logFile`.
inline GameRun RunGame(const std::vector<std::string>& arguments, const std::filesystem::path& logFile) {
    std::vector<std::string> args = {(std::filesystem::path(VENNOR_BINARY_DIR) / "vennor").string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    pid_t child = fork();
    if (child == 0) {
        int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(126);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    GameRun run;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return run;
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    std::ifstream in(logFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

} // namespace EndToEnd
