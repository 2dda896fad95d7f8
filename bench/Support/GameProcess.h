#pragma once
// The game executable run as a child process, for the benchmarks that time a whole boot.
#include <filesystem>
#include <string>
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

} // namespace Bench
