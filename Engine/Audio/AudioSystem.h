#pragma once
#include "Engine/Audio/AudioBackend.h"
#include "Engine/Audio/RecorderBackend.h"
#include "Engine/Core/RuntimeSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Audio {

class AudioSource;

enum class BackendChoice {
    Automatic, // OpenAL; the recorder (silent) with a warning when no device opens
    OpenAL,    // OpenAL; still the recorder with an error when no device opens, so the game runs
    Recorder,  // never opens a device: headless runs and tests
};

struct AudioSettings {
    BackendChoice backend = BackendChoice::Automatic;
    std::string openAlDevice = {}; // empty: the default device
};

// The frame system behind every AudioSource: owns the backend, hands out voice ids, advances the backend
// once a frame and pushes source changes (volume, pitch, mute, loop) to their voices.
class AudioSystem : public IRuntimeSystem {
public:
    // Settings for audio systems made from now on (each runtime makes its own on first use).
    static void Configure(AudioSettings settings);
    static const AudioSettings& Settings();
    // The current runtime's audio system, made on first use.
    static AudioSystem& Get();

    AudioSystem();
    ~AudioSystem() override;

    IAudioBackend& Backend() { return *_backend; }
    // The recording backend when it is in use, else null.
    RecorderBackend* Recorder() { return _recorder; }
    // The recording backend; InvalidOperationError when OpenAL is in use.
    RecorderBackend& RequireRecorder();
    // Replaces the backend (every voice stops first).
    void UseBackend(std::unique_ptr<IAudioBackend> backend);

    // Starts a voice; 0 when it could not sound.
    VoiceId StartVoice(const VoiceStart& start);

    void OnFrameStart() override;
    void OnLateUpdate() override;
    void OnQuit() override;

    // Sources with voices, kept in step each frame.
    void Track(AudioSource* source);
    void Untrack(AudioSource* source);

private:
    // Reads every clip of the content when a scene loads, so no clip is first read in the frame that
    // plays it (clips keep their samples for the whole run, so each is read once); for the scene loaded
    // before the first frame, at the start of the second.
    void SceneLoaded();
    void PreloadClips();

    std::unique_ptr<IAudioBackend> _backend;
    RecorderBackend* _recorder = nullptr;
    VoiceId _nextVoice = 1;
    std::vector<AudioSource*> _sources;
    std::vector<AudioSource*> _walk; // copy of _sources for the frame walk, kept to spare an allocation
    int _sceneLoadedToken = 0;
    std::uint64_t _preloadAtFrame = 0; // 0: no preload waiting
};

} // namespace Engine::Audio
