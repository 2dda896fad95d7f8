#pragma once
#include "Engine/Audio/WavFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine::Audio {

// One sounding instance of a clip: a source's main clip or one of its one-shots. Ids are handed out by
// the audio system and never reused within a run, so a stale id simply reads as not playing.
using VoiceId = std::uint64_t;

struct VoiceStart {
    std::shared_ptr<const AudioData> data;
    std::string_view clipName; // valid during the Play call only
    std::uint64_t sourceId = 0; // the instance id of the owning AudioSource, for inspection
    float volume = 1;           // source volume times the one-shot scale
    float pitch = 1;            // > 0; also the playback rate
    bool loop = false;
    bool muted = false;
};

// Where voices sound. The audio system drives it from the main thread only.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual const char* Name() const = 0;

    // Starts a voice; false when it cannot sound (no free voice, the device refused it).
    virtual bool Play(VoiceId id, const VoiceStart& start) = 0;
    virtual void Stop(VoiceId id) = 0;
    virtual void SetVolume(VoiceId id, float volume) = 0;
    virtual void SetPitch(VoiceId id, float pitch) = 0;
    virtual void SetMuted(VoiceId id, bool muted) = 0;
    virtual void SetLoop(VoiceId id, bool loop) = 0;
    virtual void SetPaused(VoiceId id, bool paused) = 0;
    // True while the voice exists: playing or paused, muted or not, until it ends or is stopped.
    virtual bool IsActive(VoiceId id) const = 0;
    // Once a frame with the real time since the previous frame; retires voices that ended.
    virtual void Update(double realDelta) = 0;
    virtual void StopAll() = 0;
    // Gets a clip's samples ready to play (a device upload), so its first play does no such work in a
    // frame. Called when a scene loads.
    virtual void Prepare(const std::shared_ptr<const AudioData>& data) {}
};

} // namespace Engine::Audio
