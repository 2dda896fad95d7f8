/*
 * Boots a SoundManager on an audio system that records calls, then checks which clips were played,
 * at what pitch and on which source. Each test creates its sounds first and calls Boot, which
 * stores the two switch values before building the objects, and then drives the manager directly
 * with clicks, sound names, switch changes and game states. Results are read from two places: the
 * live sources for mute, loop and clip, and the recorder for play counts and voice pitches. Play
 * counts are looked up by clip name, so the helpers derive the clip name from the sound name.
 */
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/SaveValueSystem/SaveValueManager.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Storage/SaveStore.h"

#include <algorithm>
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
    // Declared before the world on purpose: members are built in this order and destroyed in
    // reverse, so the recorder choice is in force for the world's whole life and is reset only
    // after the world is gone.
    RecordedAudio audio;
    ModuleWorld world;
    SaveValueBool* ambientOn = world.MakeAsset<SaveValueBool>("AmbientSetting");
    SaveValueBool* sfxOn = world.MakeAsset<SaveValueBool>("SfxSetting");
    // These three stay null until Boot has run, so every test calls Boot before it touches them.
    SoundManager* sound = nullptr;
    AudioSource* sfx = nullptr;
    AudioSource* ambient = nullptr;

    // Makes a mono clip of constant samples at 8000 per second, so 1.0 second is 8000 samples. The
    // content database receives the clip and the caller keeps a plain pointer.
    AudioClip* Clip(const std::string& name, double seconds) {
        std::vector<float> samples(static_cast<size_t>(seconds * 8000), 0.25f);
        return static_cast<AudioClip*>(Engine::ContentDatabase::Get().AddAsset(
            AudioClip::FromSamples(name, std::move(samples), 8000, 1)));
    }
    // From "Win" this makes the asset "WinSound" with the clip "WinClip". The clip keeps that name
    // even if a test later changes soundName, which is how two sounds of one name can be told
    // apart in the recorder.
    SoundData* Sound(const std::string& soundName, bool randomPitch = false) {
        auto* s = world.MakeAsset<SoundData>(soundName + "Sound");
        s->soundName = soundName;
        s->clip = Clip(soundName + "Clip", 1.0);
        s->randomPitch = randomPitch;
        return s;
    }

    // The IDs and the stored values must be in place before BootWith, because the settings load
    // from the store under the key prefix followed by the itemID.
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
            // Neither source starts by itself, so an ambient clip that plays after boot was
            // started by the manager.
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
    // A muted source still counts as played: mute changes what is heard, not whether the voice
    // starts.
    EXPECT_EQ(Recorder().Count(RecorderBackend::CallKind::Play, "ClickClip"), 1);
    // No frame runs between the change and the check, so the manager has to react inside SetValue.
    sfxOn->SetValue(true);
    EXPECT_FALSE(sfx->Mute());

    // Taken before the toggles and compared at the end: an equal count shows that unmuting did not
    // restart the loop.
    const int ambientPlays = Recorder().Count(RecorderBackend::CallKind::Play, "AmbientClip");
    // The stored value was false, so the first toggle unmutes and the second mutes again.
    ambientOn->Toggle();
    EXPECT_FALSE(ambient->Mute());
    ambientOn->Toggle();
    EXPECT_TRUE(ambient->Mute());
    world.Frames(2);
    EXPECT_TRUE(ambient->IsPlaying());
    EXPECT_EQ(Recorder().Count(RecorderBackend::CallKind::Play, "AmbientClip"), ambientPlays);

    // A disabled module no longer follows the settings.
    sound->SetEnabled(false);
    // The setting is off and the source muted at this point; a module still listening would unmute
    // it here.
    ambientOn->SetValue(true);
    EXPECT_TRUE(ambient->Mute());
}

TEST_F(SoundTest, NamedSoundsPlayOnceEachAndOverlap) {
    auto* win = Sound("Win");
    auto* quiet = Sound("Quiet");
    // An inactive sound is still registered and can be found, but plays neither by name nor
    // through its own Play.
    quiet->isActive = false;
    auto* second = Sound("Win2");
    second->soundName = "Win"; // a repeated name: the first one stays registered
    // Capturing starts before Boot because the repeated name is reported while the module sets up.
    Engine::LogCapture log;
    Boot(true, true, {win, quiet, second});
    EXPECT_TRUE(log.ContainsSubstring("second sound named \"Win\""));

    sound->TryPlay("Win");
    sound->TryPlay("Win");
    sound->TryPlay("Nothing");
    // Two plays from three calls: the unknown name "Nothing" is ignored.
    EXPECT_EQ(Recorder().Count(RecorderBackend::CallKind::Play, "WinClip"), 2);
    EXPECT_EQ(Recorder().Count(RecorderBackend::CallKind::Play, "Win2Clip"), 0);
    // The second play does not cut off the first, so both voices are alive on the one source.
    EXPECT_EQ(sfx->VoiceCount(), 2);

    SoundData* found = nullptr;
    EXPECT_TRUE(sound->TryGetSound("Quiet", found));
    sound->TryPlay("Quiet");
    quiet->Play();
    EXPECT_EQ(Recorder().Count(RecorderBackend::CallKind::Play, "QuietClip"), 0);
}

TEST_F(SoundTest, ARandomPitchStaysWithinTheOffsetOnItsOwnVoiceAndARowOfPlaysRisesInPitch) {
    auto* fixed = Sound("Fixed");
    auto* coin = Sound("Coin");
    coin->pitchStep = 0.05f;
    coin->rowWindow = 0.3f;
    Boot(true, true, {fixed, coin});
    // Reads the newest voice of the effects source. It needs at least one voice, so call it only
    // after a play.
    auto lastPitch = [&] { return Recorder().VoicesOf(sfx->InstanceId()).back().pitch; };
    std::set<float> pitches;
    for (int i = 0; i < 100; ++i) {
        sound->Click(); // random pitch, offset 0.25
        ASSERT_GE(lastPitch(), 0.75f);
        ASSERT_LE(lastPitch(), 1.25f);
        pitches.insert(lastPitch());
    }
    EXPECT_GT(pitches.size(), 10u);
    // The source itself is not retuned: a fixed sound after the clicks plays at the source's pitch.
    EXPECT_FLOAT_EQ(sfx->Pitch(), 1.0f);
    sound->TryPlay("Fixed");
    EXPECT_FLOAT_EQ(lastPitch(), 1.0f);

    // Coins counted in a row climb one step each, up to the cap; a pause starts the row again.
    for (int i = 0; i < SoundData::MaxRow + 3; ++i) {
        // With a step of 0.05 the pitches run 1.0, 1.05, 1.10 and so on; from i = MaxRow onwards
        // the expected value stops growing. The single frame between plays is short enough to keep
        // the row alive.
        sound->TryPlay("Coin");
        EXPECT_FLOAT_EQ(lastPitch(), 1.0f + 0.05f * std::min(i, SoundData::MaxRow)) << i;
        world.Frames(1);
    }
    // Forty frames outlast the 0.3 row window, so the next coin is back at step zero.
    world.Frames(40);
    sound->TryPlay("Coin");
    EXPECT_FLOAT_EQ(lastPitch(), 1.0f);
}

TEST_F(SoundTest, TheMusicFollowsTheGameAndEachSwitchSilencesExactlyItsPart) {
    auto* win = Sound("Win");
    // Marks the sound as music, which sends it to the ambient source instead of the effects
    // source.
    win->music = true;
    auto* ram = Sound("Ram");
    Boot(true, true, {win, ram});
    // Assigned after Boot, which works because the clip is picked when the game state changes.
    sound->menuMusic = Clip("MenuClip", 4.0);
    sound->chaseMusic = Clip("ChaseClip", 8.0);
    auto* engineLoop = Engine::GameObject::Create("Engine")->AddComponent<AudioSource>();
    engineLoop->clip = Clip("EngineClip", 1.0);
    engineLoop->loop = true;
    engineLoop->Play();
    sound->AttachEffectsSource(*engineLoop);
    world.Frames(1);

    using Tollan::Core::GameState;
    // The handler is called directly, without a broadcast; the new state comes first and the old
    // one second.
    sound->OnGameStateChanged(GameState::PreGame, GameState::None);
    EXPECT_EQ(ambient->Clip()->Name(), "MenuClip");
    sound->OnGameStateChanged(GameState::InGame, GameState::PreGame);
    EXPECT_EQ(ambient->Clip()->Name(), "ChaseClip");
    EXPECT_TRUE(ambient->IsPlaying());
    EXPECT_TRUE(ambient->Loop());
    sound->OnGameStateChanged(GameState::Win, GameState::InGame);
    EXPECT_FALSE(ambient->IsPlaying()) << "the chase loop stops for the stinger";
    sound->TryPlay("Win");
    sound->TryPlay("Ram");
    EXPECT_EQ(ambient->VoiceCount(), 1) << "a music sound plays on the music source";
    EXPECT_EQ(sfx->VoiceCount(), 1);

    struct Case {
        bool music, effects;
    };
    // Covers all four combinations, so a switch that also muted the other part would show. The
    // last case leaves both on, which makes the following switch-off a real change.
    for (Case c : {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
        ambientOn->SetValue(c.music);
        sfxOn->SetValue(c.effects);
        EXPECT_EQ(ambient->Mute(), !c.music) << c.music << c.effects;
        EXPECT_EQ(sfx->Mute(), !c.effects) << c.music << c.effects;
        EXPECT_EQ(engineLoop->Mute(), !c.effects) << "an attached effects source follows the effects switch";
    }
    // A source attached while the effects are off starts muted.
    sfxOn->SetValue(false);
    auto* late = Engine::GameObject::Create("Late")->AddComponent<AudioSource>();
    sound->AttachEffectsSource(*late);
    EXPECT_TRUE(late->Mute());
}

} // namespace
} // namespace ModuleTests
