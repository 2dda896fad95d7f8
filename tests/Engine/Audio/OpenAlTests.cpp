/*
 * Plays clips through the OpenAL backend into a WAV file and measures the samples that come out,
 * along with the backend's own gain and voice count. WaveOutput runs before the first OpenAL call,
 * then Configure picks the backend, and then a Runtime starts it. The device mixes on its own
 * clock, so the tests sleep between frames instead of only stepping game time. Where the file is
 * read back, the Runtime lives in an inner scope that ends first.
 */
#include "AudioTestSupport.h"

#include "Engine/Audio/OpenAlBackend.h"
#include "Engine/Core/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

using namespace Engine;
using namespace Engine::Audio;

namespace {

// OpenAL Soft reads its configuration once per process, at its first call: every test here sets it up
// the same way first, with the file-writing driver, so no sound card is needed.
const std::filesystem::path& WaveOutput() {
    // The initializer of a function-local static runs once, so later calls only return the path.
    // The process id keeps test processes that run side by side out of each other's folder.
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() / ("vennor-openal-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        auto out = dir / "out.wav";
        // The unnamed stream is destroyed at the end of this statement, so the configuration is
        // written out and closed before the environment points to it.
        std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
        ::setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        // atexit takes a plain function pointer, so the lambda cannot capture dir and builds the
        // path again. The error_code overload keeps a failed removal from throwing during exit,
        // which would terminate the process.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("vennor-openal-" + std::to_string(::getpid())),
                                        ec);
        });
        return out;
    }();
    return file;
}

class OpenAlTest : public ::testing::Test {
protected:
    // Puts the default settings back for whatever test follows. Each Runtime is local to a test
    // body, so it is already gone by now.
    void TearDown() override { AudioSystem::Configure({}); }
};

// Squares are summed in double to keep precision over thousands of samples. A sine of amplitude
// 0.5 gives about 0.35, and an empty list gives 0 instead of dividing by zero.
double Rms(const std::vector<float>& left) {
    double sum = 0;
    for (float s : left) sum += double(s) * s;
    return left.empty() ? 0 : std::sqrt(sum / left.size());
}

TEST_F(OpenAlTest, PlaysThroughTheFileOutputWithPitchAndMute) {
    const auto& file = WaveOutput();
    // The tests share one output path, so a file from an earlier test has to go or its sound could
    // be measured here.
    std::filesystem::remove(file);
    AudioSystem::Configure(AudioTests::Settings(BackendChoice::OpenAL));
    {
        Runtime rt(AudioTests::Options());
        ASSERT_STREQ(AudioSystem::Get().Backend().Name(), "OpenAL")
            << "OpenAL was set up earlier in this process without the file writer; run this test on its own";
        auto* clip = static_cast<AudioClip*>(ContentDatabase::Get().AddAsset(
            AudioClip::FromSamples("Tone", AudioTests::Tone(440, 3.0, 44100, 1, 0.5f), 44100, 1)));
        auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        // At pitch 1.5 the 3 s clip lasts 2 s, well beyond the 0.9 s of frames below, so silence
        // at the end comes from the mute and not from the clip running out.
        source->SetPitch(1.5f);
        source->PlayOneShot(clip);
        // The device mixes in real time: let it run, then mute for the rest.
        auto run = [&](int ms) {
            // Each round sleeps 20 ms and advances the game by the same 0.02 s, which keeps both
            // clocks close; run(500) makes 25 rounds.
            for (int t = 0; t < ms; t += 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                rt.Frame(0.02f);
            }
        };
        run(500);
        // If the voice had already ended, the quiet tail would prove nothing about the mute.
        ASSERT_TRUE(source->IsPlaying());
        source->SetMute(true);
        run(400);
    } // closing the device finishes the file

    AudioData out = LoadWav(file);
    ASSERT_EQ(out.sampleRate, 44100);
    ASSERT_EQ(out.channels, 2);
    std::vector<float> left;
    // Stereo samples are interleaved left, right, so a step of two picks the left channel.
    for (size_t i = 0; i < out.samples.size(); i += 2) left.push_back(out.samples[i]);
    ASSERT_GT(left.size(), 44100u * 7 / 10) << "less than 0.7 s was written";

    // The tone starts once the voice does; take 0.2 s from there.
    size_t start = 0;
    while (start < left.size() && std::fabs(left[start]) < 0.01f) ++start;
    ASSERT_LT(start + 8820, left.size()) << "no tone in the output";
    std::vector<float> tone(left.begin() + start + 441, left.begin() + start + 441 + 8820);
    EXPECT_GT(Rms(tone), 0.1);
    // A sine crosses zero upwards once per cycle: 440 Hz at pitch 1.5 is 660 Hz, or 132 crossings
    // in 0.2 s. The tolerance of 15 Hz allows for 3 crossings more or less.
    int rising = 0;
    for (size_t i = 1; i < tone.size(); ++i) rising += tone[i - 1] < 0 && tone[i] >= 0;
    EXPECT_NEAR(rising / 0.2, 660.0, 15.0) << "440 Hz at pitch 1.5";

    // The last 0.1 s comes after the mute.
    std::vector<float> tail(left.end() - 4410, left.end());
    EXPECT_LT(Rms(tail), 1e-4);
}

// Loud voices that meet must not clip the mix: the headroom lowers the master for them and gives it
// back once they end.
TEST_F(OpenAlTest, LoudVoicesTogetherStayUnderTheCeilingAndTheGainComesBack) {
    const auto& file = WaveOutput();
    std::filesystem::remove(file);
    AudioSystem::Configure(AudioTests::Settings(BackendChoice::OpenAL));
    {
        Runtime rt(AudioTests::Options());
        // MasterGain is needed from the concrete type. The cast gives null when another backend is
        // in use, and the test stops there.
        auto* backend = dynamic_cast<OpenAlBackend*>(&AudioSystem::Get().Backend());
        ASSERT_NE(backend, nullptr) << "OpenAL was set up earlier in this process without the file writer";
        auto* clip = static_cast<AudioClip*>(ContentDatabase::Get().AddAsset(
            AudioClip::FromSamples("Loud", AudioTests::Tone(220, 0.6, 44100, 1, 0.7f), 44100, 1)));
        // Three in phase: 2.1 at full gain.
        for (int i = 0; i < 3; ++i)
            GameObject::Create("Shot")->AddComponent<AudioSource>()->PlayOneShot(clip);
        // Three voices sum to 2.1, and 0.891 / 2.1 is about 0.42. No frame has run yet, so the
        // gain must already drop as the voices start.
        EXPECT_LT(backend->MasterGain(), 0.45f);
        // The clips last 0.6 s; 1.4 s leaves time for the voices to end and for the gain to climb
        // back.
        for (int t = 0; t < 1400; t += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            rt.Frame(0.02f);
        }
        EXPECT_EQ(backend->ActiveVoiceCount(), 0);
        EXPECT_FLOAT_EQ(backend->MasterGain(), 1.0f) << "the gain comes back once the loud voices end";
    }
    AudioData out = LoadWav(file);
    float peak = 0;
    for (float s : out.samples)
        peak = std::max(peak, std::fabs(s));
    // -1 dBFS is 10^(-1/20), about 0.891 of full scale.
    EXPECT_LT(peak, 0.891f) << "the mix passed -1 dBFS";
    EXPECT_GT(peak, 0.35f) << "the loud voices were silenced rather than held";
}

// The headroom looks at what each voice plays next: once the loud attacks have passed, the quiet tails
// that still sound get the full gain back.
TEST_F(OpenAlTest, VoicesPastTheirAttackGiveTheGainBackWhileTheyStillSound) {
    // Called only to set up the configuration; nothing here reads the file.
    WaveOutput();
    AudioSystem::Configure(AudioTests::Settings(BackendChoice::OpenAL));
    Runtime rt(AudioTests::Options());
    auto* backend = dynamic_cast<OpenAlBackend*>(&AudioSystem::Get().Backend());
    ASSERT_NE(backend, nullptr) << "OpenAL was set up earlier in this process without the file writer";
    // One clip with a 0.15 s attack at 0.8 and a 1.5 s tail at 0.2. Two voices together reach 1.6
    // in the attack but only 0.4 in the tail, which fits under the ceiling at full gain.
    std::vector<float> samples = AudioTests::Tone(220, 0.15, 44100, 1, 0.8f);
    const std::vector<float> tail = AudioTests::Tone(220, 1.5, 44100, 1, 0.2f);
    samples.insert(samples.end(), tail.begin(), tail.end());
    auto* clip = static_cast<AudioClip*>(
        ContentDatabase::Get().AddAsset(AudioClip::FromSamples("Hit", std::move(samples), 44100, 1)));
    std::vector<AudioSource*> hits;
    for (int i = 0; i < 2; ++i) {
        hits.push_back(GameObject::Create("Hit")->AddComponent<AudioSource>());
        hits.back()->PlayOneShot(clip);
    }
    EXPECT_LT(backend->MasterGain(), 0.6f) << "two attacks together";
    // 0.7 s lies past the attack and well before the clip's end at 1.65 s.
    for (int t = 0; t < 700; t += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        rt.Frame(0.02f);
    }
    EXPECT_EQ(backend->ActiveVoiceCount(), 2) << "the tails still sound";
    EXPECT_FLOAT_EQ(backend->MasterGain(), 1.0f);
}

TEST_F(OpenAlTest, WhenEveryVoiceIsTakenTheOldestOneShotGivesWay) {
    WaveOutput();
    AudioSystem::Configure(AudioTests::Settings(BackendChoice::OpenAL));
    Runtime rt(AudioTests::Options());
    auto* backend = dynamic_cast<OpenAlBackend*>(&AudioSystem::Get().Backend());
    ASSERT_NE(backend, nullptr) << "OpenAL was set up earlier in this process without the file writer";
    auto* clip = static_cast<AudioClip*>(ContentDatabase::Get().AddAsset(
        AudioClip::FromSamples("Tone", AudioTests::Tone(440, 2.0, 22050), 22050, 1)));
    // Started before all the shots, so it is the oldest voice of all; it must survive because it
    // is a looping Play and not a one-shot.
    auto* ambient = GameObject::Create("Ambient")->AddComponent<AudioSource>();
    ambient->SetClip(clip);
    ambient->SetLoop(true);
    ambient->Play();
    std::vector<AudioSource*> shots;
    for (int i = 0; i < OpenAlBackend::MaxVoices + 8; ++i) {
        shots.push_back(GameObject::Create("Shot")->AddComponent<AudioSource>());
        shots.back()->PlayOneShot(clip);
    }
    EXPECT_EQ(backend->ActiveVoiceCount(), OpenAlBackend::MaxVoices);
    EXPECT_TRUE(ambient->IsPlaying());
    // The loop and MaxVoices + 8 shots ask for nine voices more than there are, so exactly the
    // first nine shots lose theirs.
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(shots[i]->IsPlaying()) << i;
    for (size_t i = 9; i < shots.size(); ++i) EXPECT_TRUE(shots[i]->IsPlaying()) << i;
}

TEST_F(OpenAlTest, WithoutADeviceTheGameRunsSilentOnTheRecorder) {
    // This may be the first test in the process to reach OpenAL, so the configuration must be in
    // place for the tests after it.
    WaveOutput();
    struct Case {
        BackendChoice choice;
        LogSeverity severity;
    };
    // Falling back is a warning when the choice was automatic, but an error when OpenAL was asked
    // for by name.
    for (Case c : {Case{BackendChoice::Automatic, LogSeverity::Warning}, Case{BackendChoice::OpenAL, LogSeverity::Error}}) {
        AudioSystem::Configure(AudioTests::Settings(c.choice, "No Such Device"));
        // Captures before the Runtime exists, since the line is logged while the audio starts.
        LogCapture log;
        Runtime rt(AudioTests::Options());
        auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->PlayOneShot(ContentDatabase::Get().FindAsset<AudioClip>("Beep"));
        rt.Frame(1.0f / 60);
        ASSERT_NE(AudioSystem::Get().Recorder(), nullptr);
        EXPECT_TRUE(source->IsPlaying());
        auto lines = log.Texts(c.severity);
        // Exactly one line: playing a sound without a device must not add another message of this
        // severity.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Audio: the OpenAL device \"No Such Device\" did not open; sound is off");
    }
}

} // namespace
