#pragma once
// Opening the sound device off the main thread, so that it overlaps the window's start.
#include "Engine/Audio/OpenAlBackend.h"

#include <memory>
#include <string>

namespace App {

struct OpenedSound {
    std::unique_ptr<Engine::Audio::OpenAlBackend> backend; // null: it did not open (error says why)
    std::string error;
};

// Opens the OpenAL device the audio settings name. It calls OpenAL only (no log, no engine state), so it
// may run on any thread.
OpenedSound OpenSoundDevice();

// On the main thread: the audio system plays through the opened device; when it did not open, the game
// runs silent and says so, as the audio system does when it opens the device itself.
void UseSoundDevice(OpenedSound sound);

} // namespace App
