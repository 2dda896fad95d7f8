/*
 * Computes eased progress for one value or a block of them, and converts kinds to and from their
 * names. Evaluate first makes t and the parameters usable, then calls the inline EvaluateClamped,
 * which comes back here to FlashCurve for the flash kinds. EvaluateBlock skips that preparation
 * and picks a loop compiled for the one kind.
 */
#include "Engine/Tween/Ease.h"

#include <algorithm>
#include <utility>

namespace Engine::Tween {

namespace {
// One list of names: the content loader's.
const std::vector<const char*>& Names() {
    return EnumNames<Ease>::Names();
}

// Relies on the flash kinds closing the enum: a kind appended after them would count as a flash
// too.
bool IsFlash(Ease e) {
    return e >= Ease::Flash;
}
bool IsElastic(Ease e) {
    return e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic;
}

float Shape(float u, int shape) {
    switch (shape) {
    case 1:
        return u * u;
    case 2:
        return u * (2.0f - u);
    case 3:
        return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
    default:
        return u;
    }
}
} // namespace

namespace Detail {
// With 3 flashes there are 5 swings, even ones rising and odd ones falling. At t = 0.3, x is 1.5,
// so swing 1 is half done and a linear full-depth flash returns 0.5.
float FlashCurve(float t, float flashes, float depth, int shape) {
    int n = std::max(1, static_cast<int>(std::lround(flashes)));
    int swings = 2 * n - 1;
    float x = t * static_cast<float>(swings);
    // At t = 1, x equals swings; the cap keeps k on the last rising swing with a fraction of 1,
    // which gives exactly 1.
    int k = std::min(static_cast<int>(x), swings - 1);
    float g = Shape(x - static_cast<float>(k), shape);
    float low = 1.0f - std::clamp(depth, 0.0f, 1.0f);
    if (k % 2 == 1) return 1.0f - (1.0f - low) * g; // falling back towards the dip
    float from = k == 0 ? 0.0f : low;
    return from + (1.0f - from) * g;
}

namespace {
// O3 for the vectoriser: at O2 GCC only vectorises loops it finds very cheap. (Clang has no such
// attribute and vectorises these at O2.)
#if defined(__clang__)
#define VENNOR_VECTORISE
#else
#define VENNOR_VECTORISE [[gnu::optimize("O3")]]
#endif
template <Ease E>
VENNOR_VECTORISE void EvaluateAll(const EaseParams& params, const float* t, float* out) {
    for (int i = 0; i < EaseBlock; ++i)
        out[i] = EvaluateClamped(E, t[i], params);
}
template <int... I>
void EvaluateDispatch(std::integer_sequence<int, I...>, Ease ease, const EaseParams& params, const float* t,
                      float* out) {
    using Fn = void (*)(const EaseParams&, const float*, float*);
    static constexpr Fn table[] = {&EvaluateAll<static_cast<Ease>(I)>...};
    table[static_cast<int>(ease)](params, t, out);
}
} // namespace

void EvaluateBlock(Ease ease, const EaseParams& params, const float* t, float* out) {
    // The value indexes the table below, so one past the last kind must not get through.
    if (static_cast<int>(ease) >= EaseCount) ease = Ease::Linear;
    EvaluateDispatch(std::make_integer_sequence<int, EaseCount>{}, ease, params, t, out);
}
} // namespace Detail

EaseParams DefaultParams(Ease ease) {
    if (IsFlash(ease)) return {3.0f, 1.0f};
    if (IsElastic(ease)) return {1.0f, ease == Ease::InOutElastic ? 0.45f : 0.3f};
    return {1.70158f, 0.3f};
}

EaseParams Sanitize(Ease ease, EaseParams params) {
    EaseParams d = DefaultParams(ease);
    if (!std::isfinite(params.overshoot)) params.overshoot = d.overshoot;
    // Elastic curves divide by the period, so it must be positive; for a flash, 0 is a valid depth
    // and stays.
    if (!std::isfinite(params.period) || (IsElastic(ease) && params.period <= 0.0f)) params.period = d.period;
    return params;
}

float Evaluate(Ease ease, float t) {
    return Evaluate(ease, t, DefaultParams(ease));
}

float Evaluate(Ease ease, float t, EaseParams params) {
    // std::clamp would let a NaN through.
    if (std::isnan(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Detail::EvaluateClamped(ease, t, Sanitize(ease, params));
}

const char* ToString(Ease ease) {
    auto i = static_cast<size_t>(ease);
    return i < Names().size() ? Names()[i] : "Unknown";
}

// Needs an exact, case-sensitive match and leaves out untouched when there is none.
bool TryParse(std::string_view name, Ease& out) {
    for (size_t i = 0; i < Names().size(); ++i)
        if (name == Names()[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

} // namespace Engine::Tween
