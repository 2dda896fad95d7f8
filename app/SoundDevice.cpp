/*
 * Splits the start of sound in two: OpenSoundDevice opens the OpenAL device, and UseSoundDevice
 * later hands it to the audio system. Both go by the configured backend, and the recorder choice
 * skips the device. A failed open travels along as a null backend with its error text, which is
 * logged at the hand-over.
 */
#include "SoundDevice.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"

namespace App {

using Engine::Audio::AudioSettings;
using Engine::Audio::AudioSystem;
using Engine::Audio::BackendChoice;

OpenedSound OpenSoundDevice() {
    OpenedSound sound;
    if (AudioSystem::Settings().backend != BackendChoice::Recorder)
        sound.backend = Engine::Audio::OpenAlBackend::Open(AudioSystem::Settings().openAlDevice, sound.error);
    return sound;
}

void UseSoundDevice(OpenedSound sound) {
    // A copy, since the Configure call below replaces the settings until they are put back.
    const AudioSettings settings = AudioSystem::Settings();
    if (settings.backend == BackendChoice::Recorder) {
        AudioSystem::Get();
        return;
    }
    // The audio system is made on the recorder, so it does not open a second device, then given this one.
    AudioSystem::Configure({.backend = BackendChoice::Recorder, .openAlDevice = settings.openAlDevice});
    AudioSystem& audio = AudioSystem::Get();
    AudioSystem::Configure(settings);
    if (sound.backend) {
        Engine::Log::Info("Audio: playing through OpenAL device \"{}\"", sound.backend->DeviceName());
        audio.UseBackend(std::move(sound.backend));
    } else if (settings.backend == BackendChoice::OpenAL) {
        Engine::Log::Error("Audio: {}; sound is off", sound.error);
    } else {
        Engine::Log::Warning("Audio: {}; sound is off", sound.error);
    }
}

} // namespace App
