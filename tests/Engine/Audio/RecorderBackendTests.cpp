/*
 * Drives the recorder backend directly, with no Runtime and no sound device: voices are started by
 * number, changed, stopped or run out by Update, and then the call log and the voice list are read
 * back. One test overfills the log, the other follows three voices to their end.
 */
#include "Engine/Audio/RecorderBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Engine::Audio::AudioData;
using Engine::Audio::RecorderBackend;
using Engine::Audio::VoiceStart;
using Kind = RecorderBackend::CallKind;

namespace {

// 100 silent samples at 100 Hz last exactly one second, so a test can place a voice's end by hand.
VoiceStart Start(std::string_view clipName) {
    auto data = std::make_shared<AudioData>();
    data->sampleRate = 100;
    data->channels = 1;
    data->samples.assign(100, 0.0f); // one second
    VoiceStart start;
    start.data = std::move(data);
    start.clipName = clipName;
    return start;
}

TEST(RecorderBackend, TheCallLogKeepsTheNewestCallsInOrderAndCountsTheOnesItLetGo) {
    RecorderBackend recorder;
    ASSERT_TRUE(recorder.Play(1, Start("Engine")));
    // The Play above counts as one call, so the loop starts at 1 and adds total - 1. Each pitch is
    // its own sequence number, which exposes a gap or a swap.
    const std::size_t total = RecorderBackend::CallCapacity + 10;
    for (std::size_t i = 1; i < total; ++i) recorder.SetPitch(1, static_cast<float>(i));

    const auto& calls = recorder.Calls();
    // The log may let go of several calls at once, so its size is only bounded; kept and dropped
    // calls together must still add up exactly.
    ASSERT_LE(calls.size(), RecorderBackend::CallCapacity);
    EXPECT_EQ(calls.size() + recorder.DroppedCalls(), total);
    EXPECT_GT(recorder.DroppedCalls(), 0u);
    // Oldest kept first, newest last, none skipped in between.
    EXPECT_FLOAT_EQ(calls.back().value, static_cast<float>(total - 1));
    for (std::size_t i = 1; i < calls.size(); ++i)
        ASSERT_FLOAT_EQ(calls[i].value, calls[i - 1].value + 1.0f) << i;
    // The Play was the oldest call and is gone, yet the pitch calls still carry the clip's name.
    EXPECT_EQ(recorder.Count(Kind::Pitch, "Engine"), static_cast<int>(calls.size()));
}

TEST(RecorderBackend, VoicesStayInStartOrderAndKeepTheirClipNames) {
    RecorderBackend recorder;
    const std::string longName(80, 'x');
    ASSERT_TRUE(recorder.Play(3, Start("Siren")));
    ASSERT_TRUE(recorder.Play(7, Start(longName)));
    ASSERT_TRUE(recorder.Play(9, Start("Coin")));
    recorder.Stop(7);
    const auto voices = recorder.Voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].clipName, "Siren");
    EXPECT_EQ(voices[1].clipName, "Coin");
    EXPECT_FALSE(recorder.IsActive(7));
    // A name longer than the record holds keeps its beginning.
    const auto plays = recorder.CallsOf(Kind::Play);
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[1].clipName, longName.substr(0, RecorderBackend::ClipName::MaxLength));

    recorder.Update(1.5); // past every clip's end
    EXPECT_TRUE(recorder.Voices().empty());
    // Only the two voices that ran out count as ended; the one stopped by hand does not.
    EXPECT_EQ(recorder.Count(Kind::Ended), 2);
}

} // namespace
