#pragma once
// Loop-friendly forms of the easing curves for the tween update's lanes: no library calls and no branches
// that a select cannot replace, so a loop over one kind vectorises. They agree with EvaluateClamped within
// 1e-6: most kinds are the very same arithmetic; the exponential and elastic kinds replace exp2 and sin
// with polynomials, the bounce kinds pick their arc with selects. Private to Engine/Tween.
#include "Engine/Tween/Ease.h"

#include <cstdint>

namespace Engine::Tween::Detail {

// x rounded to the nearest integer (ties to even) for |x| < 2^22: adding and taking away 1.5 * 2^23 pushes
// the fraction out of the significand. (No fast-math here, so the compiler keeps both steps.)
[[gnu::always_inline]] inline float RoundNearest(float x) {
    constexpr float shift = 12582912.0f;
    return (x + shift) - shift;
}

// 2^x for x in [-126, 126] (clamped): the integer part goes straight into the exponent bits, the fraction
// f in [-0.5, 0.5] through the Taylor series of e^(f ln 2) to the 7th power (error below 1e-8 before
// rounding). Exact at integers, so the curves' pinned ends stay exact.
[[gnu::always_inline]] inline float FastExp2(float x) {
    x = x < -126.0f ? -126.0f : x;
    x = x > 126.0f ? 126.0f : x;
    const float n = RoundNearest(x);
    const float y = (x - n) * 0.693147181f;
    const float p =
        1.0f +
        y * (1.0f + y * (0.5f + y * (0.166666667f + y * (0.0416666667f +
                                                         y * (0.00833333333f +
                                                              y * (0.00138888889f + y * 0.000198412698f))))));
    const std::int32_t bits = (static_cast<std::int32_t>(n) + 127) * (1 << 23);
    return p * __builtin_bit_cast(float, bits); // std::bit_cast, which GCC would not inline into the lanes
}

// sin(2 pi y) for |y| < 2^22: y is brought into [-0.5, 0.5] and folded onto the quarter wave that
// SinHalfPi covers.
[[gnu::always_inline]] inline float FastSinTwoPi(float y) {
    y -= RoundNearest(y);
    float w = 4.0f * y; // sin(pi / 2 * w), w in [-2, 2]
    w = w > 1.0f ? 2.0f - w : w;
    w = w < -1.0f ? -2.0f - w : w;
    return SinHalfPi(w);
}

[[gnu::always_inline]] inline float FastOutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    const float shift = t < 1.0f / d ? 0.0f : t < 2.0f / d ? 1.5f / d : t < 2.5f / d ? 2.25f / d : 2.625f / d;
    const float lift = t < 1.0f / d ? 0.0f : t < 2.0f / d ? 0.75f : t < 2.5f / d ? 0.9375f : 0.984375f;
    const float u = t - shift;
    return n * u * u + lift;
}

// The curve parameters a lane keeps for each tween, worked out once when the lane is built:
// elastic kinds: a = amplitude (at least 1), b = 1 / period, c = the phase shift; back kinds: a = overshoot.
struct LaneParams {
    float a, b, c;
};
LaneParams LaneParamsOf(Ease ease, const EaseParams& params);

// Kinds whose loop form is not trusted with these parameters (the flashes, and elastic periods so short
// that the phase outgrows float precision) run the scalar curve instead.
bool HasLaneForm(Ease ease, const EaseParams& params);

template <Ease E> [[gnu::always_inline]] inline float FastCurve(float t, float a, float b, float c) {
    if constexpr (E == Ease::InExpo) {
        return t <= 0.0f ? 0.0f : FastExp2(10.0f * t - 10.0f);
    } else if constexpr (E == Ease::OutExpo) {
        return t >= 1.0f ? 1.0f : 1.0f - FastExp2(-10.0f * t);
    } else if constexpr (E == Ease::InOutExpo) {
        const float low = 0.5f * FastExp2(20.0f * t - 10.0f),
                    high = 1.0f - 0.5f * FastExp2(10.0f - 20.0f * t);
        const float e = t < 0.5f ? low : high;
        return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : e;
    } else if constexpr (E == Ease::InElastic) {
        const float u = t - 1.0f;
        const float e = -a * FastExp2(10.0f * u) * FastSinTwoPi((u - c) * b);
        return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : e;
    } else if constexpr (E == Ease::OutElastic) {
        const float e = a * FastExp2(-10.0f * t) * FastSinTwoPi((t - c) * b) + 1.0f;
        return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : e;
    } else if constexpr (E == Ease::InOutElastic) {
        const float u = 2.0f * t - 1.0f;
        const float wave = FastSinTwoPi((u - c) * b);
        const float low = -0.5f * a * FastExp2(10.0f * u) * wave;
        const float high = 0.5f * a * FastExp2(-10.0f * u) * wave + 1.0f;
        const float e = u < 0.0f ? low : high;
        return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : e;
    } else if constexpr (E == Ease::InBounce) {
        return 1.0f - FastOutBounce(1.0f - t);
    } else if constexpr (E == Ease::OutBounce) {
        return FastOutBounce(t);
    } else if constexpr (E == Ease::InOutBounce) {
        const float low = 0.5f * (1.0f - FastOutBounce(1.0f - 2.0f * t));
        const float high = 0.5f * (1.0f + FastOutBounce(2.0f * t - 1.0f));
        return t < 0.5f ? low : high;
    } else {
        // The rest already are plain arithmetic; the back kinds take their overshoot from a.
        (void)b, (void)c;
        return EvaluateClamped(E, t, EaseParams{a, 0.3f});
    }
}

} // namespace Engine::Tween::Detail
