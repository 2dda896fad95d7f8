#pragma once
// The first scene of the build's list, loaded with the sound device in place, on whichever thread made the
// runtime (the window's boot does both on a thread of its own while the window opens).
#include "SoundDevice.h"

#include "Engine/Runtime/Runtime.h"

#include <future>
#include <memory>
#include <optional>
#include <string>

namespace App {

// Why the game cannot start: the message (for exit code 2, printed with the program's name; other codes
// have logged theirs already) and the exit code.
struct BootProblem {
    std::string message;
    int exitCode = 1;
};

struct BootedRuntime {
    std::unique_ptr<Engine::Runtime> runtime;
    std::optional<BootProblem> problem;
};

// Hands the sound device (when one was being opened; otherwise the audio system opens its own) to the
// audio system, then loads the build's first scene in the current runtime.
std::optional<BootProblem> LoadFirstScene(std::future<OpenedSound>& sound);

} // namespace App
