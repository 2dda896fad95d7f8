#pragma once

namespace Engine::Audio {

// Keeps the mix under a ceiling: each sounding voice adds its loudest sample over the next moment times
// its gain (the backend sums them, see PeakEnvelope), and when the
// sum would pass the ceiling the master gain comes down at once so that even peaks that meet cannot
// clip; it climbs back (from nothing to full within `releaseSeconds`) once the loud voices end. Every
// voice is scaled alike, so music stays under the effects by the same margin.
class MixHeadroom {
public:
    static constexpr float DefaultCeiling = 0.85f; // about -1.4 dBFS, a little room for resampling
    static constexpr float DefaultRelease = 0.35f;

    explicit MixHeadroom(float ceiling = DefaultCeiling, float releaseSeconds = DefaultRelease)
        : _ceiling(ceiling), _release(releaseSeconds) {}

    // The gain that holds `peakSum` (the voices' coming peaks times their gains) at the ceiling.
    float TargetGain(float peakSum) const;
    // Lowers the master gain at once when `peakSum` needs it (a voice starts or grows louder).
    float Attack(float peakSum);
    // Once a frame: lowers at once or recovers towards the target over the release time.
    float Advance(float peakSum, double realDelta);
    float Gain() const { return _gain; }
    float Ceiling() const { return _ceiling; }

private:
    float _ceiling;
    float _release;
    float _gain = 1.0f;
};

} // namespace Engine::Audio
