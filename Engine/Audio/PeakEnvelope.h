#pragma once
#include <cstddef>
#include <vector>

namespace Engine::Audio {

struct AudioData;

// The loudest sample of a clip in short blocks, so the mix can tell how loud each voice gets over the
// next moment from where it plays now (a voice past its attack no longer holds the master down).
class PeakEnvelope {
public:
    static constexpr double BlockSeconds = 0.01;

    PeakEnvelope() = default;
    explicit PeakEnvelope(const AudioData& data);

    // The loudest sample from `fromFrame` over the next `frames` frames; a looping clip wraps round.
    float Loudest(double fromFrame, double frames, bool loop) const;
    float Peak() const { return _peak; }
    std::size_t FrameCount() const { return _frames; }

private:
    std::vector<float> _blocks;
    std::size_t _blockFrames = 1;
    std::size_t _frames = 0;
    float _peak = 0.0f;
};

} // namespace Engine::Audio
