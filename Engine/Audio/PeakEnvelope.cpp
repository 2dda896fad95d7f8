/*
 * Folds a clip's samples, with its channels taken together, into one absolute peak per block, so a
 * question about the next stretch of play scans a few blocks instead of the samples.
 */
#include "Engine/Audio/PeakEnvelope.h"

#include "Engine/Audio/WavFile.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

PeakEnvelope::PeakEnvelope(const AudioData& data) {
    _frames = data.FrameCount();
    const auto channels = static_cast<std::size_t>(std::max(1, data.channels));
    // The floor of one frame keeps the divisions below from dividing by zero. At 44100 Hz a block
    // is 441 frames, and a clip of 1000 frames rounds up to 3 blocks.
    _blockFrames =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::max(0, data.sampleRate) * BlockSeconds));
    _blocks.assign((_frames + _blockFrames - 1) / _blockFrames, 0.0f);
    for (std::size_t i = 0; i < _frames * channels; ++i) {
        float& block = _blocks[i / channels / _blockFrames];
        block = std::max(block, std::min(std::fabs(data.samples[i]), 1.0f));
    }
    for (float b : _blocks)
        _peak = std::max(_peak, b);
}

float PeakEnvelope::Loudest(double fromFrame, double frames, bool loop) const {
    if (_blocks.empty() || !(frames > 0.0)) return 0.0f;
    const auto total = static_cast<double>(_frames);
    if (loop && frames >= total) return _peak;
    double from = std::max(0.0, fromFrame);
    if (loop) from = std::fmod(from, total);
    if (from >= total) return 0.0f; // played out
    const auto first = static_cast<std::size_t>(from) / _blockFrames;
    const double end = from + frames;
    const auto last =
        std::min(_blocks.size() - 1, static_cast<std::size_t>(std::min(end, total - 1)) / _blockFrames);
    float loudest = *std::max_element(_blocks.begin() + static_cast<std::ptrdiff_t>(first),
                                      _blocks.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    // In a 1000-frame clip, 300 frames from 900 run to 1200, so a non-looping call covers the
    // first 200. Windows as long as the clip have already returned the whole peak.
    if (loop && end > total) loudest = std::max(loudest, Loudest(0.0, end - total, false));
    return loudest;
}

} // namespace Engine::Audio
