#pragma once
#include "Engine/Audio/AudioBackend.h"
#include "Engine/Audio/MixHeadroom.h"
#include "Engine/Audio/PeakEnvelope.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Audio {

// Real output through OpenAL: one AL source per sounding voice, from a small pool, with one AL buffer per
// clip while any voice uses it. Voices are not positioned in the world (listener-relative at the origin).
// The listener's gain is the mix's headroom: it comes down when the sounding voices could clip together.
class OpenAlBackend : public IAudioBackend {
public:
    static constexpr int MaxVoices = 32;

    // Opens the named device (empty: the default one). Null with `error` set when it does not open.
    static std::unique_ptr<OpenAlBackend> Open(const std::string& deviceName, std::string& error);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    const char* Name() const override { return "OpenAL"; }
    const std::string& DeviceName() const { return _deviceName; }

    bool Play(VoiceId id, const VoiceStart& start) override;
    void Stop(VoiceId id) override;
    void SetVolume(VoiceId id, float volume) override;
    void SetPitch(VoiceId id, float pitch) override;
    void SetMuted(VoiceId id, bool muted) override;
    void SetLoop(VoiceId id, bool loop) override;
    void SetPaused(VoiceId id, bool paused) override;
    bool IsActive(VoiceId id) const override;
    void Update(double realDelta) override;
    void StopAll() override;
    void Prepare(const std::shared_ptr<const AudioData>& data) override;

    int ActiveVoiceCount() const { return static_cast<int>(_voices.size()); }
    // The master gain the headroom holds the mix at (1 when nothing loud sounds).
    float MasterGain() const { return _headroom.Gain(); }
    // How far ahead the headroom looks at each voice's clip; longer than a frame, so the next frame's
    // update comes before anything it has not seen.
    static constexpr double LookAheadSeconds = 0.12;
    // Each sounding voice's loudest sample over the next moment times its gain, summed: the loudest the
    // mix could get before the master.
    float PeakSum() const;

private:
    struct Device;
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioData> data; // keeps the samples (and so the buffer) alive while sounding
        std::shared_ptr<const PeakEnvelope> envelope;
        float volume = 1;
        float pitch = 1;
        bool muted = false;
        bool loop = false;
        bool paused = false;
    };
    struct Buffer {
        std::weak_ptr<const AudioData> data;
        unsigned buffer = 0;
        std::shared_ptr<const PeakEnvelope> envelope;
    };

    explicit OpenAlBackend(std::unique_ptr<Device> device);
    void MakeCurrent() const;
    // The buffer of the clip and its loudness; 0 when OpenAL refused it.
    unsigned BufferFor(const std::shared_ptr<const AudioData>& data,
                       std::shared_ptr<const PeakEnvelope>& envelope);
    void ApplyMaster(float gain);
    unsigned TakeSource();
    void Release(Voice& voice);
    void ReleaseUnusedBuffers();
    Voice* Find(VoiceId id);
    // Voices are map entries handed back and forth with a spare list, so starting one allocates nothing.
    void AddVoice(VoiceId id, Voice voice);
    std::map<VoiceId, Voice>::iterator EraseVoice(std::map<VoiceId, Voice>::iterator it);

    std::unique_ptr<Device> _device;
    std::string _deviceName;
    std::map<VoiceId, Voice> _voices;
    std::vector<std::map<VoiceId, Voice>::node_type> _spareVoices;
    std::vector<unsigned> _freeSources;
    int _sourceCount = 0;
    std::map<const AudioData*, Buffer> _buffers;
    bool _warnedFull = false;
    MixHeadroom _headroom;
    float _appliedMaster = 1.0f;
};

} // namespace Engine::Audio
