/*
 * Gives the audio tests a running engine whose sound output is recorded instead of played, along
 * with clips and sources made in code. The fixture selects the recording backend, starts a runtime
 * on the audio test content and steps it by hand, so time moves only when a test calls Frames.
 * Tests then compare what they asked of a source with what Recorder reports.
 */
#pragma once
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace AudioTests {

// A sine tone, interleaved when stereo (both channels alike).
inline std::vector<float> Tone(float frequency, double seconds, int sampleRate = 8000, int channels = 1,
                               float amplitude = 0.5f) {
    // The fraction is cut off, leaving whole frames: 0.1 s at 8000 a second gives 800.
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    std::vector<float> out;
    out.reserve(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        float s = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequency * static_cast<float>(i) / sampleRate);
        for (int c = 0; c < channels; ++c) out.push_back(s);
    }
    return out;
}

inline Engine::Audio::AudioSettings Settings(Engine::Audio::BackendChoice backend, std::string device = {}) {
    Engine::Audio::AudioSettings s;
    s.backend = backend;
    s.openAlDevice = std::move(device);
    return s;
}

// The audio test content with in-memory storage.
inline Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions o;
    o.contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/audio";
    o.inMemoryStorage = true;
    o.randomSeed = 3;
    return o;
}

// A runtime on the audio test content with the recording backend, stepped at 60 frames a second.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is chosen before the runtime exists, so that the audio system starts with
        // the recorder.
        Engine::Audio::AudioSystem::Configure(Settings(Engine::Audio::BackendChoice::Recorder));
        runtime = std::make_unique<Engine::Runtime>(Options());
    }
    void TearDown() override {
        // The runtime goes first, while its own settings still hold; then the defaults are
        // restored for whatever runs next in this process.
        runtime.reset();
        Engine::Audio::AudioSystem::Configure({});
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) runtime->Frame(dt);
    }
    Engine::Audio::RecorderBackend& Recorder() { return Engine::Audio::AudioSystem::Get().RequireRecorder(); }
    // A code-made clip of `seconds` owned by the content database.
    Engine::Audio::AudioClip* MakeClip(const std::string& name, double seconds) {
        // The rate and channel count must match the defaults Tone used. Passing 16000 here would
        // halve the clip's length and upset the frame counts in the tests.
        auto clip = Engine::Audio::AudioClip::FromSamples(name, Tone(440, seconds), 8000, 1);
        return static_cast<Engine::Audio::AudioClip*>(Engine::ContentDatabase::Get().AddAsset(std::move(clip)));
    }
    Engine::Audio::AudioSource* MakeSource(const std::string& name = "Speaker") {
        auto* go = Engine::GameObject::Create(name);
        auto* source = go->AddComponent<Engine::Audio::AudioSource>();
        // Cleared so that what a test records comes from its own Play and PlayOneShot calls.
        source->playOnAwake = false;
        return source;
    }

    std::unique_ptr<Engine::Runtime> runtime;
};

} // namespace AudioTests
