// Plays the shipped game with OpenAL writing its mix to a WAV file (the wave driver, no sound card) and
// listens to the result: every action of a chase is heard at its moment above the music bed, and the
// sound and music switches each silence exactly their part. The device mixes in real time, so these runs
// pace their frames to the clock; moments are taken from the game's own state, not from the sound code.
#include "Tollan/Core/GameManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/Player/PlayerThiefDetector.h"
#include "Vennor/World/Money.h"
#include "Vennor/World/Thief.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/WavFile.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Tollan::Core::GameManager;
using Tollan::Core::GameState;
using Tollan::Modules::SoundSystem::SoundManager;
using Vennor::Core::LevelManager;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class SoundRecording : public ::testing::Test {
protected:
    // OpenAL Soft reads its configuration at its first call; each test runs in a process of its own.
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("vennor-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
        _wav = _dir / "mix.wav";
        std::ofstream(_dir / "alsoft.conf")
            << "[general]\ndrivers=wave\n[wave]\nfile=" << _wav.string() << "\n";
        ::setenv("ALSOFT_CONF", (_dir / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        Engine::Audio::AudioSystem::Configure({Engine::Audio::BackendChoice::OpenAL, {}});
    }
    void TearDown() override {
        _rt.reset();
        Engine::Audio::AudioSystem::Configure({});
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    void Boot(int levelNumber) {
        _rt =
            std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{.contentDir = VENNOR_DEFAULT_CONTENT_DIR,
                                                                     .dataDir = {},
                                                                     .inMemoryStorage = true,
                                                                     .randomSeed = 1});
        ASSERT_STREQ(Engine::Audio::AudioSystem::Get().Backend().Name(), "OpenAL")
            << "OpenAL did not open its file writer";
        _start = Clock::now(); // the file's first sample
        Engine::Storage::SaveStore::SaveInt(Tollan::Modules::LevelsSystem::LevelsManager::CurrentLevelKey,
                                            levelNumber);
        ASSERT_TRUE(Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0)));
        ASSERT_TRUE(RunUntil(
            [] { return LevelManager::TryInstance() && LevelManager::TryInstance()->CurrentLevel(); },
            20.0f));
    }

    // One frame, paced to the clock so that game moments and the file's samples share one time line.
    void Frame() {
        _next += std::chrono::microseconds(static_cast<int>(kDt * 1e6f));
        if (_next < Clock::now()) _next = Clock::now();
        std::this_thread::sleep_until(_next);
        _rt->Frame(kDt);
    }
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void RunFor(float seconds) {
        RunUntil([] { return false; }, seconds);
    }
    double Now() const { return std::chrono::duration<double>(Clock::now() - _start).count(); }

    void Hold(bool down) {
        auto& input = Engine::Runtime::Current().GetInput();
        if (down) {
            Engine::Vector2 p(Engine::UI::Screen::Width() * 0.5f, Engine::UI::Screen::Height() * 0.6f);
            EXPECT_FALSE(Engine::UI::EventSystem::Current().IsPointOverInterface(p));
            input.QueuePointerPosition(p);
        }
        input.QueueMouseButton(0, down);
    }

    // The left channel of the finished file (the runtime is closed first, which finishes it).
    std::vector<float> Recording() {
        _rt.reset();
        Engine::Audio::AudioData out = Engine::Audio::LoadWav(_wav);
        EXPECT_EQ(out.channels, 2);
        _rate = out.sampleRate;
        std::vector<float> left;
        for (size_t i = 0; i < out.samples.size(); i += 2)
            left.push_back(out.samples[i]);
        return left;
    }
    double Rms(const std::vector<float>& s, double from, double to) const {
        const size_t a = static_cast<size_t>(std::max(0.0, from) * _rate);
        const size_t b = std::min(s.size(), static_cast<size_t>(std::max(0.0, to) * _rate));
        double sum = 0;
        for (size_t i = a; i < b; ++i)
            sum += double(s[i]) * s[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    // The loudest 50 ms stretch between two times.
    double Peak(const std::vector<float>& s, double from, double to) const {
        double best = 0;
        for (double t = from; t + 0.05 <= to; t += 0.01)
            best = std::max(best, Rms(s, t, t + 0.05));
        return best;
    }

    std::unique_ptr<Engine::Runtime> _rt;
    std::filesystem::path _dir, _wav;
    Clock::time_point _start, _next = Clock::now();
    int _rate = 44100;
};

TEST_F(SoundRecording, EveryActionOfAChaseIsHeardAtItsMomentAboveTheMusicBed) {
    Boot(1);
    ASSERT_TRUE(RunUntil(
        [] {
            return LevelManager::Instance().CanStartGame() && LevelManager::Instance().IsStartCutSceneDone();
        },
        10.0f));
    RunFor(0.5f);
    const double pressed = Now();
    std::map<std::string, double> moments; // the first time each action happened
    auto mark = [&](const std::string& what) { moments.try_emplace(what, Now()); };
    auto& manager = LevelManager::Instance();
    Vennor::Player::PlayerController& police = *manager.PlayerController();
    auto& detector = *police.GetGameObject().GetComponent<Vennor::Player::PlayerThiefDetector>();
    Vennor::World::Thief& thief = *manager.Thief();
    int health = thief.CurrentHealth();
    bool wasBoosted = false, wasHacking = false;
    std::vector<Vennor::World::Money*> coins = Engine::FindObjectsOfType<Vennor::World::Money>();
    ASSERT_FALSE(coins.empty());
    Hold(true);
    const bool won = RunUntil(
        [&] {
            if (police.CurrentSpeedBooster() && !wasBoosted) mark("Boost");
            wasBoosted = police.CurrentSpeedBooster() != nullptr;
            if (detector.DetectTimer() > 0.0f && !wasHacking) mark("HackTick");
            wasHacking = detector.DetectTimer() > 0.0f;
            if (thief.CurrentHealth() < health) mark("Hit");
            for (auto* coin : coins)
                if (!coin->GetGameObject().ActiveSelf()) mark("Coin");
            health = thief.CurrentHealth();
            if (GameManager::Instance().CurrentState() == GameState::Win) {
                mark("Catch");
                return true;
            }
            return false;
        },
        60.0f);
    ASSERT_TRUE(won) << "the chase was not won (state "
                     << static_cast<int>(GameManager::Instance().CurrentState()) << ")";
    RunFor(2.5f);
    const std::vector<float> mix = Recording();
    ASSERT_GT(mix.size(), static_cast<size_t>(_rate * 5)) << "the file holds less than five seconds";

    // The bed: the music with the engine under it, in the half second before the finger went down.
    const double bed = Rms(mix, pressed - 0.5, pressed);
    EXPECT_GT(bed, 0.003) << "no music bed in the menu";
    for (const char* action : {"Boost", "HackTick", "Hit", "Coin", "Catch"}) {
        ASSERT_TRUE(moments.count(action)) << action << " never happened in the chase";
        const double at = moments[action];
        const double before = Rms(mix, at - 0.45, at - 0.05);
        const double after = Peak(mix, at - 0.03, at + 0.5);
        EXPECT_GT(after, 1.5 * before) << action << " at " << at << " s: " << after << " against " << before;
    }
    // The stinger after the catch is music; the music overall stays well under the effects.
    EXPECT_GT(Peak(mix, moments["Catch"], moments["Catch"] + 1.5), 2.0 * bed);
    // Nothing clips, the catch with its explosion included: every sample stays under -1 dBFS.
    float loudest = 0.0f;
    for (float s : mix)
        loudest = std::max(loudest, std::fabs(s));
    EXPECT_LT(loudest, 0.891f) << "the mix clips";
}

TEST_F(SoundRecording, TheSoundAndMusicSwitchesEachSilenceExactlyTheirPart) {
    Boot(1);
    SoundManager& sound = SoundManager::Instance();
    ASSERT_TRUE(sound.ambientSettings && sound.sfxSoundSettings);
    struct Phase {
        bool music, effects;
        double from = 0, to = 0;
    };
    std::vector<Phase> phases = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (auto& p : phases) {
        sound.ambientSettings->SetValue(p.music);
        sound.sfxSoundSettings->SetValue(p.effects);
        RunFor(0.3f); // the mixer's latency
        p.from = Now();
        // An effect in each phase: heard only where effects are on.
        sound.TryPlay("Ram");
        RunFor(1.2f);
        p.to = Now();
    }
    sound.ambientSettings->SetValue(true);
    sound.sfxSoundSettings->SetValue(true);
    const std::vector<float> mix = Recording();
    auto quiet = [&](const Phase& p) { return Rms(mix, p.from + 0.6, p.to - 0.05); }; // after the ram
    auto ram = [&](const Phase& p) { return Peak(mix, p.from - 0.05, p.from + 0.4); };
    const Phase& both = phases[0];
    const Phase& effectsOnly = phases[1];
    const Phase& musicOnly = phases[2];
    const Phase& none = phases[3];
    EXPECT_LT(Peak(mix, none.from, none.to), 1e-4) << "both switches off must be silence";
    EXPECT_GT(quiet(musicOnly), 0.003) << "the music plays with the effects off";
    EXPECT_LT(ram(musicOnly), 1.3 * Peak(mix, musicOnly.from + 0.6, musicOnly.to))
        << "the ram was heard with effects off";
    EXPECT_GT(ram(effectsOnly), 0.03) << "the ram is heard with the music off";
    // Each switch takes away its own share and nothing of the other's.
    const double b = quiet(both), e = quiet(effectsOnly), m = quiet(musicOnly);
    EXPECT_GT(e, 0.002) << "the engine loop went quiet with the music switch";
    EXPECT_LT(e, 0.9 * b) << "the music went on with the music switch off";
    EXPECT_LT(m, 0.9 * b) << "the engine went on with the effects switch off";
    // With both on, the ram stands well above the bed (the music sits under the effects).
    EXPECT_GT(ram(both), 2.5 * quiet(musicOnly));
}

} // namespace
