#pragma once
// Easing curves: pure functions of normalised time t in [0, 1] that return eased progress, with
// f(0) = 0 and f(1) = 1 for every kind. Elastic and back kinds overshoot in between.
#include "Engine/Content/FieldList.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace Engine::Tween {

// The order is part of the content format (designer files may give the index), so only append.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // Flash kinds blink between the start and the end: the progress runs up to 1 and back down
    // (2N - 1 swings for N flashes) so it always finishes on the end value. `overshoot` is the number
    // of flashes N (rounded, at least 1) and `period` the depth of each dip in [0, 1] (1 falls all the
    // way back to the start, 0.5 halfway). Flash swings linearly, InFlash eases each swing in,
    // OutFlash eases each swing out, InOutFlash both.
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

inline constexpr int EaseCount = static_cast<int>(Ease::InOutFlash) + 1;

// The two shape parameters some kinds take. Back: overshoot is the overshoot amount. Elastic:
// overshoot is the amplitude (below 1 counts as 1), period the oscillation period. Flash: see above.
// The other kinds ignore both.
struct EaseParams {
    float overshoot = 1.70158f;
    float period = 0.3f;
};

// The parameters a kind uses when none are given.
EaseParams DefaultParams(Ease ease);

// Replaces parameters a kind cannot use (a period that is not positive, a non-finite value) by its defaults.
EaseParams Sanitize(Ease ease, EaseParams params);

// Eased progress for t in [0, 1] (t is clamped), with the kind's default or given parameters.
float Evaluate(Ease ease, float t);
float Evaluate(Ease ease, float t, EaseParams params);

const char* ToString(Ease ease);
bool TryParse(std::string_view name, Ease& out);

namespace Detail {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float HalfPi = Pi * 0.5f;
inline constexpr float TwoPi = Pi * 2.0f;

// sin(pi / 2 * w) for w in [-1, 1] as an odd polynomial (error about 2e-7, exact at -1, 0 and 1): the sine
// kinds run for thousands of tweens a frame, and this is several times cheaper than the library's
// range-reducing sin/cos.
[[gnu::always_inline]] inline float SinHalfPi(float w) {
    float w2 = w * w;
    return w * (1.57079637f +
                w2 * (-0.645963356f + w2 * (0.0796884734f + w2 * (-0.00467221876f + w2 * 0.00015081651f))));
}

[[gnu::always_inline]] inline float Pow(float x, int n) {
    float r = x;
    for (int i = 1; i < n; ++i)
        r *= x;
    return r;
}
[[gnu::always_inline]] inline float InPow(float t, int n) {
    return Pow(t, n);
}
[[gnu::always_inline]] inline float OutPow(float t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
[[gnu::always_inline]] inline float InOutPow(float t, int n) {
    return t < 0.5f ? static_cast<float>(1 << (n - 1)) * Pow(t, n) : 1.0f - Pow(2.0f - 2.0f * t, n) * 0.5f;
}

[[gnu::always_inline]] inline float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic phase shift for an amplitude a >= 1 and a period p.
[[gnu::always_inline]] inline float ElasticShift(float a, float p) {
    return a <= 1.0f ? p * 0.25f : p / TwoPi * std::asin(1.0f / a);
}

float FlashCurve(float t, float flashes, float depth, int shape);

// The curve itself; t is already in [0, 1]. Kept inline so the tween update loop can use it directly.
[[gnu::always_inline]] inline float EvaluateClamped(Ease ease, float t, const EaseParams& k) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - SinHalfPi(1.0f - t); // 1 - cos(t pi / 2)
    case Ease::OutSine:
        return SinHalfPi(t); // sin(t pi / 2)
    case Ease::InOutSine:
        return 0.5f + 0.5f * SinHalfPi(2.0f * t - 1.0f); // (1 - cos(t pi)) / 2
    case Ease::InQuad:
        return InPow(t, 2);
    case Ease::OutQuad:
        return OutPow(t, 2);
    case Ease::InOutQuad:
        return InOutPow(t, 2);
    case Ease::InCubic:
        return InPow(t, 3);
    case Ease::OutCubic:
        return OutPow(t, 3);
    case Ease::InOutCubic:
        return InOutPow(t, 3);
    case Ease::InQuart:
        return InPow(t, 4);
    case Ease::OutQuart:
        return OutPow(t, 4);
    case Ease::InOutQuart:
        return InOutPow(t, 4);
    case Ease::InQuint:
        return InPow(t, 5);
    case Ease::OutQuint:
        return OutPow(t, 5);
    case Ease::InOutQuint:
        return InOutPow(t, 5);
    // The exponential curves only approach their ends, so the ends are pinned.
    case Ease::InExpo:
        return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
        return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
        return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    case Ease::InCirc:
        return 1.0f - __builtin_sqrtf(1.0f - t * t);
    case Ease::OutCirc:
        return __builtin_sqrtf((2.0f - t) * t);
    case Ease::InOutCirc:
        if (t < 0.5f) return 0.5f * (1.0f - __builtin_sqrtf(1.0f - 4.0f * t * t));
        return 0.5f * (1.0f + __builtin_sqrtf(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)));
    case Ease::InElastic: {
        if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
        float a = std::fmax(k.overshoot, 1.0f), p = k.period, u = t - 1.0f;
        return -a * std::exp2(10.0f * u) * std::sin((u - ElasticShift(a, p)) * TwoPi / p);
    }
    case Ease::OutElastic: {
        if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
        float a = std::fmax(k.overshoot, 1.0f), p = k.period;
        return a * std::exp2(-10.0f * t) * std::sin((t - ElasticShift(a, p)) * TwoPi / p) + 1.0f;
    }
    case Ease::InOutElastic: {
        if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
        float a = std::fmax(k.overshoot, 1.0f), p = k.period, s = ElasticShift(a, p), u = 2.0f * t - 1.0f;
        float wave = std::sin((u - s) * TwoPi / p);
        if (u < 0.0f) return -0.5f * a * std::exp2(10.0f * u) * wave;
        return 0.5f * a * std::exp2(-10.0f * u) * wave + 1.0f;
    }
    case Ease::InBack: {
        float s = k.overshoot;
        return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::OutBack: {
        float s = k.overshoot, u = t - 1.0f;
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
        float s = k.overshoot * 1.525f, u = 2.0f * t;
        if (u < 1.0f) return 0.5f * u * u * ((s + 1.0f) * u - s);
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                        : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    case Ease::Flash:
        return FlashCurve(t, k.overshoot, k.period, 0);
    case Ease::InFlash:
        return FlashCurve(t, k.overshoot, k.period, 1);
    case Ease::OutFlash:
        return FlashCurve(t, k.overshoot, k.period, 2);
    case Ease::InOutFlash:
        return FlashCurve(t, k.overshoot, k.period, 3);
    }
    return t;
}

// Eases EaseBlock progress values of one kind at once, with the kind's curve chosen once for the block so
// the compiler can vectorise it. t must hold values in [0, 1].
inline constexpr int EaseBlock = 32;
void EvaluateBlock(Ease ease, const EaseParams& params, const float* t, float* out);

} // namespace Detail

} // namespace Engine::Tween

ENGINE_ENUM_NAMES(Engine::Tween::Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad",
                  "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart",
                  "InQuint", "OutQuint", "InOutQuint", "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc",
                  "InOutCirc", "InElastic", "OutElastic", "InOutElastic", "InBack", "OutBack", "InOutBack",
                  "InBounce", "OutBounce", "InOutBounce", "Flash", "InFlash", "OutFlash", "InOutFlash")
