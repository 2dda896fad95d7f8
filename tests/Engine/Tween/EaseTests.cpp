#include "Engine/Tween/Ease.h"

#include <gtest/gtest.h>
#include <tweeny/tweeny.h>

#include <vector>

using Engine::Tween::Ease;
using Engine::Tween::EaseCount;
using Engine::Tween::Evaluate;

namespace {

// The reference: tweeny's implementation of the standard equations, as f(t) from 0 to 1.
using Reference = float (*)(float, float, float);
template <typename E> Reference Ref(E) {
    return &E::template run<float>;
}

struct Standard {
    Ease ease;
    Reference reference;
};

const std::vector<Standard>& StandardKinds() {
    using E = tweeny::easing;
    static const std::vector<Standard> table = {
        {Ease::Linear, Ref(E::linear)},
        {Ease::InSine, Ref(E::sinusoidalIn)},
        {Ease::OutSine, Ref(E::sinusoidalOut)},
        {Ease::InOutSine, Ref(E::sinusoidalInOut)},
        {Ease::InQuad, Ref(E::quadraticIn)},
        {Ease::OutQuad, Ref(E::quadraticOut)},
        {Ease::InOutQuad, Ref(E::quadraticInOut)},
        {Ease::InCubic, Ref(E::cubicIn)},
        {Ease::OutCubic, Ref(E::cubicOut)},
        {Ease::InOutCubic, Ref(E::cubicInOut)},
        {Ease::InQuart, Ref(E::quarticIn)},
        {Ease::OutQuart, Ref(E::quarticOut)},
        {Ease::InOutQuart, Ref(E::quarticInOut)},
        {Ease::InQuint, Ref(E::quinticIn)},
        {Ease::OutQuint, Ref(E::quinticOut)},
        {Ease::InOutQuint, Ref(E::quinticInOut)},
        {Ease::InExpo, Ref(E::exponentialIn)},
        {Ease::OutExpo, Ref(E::exponentialOut)},
        {Ease::InOutExpo, Ref(E::exponentialInOut)},
        {Ease::InCirc, Ref(E::circularIn)},
        {Ease::OutCirc, Ref(E::circularOut)},
        {Ease::InOutCirc, Ref(E::circularInOut)},
        {Ease::InElastic, Ref(E::elasticIn)},
        {Ease::OutElastic, Ref(E::elasticOut)},
        {Ease::InOutElastic, Ref(E::elasticInOut)},
        {Ease::InBack, Ref(E::backIn)},
        {Ease::OutBack, Ref(E::backOut)},
        {Ease::InOutBack, Ref(E::backInOut)},
        {Ease::InBounce, Ref(E::bounceIn)},
        {Ease::OutBounce, Ref(E::bounceOut)},
        {Ease::InOutBounce, Ref(E::bounceInOut)},
    };
    return table;
}

} // namespace

// Interior points on both sides of each in-out seam and of each bounce segment; tweeny pins its elastic
// curves to the ends from t >= 0.999, so the points stay below that.
TEST(Ease, StandardKindsMatchTheReferenceEquations) {
    const float points[] = {0.03f, 0.1f,  0.2f, 0.3f, 0.36f, 0.45f, 0.5f,
                            0.55f, 0.64f, 0.7f, 0.8f, 0.9f,  0.97f};
    ASSERT_EQ(StandardKinds().size(), static_cast<size_t>(Ease::Flash))
        << "every standard kind is in the table";
    for (const auto& k : StandardKinds())
        for (float t : points)
            EXPECT_NEAR(Evaluate(k.ease, t), k.reference(t, 0.0f, 1.0f), 2e-5f)
                << Engine::Tween::ToString(k.ease) << " at t = " << t;
}

TEST(Ease, EveryKindStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < EaseCount; ++i) {
        auto ease = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(Evaluate(ease, 0.0f), 0.0f) << Engine::Tween::ToString(ease);
        EXPECT_FLOAT_EQ(Evaluate(ease, 1.0f), 1.0f) << Engine::Tween::ToString(ease);
        // Outside [0, 1] the time is clamped.
        EXPECT_FLOAT_EQ(Evaluate(ease, -3.0f), 0.0f) << Engine::Tween::ToString(ease);
        EXPECT_FLOAT_EQ(Evaluate(ease, 7.0f), 1.0f) << Engine::Tween::ToString(ease);
    }
}

TEST(Ease, FlashKindsBlinkAndParametersShapeTheCurves) {
    using Engine::Tween::EaseParams;
    struct Case {
        Ease ease;
        EaseParams params;
        float t, expected;
    };
    const Case cases[] = {
        // Three flashes (the default): five swings of 0.2, up, down, up, down, up; full dips.
        {Ease::Flash, {3, 1}, 0.1f, 0.5f},
        {Ease::Flash, {3, 1}, 0.2f, 1.0f},
        {Ease::Flash, {3, 1}, 0.4f, 0.0f},
        {Ease::Flash, {3, 1}, 0.5f, 0.5f},
        {Ease::Flash, {3, 0.5f}, 0.4f, 0.5f},  // dips halfway
        {Ease::Flash, {3, 0.5f}, 0.5f, 0.75f}, // rises from the dip
        {Ease::InFlash, {3, 1}, 0.1f, 0.25f},
        {Ease::OutFlash, {3, 1}, 0.1f, 0.75f},
        {Ease::InOutFlash, {3, 1}, 0.05f, 0.125f},
        {Ease::Flash, {1, 1}, 0.3f, 0.3f}, // one flash is a plain linear rise
        // Back without overshoot is a cubic; elastic amplitude below 1 counts as 1.
        {Ease::OutBack, {0, 0.3f}, 0.4f, 1.0f - 0.6f * 0.6f * 0.6f},
        {Ease::OutElastic, {0.5f, 0.3f}, 0.42f, Evaluate(Ease::OutElastic, 0.42f)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t, c.params), c.expected, 1e-5f)
            << Engine::Tween::ToString(c.ease) << " at t = " << c.t;
    // A period that cannot work falls back to the kind's default rather than producing NaN.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InElastic, 0.6f, {1, 0}), Evaluate(Ease::InElastic, 0.6f));
}

TEST(Ease, NamesRoundTripForContentFiles) {
    ASSERT_EQ(Engine::EnumNames<Ease>::Names().size(), static_cast<size_t>(EaseCount));
    for (int i = 0; i < EaseCount; ++i) {
        Ease parsed{};
        ASSERT_TRUE(Engine::Tween::TryParse(Engine::Tween::ToString(static_cast<Ease>(i)), parsed));
        EXPECT_EQ(static_cast<int>(parsed), i);
    }
    Ease unused{};
    EXPECT_FALSE(Engine::Tween::TryParse("InOutWobble", unused));
    EXPECT_STREQ(Engine::Tween::ToString(Ease::InOutSine), "InOutSine");
}
