#pragma once
// The game executable run as a child process, for the benchmarks that time a whole boot.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Bench {

// The game executable sits beside the benchmark program in the build's bin folder.
std::filesystem::path GameExecutable();

// Runs a program of the build's bin folder (beside the benchmark program) with these arguments, its output
// sent to /dev/null; its exit status, or -1 when it could not be started or did not exit normally.
int RunProgram(const std::string& name, const std::vector<std::string>& arguments);

// Runs the game with these arguments, its output sent to /dev/null; its exit status, or -1 when it could
// not be started or did not exit normally.
int RunGame(const std::vector<std::string>& arguments);

// A run timed from just before its spawn: when a line of its standard output holding the mark was read
// (negative: none was), and when it had exited.
struct TimedRun {
    int status = -1; // as RunProgram's
    double markMs = -1;
    double exitMs = 0;
};

// Runs a program of the build's bin folder with its standard output read through a pipe (its errors go to
// /dev/null), noting when the first line holding `mark` arrives; the rest of its output is read and
// dropped until it exits, so a chatty program never blocks on a full pipe.
TimedRun RunProgramUntilLine(const std::string& name, const std::vector<std::string>& arguments,
                             std::string_view mark);

} // namespace Bench
