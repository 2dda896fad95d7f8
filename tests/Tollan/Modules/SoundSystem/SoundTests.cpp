#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/SaveValueSystem/SaveValueManager.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Storage/SaveStore.h"

#include <cmath>
#include <set>

namespace ModuleTests {
namespace {

using namespace Tollan::Modules::SoundSystem;
using Engine::Audio::AudioClip;
using Engine::Audio::AudioSource;
using Engine::Audio::AudioSystem;
using Engine::Audio::RecorderBackend;
using Tollan::Modules::SaveValueSystem::SaveValueBool;
using Tollan::Modules::SaveValueSystem::SaveValueManager;

// Audio systems made while it lives record instead of opening a device.
struct RecordedAudio {
    RecordedAudio() { AudioSystem::Configure({.backend = Engine::Audio::BackendChoice::Recorder}); }
    ~RecordedAudio() { AudioSystem::Configure({}); }
};

class SoundTest : public ::testing::Test {
protected:
    RecordedAudio audio;
    ModuleWorld world;
    SaveValueBool* ambientOn = world.MakeAsset<SaveValueBool>("AmbientSetting");
    SaveValueBool* sfxOn = world.MakeAsset<SaveValueBool>("SfxSetting");
    SoundManager* sound = nullptr;
    AudioSource* sfx = nullptr;
    AudioSource* ambient = nullptr;

    AudioClip* Clip(const std::string& name, double seconds) {
        std::vector<float> samples(static_cast<size_t>(seconds * 8000), 0.25f);
        return static_cast<AudioClip*>(Engine::ContentDatabase::Get().AddAsset(
            AudioClip::FromSamples(name, std::move(samples), 8000, 1)));
    }
    SoundData* Sound(const std::string& soundName, bool randomPitch = false) {
        auto* s = world.MakeAsset<SoundData>(soundName + "Sound");
        s->soundName = soundName;
        s->clip = Clip(soundName + "Clip", 1.0);
        s->randomPitch = randomPitch;
        return s;
    }

    void Boot(bool ambientAudible, bool sfxAudible, std::vector<Engine::Ref<SoundData>> sounds = {}) {
        ambientOn->itemID = "Ambient";
        sfxOn->itemID = "Sfx";
        Engine::Storage::SaveStore::SaveBool("SaveItemKeyBoolAmbient", ambientAudible);
        Engine::Storage::SaveStore::SaveBool("SaveItemKeyBoolSfx", sfxAudible);
        auto* click = Sound("Click", true);
        auto* ambientClip = Clip("AmbientClip", 2.0);
        world.BootWith([&](Engine::GameObject& root) {
            ModuleWorld::AddModule<SaveValueManager>(root, "SaveValues")->saveValues = {ambientOn, sfxOn};
            auto* object = Engine::GameObject::Create("Sound", root);
            sfx = Engine::GameObject::Create("Sfx", *object)->AddComponent<AudioSource>();
            sfx->playOnAwake = false;
            ambient = Engine::GameObject::Create("Ambient", *object)->AddComponent<AudioSource>();
            ambient->clip = ambientClip;
            ambient->playOnAwake = false;
            sound = object->AddComponent<SoundManager>();
            sound->sfxAudioSource = sfx;
            sound->ambientAudioSource = ambient;
            sound->click = click;
            sound->allSounds = sounds;
            sound->ambientSettings = ambientOn;
            sound->sfxSoundSettings = sfxOn;
        });
    }
    RecorderBackend& Recorder() { return AudioSystem::Get().RequireRecorder(); }
};

TEST_F(SoundTest, TheSettingsMuteTheSourcesFromTheFirstFrameWithoutStoppingTheAmbientLoop) {
    Boot(false, false);
    // Until the module's first frame the ambient loop already plays, unmuted.
    EXPECT_TRUE(ambient->IsPlaying());
    EXPECT_TRUE(ambient->Loop());
    EXPECT_FALSE(ambient->Mute());
    world.Frames(1);
    EXPECT_TRUE(ambient->Mute());
    EXPECT_TRUE(sfx->Mute());

    // Effects still start on the muted source; they are heard once the setting is back on.
    sound->Click();
    EXPECT_EQ(Recorder().Count(RecorderBackend::CallKind::Play, "ClickClip"), 1);
    sfxOn->SetValue(true);
    EXPECT_FALSE(sfx->Mute());

    const int ambientPlays = Recorder().Count(RecorderBackend::CallKind::Play, "AmbientClip");
    ambientOn->Toggle();
    EXPECT_FALSE(ambient->Mute());
    ambientOn->Toggle();
    EXPECT_TRUE(ambient->Mute());
    world.Frames(2);
    EXPECT_TRUE(ambient->IsPlaying());
    EXPECT_EQ(Recorder().Count(RecorderBackend::CallKind::Play, "AmbientClip"), ambientPlays);

    // A disabled module no longer follows the settings.
    sound->SetEnabled(false);
    ambientOn->SetValue(true);
    EXPECT_TRUE(ambient->Mute());
}

TEST_F(SoundTest, NamedSoundsPlayOnceEachAndOverlap) {
    auto* win = Sound("Win");
    auto* quiet = Sound("Quiet");
    quiet->isActive = false;
    auto* second = Sound("Win2");
    second->soundName = "Win"; // a repeated name: the first one stays registered
    Engine::LogCapture log;
    Boot(true, true, {win, quiet, second});
    EXPECT_TRUE(log.ContainsSubstring("second sound named \"Win\""));

    sound->TryPlay("Win");
    sound->TryPlay("Win");
    sound->TryPlay("Nothing");
    EXPECT_EQ(Recorder().Count(RecorderBackend::CallKind::Play, "WinClip"), 2);
    EXPECT_EQ(Recorder().Count(RecorderBackend::CallKind::Play, "Win2Clip"), 0);
    EXPECT_EQ(sfx->VoiceCount(), 2);

    SoundData* found = nullptr;
    EXPECT_TRUE(sound->TryGetSound("Quiet", found));
    sound->TryPlay("Quiet");
    quiet->Play();
    EXPECT_EQ(Recorder().Count(RecorderBackend::CallKind::Play, "QuietClip"), 0);
}

TEST_F(SoundTest, ARandomPitchStaysWithinTheOffsetAndAFixedOneLeavesTheSourceAlone) {
    auto* fixed = Sound("Fixed");
    Boot(true, true, {fixed});
    std::set<float> pitches;
    for (int i = 0; i < 100; ++i) {
        sound->Click(); // random pitch, offset 0.25
        ASSERT_GE(sfx->Pitch(), 0.75f);
        ASSERT_LE(sfx->Pitch(), 1.25f);
        pitches.insert(sfx->Pitch());
    }
    EXPECT_GT(pitches.size(), 10u);
    const float last = sfx->Pitch();
    sound->TryPlay("Fixed");
    EXPECT_EQ(sfx->Pitch(), last);
}

} // namespace
} // namespace ModuleTests
