#pragma once
#include "Engine/Audio/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

namespace Engine::Audio {

// The headless backend: nothing is heard, but every call is recorded and the voices keep their state and
// play position (advanced by real time times pitch), so one-shots end when their clip would have. Tests
// read it through AudioSystem::Recorder().
class RecorderBackend : public IAudioBackend {
public:
    enum class CallKind { Play, Stop, Ended, Volume, Pitch, Mute, Loop, Pause, Resume };

    struct Call {
        CallKind kind;
        VoiceId voice;
        std::uint64_t sourceId;
        std::string clipName;
        float value;     // the volume or pitch set, 1/0 for mute and loop, the volume for Play
        double time;     // recorder time (sum of real frame times) of the call
    };

    struct Voice {
        VoiceId id = 0;
        std::uint64_t sourceId = 0;
        std::string clipName;
        double length = 0;   // seconds at pitch 1
        double position = 0; // seconds into the clip
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool muted = false;
        bool paused = false;

        float EffectiveGain() const { return muted ? 0.0f : volume; }
        bool Audible() const { return !paused && EffectiveGain() > 0; }
    };

    const char* Name() const override { return "recorder"; }
    bool Play(VoiceId id, const VoiceStart& start) override;
    void Stop(VoiceId id) override;
    void SetVolume(VoiceId id, float volume) override;
    void SetPitch(VoiceId id, float pitch) override;
    void SetMuted(VoiceId id, bool muted) override;
    void SetLoop(VoiceId id, bool loop) override;
    void SetPaused(VoiceId id, bool paused) override;
    bool IsActive(VoiceId id) const override { return _voices.count(id) != 0; }
    void Update(double realDelta) override;
    void StopAll() override;

    // Every call so far, oldest first.
    const std::vector<Call>& Calls() const { return _calls; }
    std::vector<Call> CallsOf(CallKind kind) const;
    int Count(CallKind kind, std::string_view clipName = {}) const;
    void ClearCalls() { _calls.clear(); }

    // The voices that exist now (playing or paused), in start order.
    std::vector<Voice> Voices() const;
    std::vector<Voice> VoicesOf(std::uint64_t sourceId) const;
    const Voice* FindVoice(VoiceId id) const;
    double Now() const { return _time; }

private:
    void Record(CallKind kind, const Voice& v, float value);
    Voice* Find(VoiceId id);

    std::map<VoiceId, Voice> _voices; // ids grow, so map order is start order
    std::vector<Call> _calls;
    double _time = 0;
};

const char* ToString(RecorderBackend::CallKind kind);

} // namespace Engine::Audio
