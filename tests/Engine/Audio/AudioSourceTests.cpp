/*
 * Checks how an audio source turns its volume, pitch, mute, pause and enabled state into voices,
 * and when those voices end. Each test drives sources through their public calls, steps the
 * runtime by whole frames of 1/60 s, and then reads the recording backend: its live voices for
 * gain, pitch and position, and its call log for how often something happened. Frame counts are
 * chosen against clip lengths, so changing a clip's duration or the frame step means working out
 * the expected voice counts again. Voices are indexed in the order they were started.
 */
#include "AudioTestSupport.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

#include <cmath>

using namespace Engine;
using namespace Engine::Audio;
using Kind = RecorderBackend::CallKind;

namespace {

class AudioSourceTest : public AudioTests::AudioFixture {};

TEST_F(AudioSourceTest, OneShotsOverlapAtTheirVolumeScaleAndEndWhenTheirClipWould) {
    AudioClip* win = MakeClip("Win", 0.1);
    AudioSource* source = MakeSource();
    source->SetVolume(0.5f);
    Time::SetTimeScale(0); // a paused game still hears its sounds end

    source->PlayOneShot(win, 1.0f);
    Frames(2);
    source->PlayOneShot(win, 0.5f);
    auto voices = Recorder().VoicesOf(source->InstanceId());
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices[0].EffectiveGain(), 0.5f);
    // Gain is source volume times the one-shot's own scale: 0.5 * 1.0 = 0.5 for the first and 0.5
    // * 0.5 = 0.25 for the second.
    EXPECT_FLOAT_EQ(voices[1].EffectiveGain(), 0.25f);
    EXPECT_FALSE(voices[0].loop);
    EXPECT_TRUE(source->IsPlaying());

    Frames(3); // 5 frames = 0.083 s into the first one
    EXPECT_EQ(source->VoiceCount(), 2);
    Frames(2); // the first is over at 0.1 s, the second 2 frames later
    EXPECT_EQ(source->VoiceCount(), 1);
    EXPECT_EQ(Recorder().Count(Kind::Ended, "Win"), 1);
    // The second one-shot has now had 7 frames, 0.117 s, and is past its 0.1 s as well.
    Frames(2);
    EXPECT_EQ(source->VoiceCount(), 0);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Recorder().Count(Kind::Play, "Win"), 2);
    EXPECT_EQ(Recorder().Count(Kind::Ended, "Win"), 2);
    // A voice that runs out is logged as Ended; Stop is kept for voices that are cut off.
    EXPECT_EQ(Recorder().Count(Kind::Stop), 0);
}

TEST_F(AudioSourceTest, PitchAppliesToEveryVoiceOfTheSourceIncludingOneShotsStillSounding) {
    AudioClip* music = MakeClip("Music", 0.5);
    AudioClip* click = MakeClip("Click", 0.1);
    AudioSource* source = MakeSource();
    AudioSource* other = MakeSource("Other");
    source->SetClip(music);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(click);
    source->PlayOneShot(click);
    other->PlayOneShot(click);

    source->SetPitch(2.0f);
    for (const auto& v : Recorder().VoicesOf(source->InstanceId())) EXPECT_FLOAT_EQ(v.pitch, 2.0f) << v.clipName;
    EXPECT_FLOAT_EQ(Recorder().VoicesOf(other->InstanceId())[0].pitch, 1.0f);
    // One call for each of the source's three voices, the loop and two clicks, and none for the
    // other source.
    EXPECT_EQ(Recorder().Count(Kind::Pitch), 3);
    // At twice the rate the one-shots are over after 0.05 s; the other source's is not.
    Frames(2);
    // 2 frames at pitch 2 play 0.067 s of the 0.1 s clicks, so they still sound. After 4 frames
    // they have played 0.133 s and only the loop is left, while the other source's click is at
    // 0.067 s.
    EXPECT_EQ(source->VoiceCount(), 3);
    Frames(2);
    EXPECT_EQ(source->VoiceCount(), 1);
    EXPECT_EQ(other->VoiceCount(), 1);

    // A field written directly reaches the voices by the end of the frame; a one-shot started then
    // shares it.
    source->pitch = 0.5f;
    // No frame runs before the check below, so starting the one-shot must itself pass the new
    // pitch to the loop that is already playing.
    source->PlayOneShot(click);
    for (const auto& v : Recorder().VoicesOf(source->InstanceId())) EXPECT_FLOAT_EQ(v.pitch, 0.5f) << v.clipName;
    source->pitch = 0.75f;
    Frames(1);
    for (const auto& v : Recorder().VoicesOf(source->InstanceId())) EXPECT_FLOAT_EQ(v.pitch, 0.75f) << v.clipName;

    // Pitches OpenAL cannot play are brought into range.
    struct Case {
        float asked, got;
    };
    // NaN compares false with both bounds, so a plain clamp would let it through; it is expected
    // to become 1. The loop was started first and never ends, which keeps it at index 0 for this
    // check.
    for (Case c : {Case{0.0f, AudioSource::MinPitch}, Case{-1.0f, AudioSource::MinPitch},
                   Case{10.0f, AudioSource::MaxPitch}, Case{NAN, 1.0f}}) {
        source->SetPitch(c.asked);
        EXPECT_FLOAT_EQ(source->Pitch(), c.got) << c.asked;
        EXPECT_FLOAT_EQ(Recorder().VoicesOf(source->InstanceId())[0].pitch, c.got) << c.asked;
    }
}

TEST_F(AudioSourceTest, AOneShotsPitchScaleStaysWithItsVoiceThroughSourcePitchChanges) {
    AudioClip* music = MakeClip("Music", 0.5);
    AudioClip* coin = MakeClip("Coin", 0.4);
    AudioSource* source = MakeSource();
    source->SetClip(music);
    source->Play();
    source->PlayOneShot(coin, 1.0f, 1.25f);
    auto pitchOf = [&](const char* clip) {
        for (const auto& v : Recorder().VoicesOf(source->InstanceId()))
            if (v.clipName == clip) return v.pitch;
        // No real pitch is negative, so a voice that has gone missing fails the comparison instead
        // of passing by chance.
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(pitchOf("Music"), 1.0f);
    EXPECT_FLOAT_EQ(pitchOf("Coin"), 1.25f);
    source->SetPitch(2.0f);
    EXPECT_FLOAT_EQ(pitchOf("Music"), 2.0f);
    // The voice plays at source pitch times its own scale, 2.0 * 1.25 = 2.5. The scale has to be
    // remembered per voice, or this change would flatten the coin to 2.0.
    EXPECT_FLOAT_EQ(pitchOf("Coin"), 2.5f);
    // The product is kept in the range OpenAL plays; a scale that is no pitch counts as 1.
    source->SetPitch(AudioSource::MaxPitch);
    EXPECT_FLOAT_EQ(pitchOf("Coin"), AudioSource::MaxPitch);
    // Back to 1 so that the next voice's pitch shows its scale alone.
    source->SetPitch(1.0f);
    source->PlayOneShot(MakeClip("Odd", 0.4), 1.0f, NAN);
    EXPECT_FLOAT_EQ(pitchOf("Odd"), 1.0f);
}

TEST_F(AudioSourceTest, MuteAndVolumeChangeEveryVoiceWithoutStoppingIt) {
    AudioClip* music = MakeClip("Music", 0.5);
    AudioClip* click = MakeClip("Click", 0.4);
    AudioSource* source = MakeSource();
    source->SetVolume(0.8f);
    source->SetClip(music);
    source->Play();
    source->PlayOneShot(click, 0.5f);

    source->SetMute(true);
    source->SetMute(true); // no change, no call
    source->PlayOneShot(click, 1.5f); // starts on the muted source, unheard
    auto voices = Recorder().VoicesOf(source->InstanceId());
    ASSERT_EQ(voices.size(), 3u);
    for (const auto& v : voices) EXPECT_EQ(v.EffectiveGain(), 0.0f) << v.clipName;
    // Two voices were live at the first SetMute and each got one call. The repeated SetMute adds
    // none, and neither does the one-shot started while muted.
    EXPECT_EQ(Recorder().Count(Kind::Mute), 2);
    EXPECT_TRUE(source->IsPlaying());

    // 3 frames are 0.05 s, enough to pass the 0.04 s position checked below if the muted voice
    // keeps running.
    Frames(3);
    source->SetMute(false);
    voices = Recorder().VoicesOf(source->InstanceId());
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_FLOAT_EQ(voices[0].EffectiveGain(), 0.8f);
    EXPECT_FLOAT_EQ(voices[1].EffectiveGain(), 0.4f);
    // 0.8 * 1.5 = 1.2: a one-shot's scale may lift its gain above 1, although the source's volume
    // itself is capped at 1.
    EXPECT_FLOAT_EQ(voices[2].EffectiveGain(), 1.2f);
    EXPECT_GT(voices[0].position, 0.04); // it went on while muted

    source->SetVolume(0.5f);
    voices = Recorder().VoicesOf(source->InstanceId());
    EXPECT_FLOAT_EQ(voices[0].EffectiveGain(), 0.5f);
    EXPECT_FLOAT_EQ(voices[1].EffectiveGain(), 0.25f);
    source->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 1.0f);

    // Stop ends the one-shots too.
    source->Stop();
    EXPECT_EQ(Recorder().Voices().size(), 0u);
    EXPECT_EQ(Recorder().Count(Kind::Stop), 3);
}

TEST_F(AudioSourceTest, PlaysWhenEnabledAndStopsWhenDisabledOrDestroyed) {
    // Capturing starts before the scene loads, so that the broken source's error is caught too.
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadScene("Ambience"));
    Frames(1);
    auto* ambient = SceneManager::GetActiveScene().Find("Ambient")->GetComponent<AudioSource>();
    auto* quiet = SceneManager::GetActiveScene().Find("Quiet")->GetComponent<AudioSource>();
    auto* broken = SceneManager::GetActiveScene().Find("Broken")->GetComponent<AudioSource>();
    auto voices = Recorder().VoicesOf(ambient->InstanceId());
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clipName, "Beep");
    EXPECT_TRUE(voices[0].loop);
    EXPECT_FLOAT_EQ(voices[0].EffectiveGain(), 0.4f);
    EXPECT_FLOAT_EQ(voices[0].pitch, 1.25f);
    EXPECT_FALSE(quiet->IsPlaying());
    // A clip that does not load leaves its source silent, with one error naming it.
    EXPECT_FALSE(broken->IsPlaying());
    EXPECT_EQ(log.Texts(LogSeverity::Error).size(), 1u);
    EXPECT_TRUE(log.ContainsSubstring("sounds/truncated.wav is truncated"));

    Frames(60); // well past the 0.25 s clip: a loop goes on
    EXPECT_TRUE(ambient->IsPlaying());
    // Adds a second voice beside the loop, so deactivating the object has to stop two.
    ambient->PlayOneShot(ambient->clip);
    ambient->GetGameObject().SetActive(false);
    EXPECT_FALSE(ambient->IsPlaying());
    EXPECT_EQ(Recorder().Count(Kind::Stop), 2);
    ambient->Play();
    EXPECT_TRUE(log.ContainsSubstring("AudioSource on Ambient: Play on a disabled or inactive source does nothing"));
    EXPECT_EQ(Recorder().VoicesOf(ambient->InstanceId()).size(), 0u);
    ambient->GetGameObject().SetActive(true);
    // Activating the object starts the main clip again by itself; the one-shot that was cut off
    // does not come back.
    EXPECT_EQ(Recorder().VoicesOf(ambient->InstanceId()).size(), 1u);
    ambient->SetEnabled(false);
    EXPECT_EQ(Recorder().VoicesOf(ambient->InstanceId()).size(), 0u);

    // Play restarts the main clip; one-shots stay. Destroying the source ends all of it.
    quiet->PlayOneShot(quiet->clip);
    quiet->Play();
    quiet->Play();
    // The second Play replaces the main voice instead of adding one, which leaves the one-shot and
    // one main voice.
    EXPECT_EQ(Recorder().VoicesOf(quiet->InstanceId()).size(), 2u);
    // The stops logged so far are dropped, so the count below covers only those caused by
    // destroying the object.
    Recorder().ClearCalls();
    Engine::Destroy(&quiet->GetGameObject());
    Frames(1);
    EXPECT_EQ(Recorder().Count(Kind::Stop), 2);
    EXPECT_EQ(Recorder().Voices().size(), 0u);
}

TEST_F(AudioSourceTest, PausedVoicesHoldTheirPlace) {
    AudioClip* click = MakeClip("Click", 0.1);
    AudioSource* source = MakeSource();
    source->PlayOneShot(click);
    Frames(3);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // Half a second, five times the clip's length: a paused voice that still advanced would be
    // gone by now.
    Frames(30);
    ASSERT_EQ(source->VoiceCount(), 1);
    EXPECT_NEAR(Recorder().Voices()[0].position, 0.05, 1e-6);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    // From 0.05 s, 4 more frames reach 0.117 s, past the clip's 0.1 s end.
    Frames(4);
    EXPECT_FALSE(source->IsPlaying());
}

} // namespace
