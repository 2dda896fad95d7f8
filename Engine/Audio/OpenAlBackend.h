#pragma once
#include "Engine/Audio/AudioBackend.h"
#include "Engine/Audio/MixHeadroom.h"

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

    int ActiveVoiceCount() const { return static_cast<int>(_voices.size()); }
    // The master gain the headroom holds the mix at (1 when nothing loud sounds).
    float MasterGain() const { return _headroom.Gain(); }
    // The sounding voices' clip peaks times their gains: the loudest the mix could be before the master.
    float PeakSum() const;

private:
    struct Device;
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioData> data; // keeps the samples (and so the buffer) alive while sounding
        float volume = 1;
        float peak = 0; // the clip's loudest sample
        bool muted = false;
        bool loop = false;
        bool paused = false;
    };
    struct Buffer {
        std::weak_ptr<const AudioData> data;
        unsigned buffer = 0;
        float peak = 0;
    };

    explicit OpenAlBackend(std::unique_ptr<Device> device);
    void MakeCurrent() const;
    // The buffer of the clip and its peak; 0 when OpenAL refused it.
    unsigned BufferFor(const std::shared_ptr<const AudioData>& data, float& peak);
    void ApplyMaster(float gain);
    unsigned TakeSource();
    void Release(Voice& voice);
    void ReleaseUnusedBuffers();
    Voice* Find(VoiceId id);

    std::unique_ptr<Device> _device;
    std::string _deviceName;
    std::map<VoiceId, Voice> _voices;
    std::vector<unsigned> _freeSources;
    int _sourceCount = 0;
    std::map<const AudioData*, Buffer> _buffers;
    bool _warnedFull = false;
    MixHeadroom _headroom;
    float _appliedMaster = 1.0f;
};

} // namespace Engine::Audio
