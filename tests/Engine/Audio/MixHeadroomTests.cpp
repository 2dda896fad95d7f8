#include "Engine/Audio/MixHeadroom.h"
#include "Engine/Audio/PeakEnvelope.h"
#include "Engine/Audio/WavFile.h"

#include <gtest/gtest.h>

#include <limits>

using Engine::Audio::MixHeadroom;

namespace {

TEST(MixHeadroom, HoldsTheSumOfPeaksAtTheCeiling) {
    struct Case {
        float peakSum, gain;
    };
    MixHeadroom headroom(0.8f);
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.5f, 1.0f}, Case{0.8f, 1.0f}, Case{1.6f, 0.5f},
                         Case{3.2f, 0.25f}, Case{std::numeric_limits<float>::quiet_NaN(), 1.0f}})
        EXPECT_FLOAT_EQ(headroom.TargetGain(c.peakSum), c.gain) << c.peakSum;
}

TEST(MixHeadroom, DropsAtOnceAndRecoversOverTheReleaseTime) {
    MixHeadroom headroom(0.8f, 0.3f);
    EXPECT_FLOAT_EQ(headroom.Attack(1.6f), 0.5f)
        << "a loud voice starting brings the gain down before it sounds";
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

namespace {

// A clip with a loud attack and a quiet tail, at 1000 frames a second (blocks of 10 frames).
Engine::Audio::AudioData AttackAndTail(int channels) {
    Engine::Audio::AudioData d;
    d.sampleRate = 1000;
    d.channels = channels;
    for (int i = 0; i < 1000; ++i)
        for (int c = 0; c < channels; ++c) {
            const float level = i < 100 ? 0.9f : 0.1f;
            // The second channel alone carries the attack: a stereo clip counts its loudest channel.
            d.samples.push_back(channels == 2 && c == 0 ? 0.1f : (i % 2 ? level : -level));
        }
    return d;
}

TEST(PeakEnvelope, TheLoudestSampleAheadOfThePlayingPosition) {
    struct Case {
        double from, frames;
        bool loop;
        float loudest;
    };
    for (int channels : {1, 2}) {
        const Engine::Audio::PeakEnvelope envelope(AttackAndTail(channels));
        EXPECT_FLOAT_EQ(envelope.Peak(), 0.9f);
        for (const Case c :
             {Case{0, 50, false, 0.9f}, Case{95, 20, false, 0.9f}, Case{150, 100, false, 0.1f},
              Case{950, 100, false, 0.1f}, Case{950, 100, true, 0.9f}, Case{1950, 30, true, 0.1f},
              Case{1200, 100, false, 0.0f}, Case{300, 5000, true, 0.9f}, Case{0, 0, false, 0.0f}})
            EXPECT_FLOAT_EQ(envelope.Loudest(c.from, c.frames, c.loop), c.loudest)
                << channels << " channels, from " << c.from << " over " << c.frames
                << (c.loop ? " looping" : "");
    }
}

} // namespace
