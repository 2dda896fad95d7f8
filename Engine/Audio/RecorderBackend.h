#pragma once
#include "Engine/Audio/AudioBackend.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio {

// The headless backend: nothing is heard, but every call is recorded and the voices keep their state and
// play position (advanced by real time times pitch), so one-shots end when their clip would have. Tests
// read it through AudioSystem::Recorder().
class RecorderBackend : public IAudioBackend {
public:
    enum class CallKind { Play, Stop, Ended, Volume, Pitch, Mute, Loop, Pause, Resume };

    // A clip's name held in place, so recording a call never allocates. Longer names keep their first
    // MaxLength characters.
    class ClipName {
    public:
        static constexpr std::size_t MaxLength = 63;
        ClipName() = default;
        ClipName(std::string_view name) { Assign(name); } // NOLINT: reads like the string it holds
        void Assign(std::string_view name) {
            _length = static_cast<unsigned char>(std::min(name.size(), MaxLength));
            std::copy_n(name.data(), _length, _text.data());
        }
        std::string_view View() const { return {_text.data(), _length}; }
        operator std::string_view() const { return View(); } // NOLINT
        friend bool operator==(const ClipName& a, std::string_view b) { return a.View() == b; }
        friend bool operator==(const ClipName& a, const char* b) { return a.View() == std::string_view(b); }
        friend bool operator==(const ClipName& a, const std::string& b) { return a.View() == b; }
        friend bool operator==(const ClipName& a, const ClipName& b) { return a.View() == b.View(); }
        friend std::ostream& operator<<(std::ostream& out, const ClipName& name) { return out << name.View(); }

    private:
        std::array<char, MaxLength> _text{};
        unsigned char _length = 0;
    };

    struct Call {
        CallKind kind;
        VoiceId voice;
        std::uint64_t sourceId;
        ClipName clipName;
        float value;     // the volume or pitch set, 1/0 for mute and loop, the volume for Play
        double time;     // recorder time (sum of real frame times) of the call
    };

    struct Voice {
        VoiceId id = 0;
        std::uint64_t sourceId = 0;
        ClipName clipName;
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

    RecorderBackend();
    const char* Name() const override { return "recorder"; }
    bool Play(VoiceId id, const VoiceStart& start) override;
    void Stop(VoiceId id) override;
    void SetVolume(VoiceId id, float volume) override;
    void SetPitch(VoiceId id, float pitch) override;
    void SetMuted(VoiceId id, bool muted) override;
    void SetLoop(VoiceId id, bool loop) override;
    void SetPaused(VoiceId id, bool paused) override;
    bool IsActive(VoiceId id) const override { return FindVoice(id) != nullptr; }
    void Update(double realDelta) override;
    void StopAll() override;

    // Every call so far, oldest first. The log holds the last CallCapacity calls (minutes of play); when
    // it is full the oldest quarter goes, and DroppedCalls() says how many went.
    static constexpr std::size_t CallCapacity = 1 << 15;
    const std::vector<Call>& Calls() const { return _calls; }
    std::size_t DroppedCalls() const { return _droppedCalls; }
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

    // Sorted by id; ids grow, so this is start order. Both vectors keep their reserved room, so recording
    // never allocates in a frame.
    std::vector<Voice> _voices;
    std::vector<Call> _calls;
    std::size_t _droppedCalls = 0;
    double _time = 0;
};

const char* ToString(RecorderBackend::CallKind kind);

} // namespace Engine::Audio
