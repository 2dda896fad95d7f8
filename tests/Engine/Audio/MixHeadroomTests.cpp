#include "Engine/Audio/MixHeadroom.h"

#include <gtest/gtest.h>

#include <limits>

using Engine::Audio::MixHeadroom;

namespace {

TEST(MixHeadroom, HoldsTheSumOfPeaksAtTheCeiling) {
    struct Case {
        float peakSum, gain;
    };
    MixHeadroom headroom(0.8f);
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.5f, 1.0f}, Case{0.8f, 1.0f}, Case{1.6f, 0.5f}, Case{3.2f, 0.25f},
                         Case{std::numeric_limits<float>::quiet_NaN(), 1.0f}})
        EXPECT_FLOAT_EQ(headroom.TargetGain(c.peakSum), c.gain) << c.peakSum;
}

TEST(MixHeadroom, DropsAtOnceAndRecoversOverTheReleaseTime) {
    MixHeadroom headroom(0.8f, 0.3f);
    EXPECT_FLOAT_EQ(headroom.Attack(1.6f), 0.5f) << "a loud voice starting brings the gain down before it sounds";
    EXPECT_FLOAT_EQ(headroom.Attack(0.4f), 0.5f) << "a quieter start never raises it";
    // The loud voice ends: back up smoothly, never past full, reaching it within a few release times.
    float previous = headroom.Gain();
    for (int frame = 0; frame < 90; ++frame) {
        const float gain = headroom.Advance(0.4f, 1.0 / 60.0);
        EXPECT_GE(gain, previous);
        EXPECT_LE(gain, 1.0f);
        if (frame == 0) {
            EXPECT_LT(gain, 0.6f) << "not at once";
        }
        previous = gain;
    }
    EXPECT_FLOAT_EQ(previous, 1.0f);
    // Getting louder while recovering lowers it again in the same frame.
    headroom.Attack(2.0f);
    EXPECT_FLOAT_EQ(headroom.Advance(2.0f, 1.0 / 60.0), 0.4f);
}

} // namespace
