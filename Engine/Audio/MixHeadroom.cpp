#include "Engine/Audio/MixHeadroom.h"

#include <algorithm>

namespace Engine::Audio {

float MixHeadroom::TargetGain(float peakSum) const {
    if (!(peakSum > _ceiling)) return 1.0f; // NaN and silence alike: full gain
    return _ceiling / peakSum;
}

float MixHeadroom::Attack(float peakSum) {
    _gain = std::min(_gain, TargetGain(peakSum));
    return _gain;
}

float MixHeadroom::Advance(float peakSum, double realDelta) {
    const float target = TargetGain(peakSum);
    if (target <= _gain || !(_release > 0.0f)) {
        _gain = target;
        return _gain;
    }
    // A steady climb: from silence to full within the release time, the same at any frame rate.
    _gain = std::min(target, _gain + static_cast<float>(std::max(0.0, realDelta) / _release));
    return _gain;
}

} // namespace Engine::Audio
