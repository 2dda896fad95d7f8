#pragma once
#include "Engine/Audio/AudioBackend.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <vector>

namespace Engine::Audio {

class AudioSystem;

// Plays clips: one main clip (Play, optionally looping, started when enabled with playOnAwake) and any
// number of overlapping one-shots. Volume, pitch and mute apply to every voice of the source, one-shots
// still sounding included. Disabling or destroying the source stops its voices.
class AudioSource : public Component {
    ENGINE_OBJECT(AudioSource)
public:
    static constexpr float MinPitch = 0.01f; // OpenAL plays no negative or zero pitch
    static constexpr float MaxPitch = 3.0f;
    static constexpr float MaxVolumeScale = 4.0f;

    Ref<AudioClip> clip;
    float volume = 1;        // 0 to 1
    float pitch = 1;         // playback rate, MinPitch to MaxPitch
    bool loop = false;       // the main clip only
    bool mute = false;       // silences without stopping
    bool playOnAwake = true; // play the main clip whenever the source is enabled

    static void DeclareFields(FieldList<AudioSource>& f) {
        f("clip", &AudioSource::clip)("volume", &AudioSource::volume)("pitch", &AudioSource::pitch)(
            "loop", &AudioSource::loop)("mute", &AudioSource::mute)("playOnAwake", &AudioSource::playOnAwake);
    }

    AudioSource();
    ~AudioSource() override;

    // Starts the main clip from its beginning (restarting it when it plays); one-shots go on. Resumes a
    // paused source.
    void Play();
    // Plays `oneShot` once at volume times `volumeScale`, over whatever the source already plays. Its pitch
    // is the source's pitch times `pitchScale`, for that voice alone (a pitched-up coin leaves the others).
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f, float pitchScale = 1.0f);
    void PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale = 1.0f, float pitchScale = 1.0f) {
        PlayOneShot(oneShot.Get(), volumeScale, pitchScale);
    }
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();

    // True while the main clip or a one-shot sounds (muted counts as sounding; paused does not).
    bool IsPlaying() const;
    bool IsPaused() const { return _paused && !_voices.empty(); }
    // Voices of this source that exist now (playing or paused).
    int VoiceCount() const;

    AudioClip* Clip() const { return clip.Get(); }
    // A new clip stops the main clip (one-shots go on).
    void SetClip(AudioClip* newClip);
    float Volume() const { return volume; }
    void SetVolume(float value);
    float Pitch() const { return pitch; }
    void SetPitch(float value);
    bool Loop() const { return loop; }
    void SetLoop(bool value);
    bool Mute() const { return mute; }
    void SetMute(bool value);
    bool PlayOnAwake() const { return playOnAwake; }
    void SetPlayOnAwake(bool value) { playOnAwake = value; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFieldsLoaded() override;

    // Called by the audio system each frame: pushes field changes to the voices and forgets ended ones.
    void SyncVoices();
    // The backend went away: drop voice ids without stopping them.
    void ForgetVoices();

private:
    struct PlayingVoice {
        VoiceId id = 0;
        float volumeScale = 1;
        float pitchScale = 1;
        bool main = false;
    };
    struct Applied {
        float volume = 1, pitch = 1;
        bool loop = false, mute = false;
    };

    bool CanPlay(const char* operation) const;
    void StartVoice(AudioClip& what, float volumeScale, float pitchScale, bool main);
    void StopMain();
    void StopVoices();
    void PruneEnded();
    void Sanitize();
    AudioSystem* System() const; // null when no audio system exists (nothing is playing then)

    std::vector<PlayingVoice> _voices;
    Applied _applied;
    bool _paused = false;
};

} // namespace Engine::Audio
