/*
 * Boots a small framework world for UI tests and drives it frame by frame. Boot fills in the save
 * values, builds the modules and the canvas below one root and runs a first frame; the touch
 * helpers then queue one touch phase at a time with a frame after each, so controls meet press,
 * move and release on separate frames. Clicks are read back from the audio recorder, which is why
 * the recorder is chosen before the world exists. Boot comes first, before any touch or frame
 * helper.
 */
#pragma once
// A bootstrap with the save values and the sound module (click recorded, not heard), a screen-space
// canvas below it for the controls under test, and fingers to drive them on the 720 x 1280 screen.
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueFloat.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueManager.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Canvas.h"

namespace UiTests {

constexpr Engine::Vector2 Centre{360, 640};

// Selects the recorder backend for its own lifetime and puts the default configuration back at the
// end, so the choice does not leak into later tests of the same process.
struct RecordedAudio {
    RecordedAudio() {
        Engine::Audio::AudioSystem::Configure({.backend = Engine::Audio::BackendChoice::Recorder});
    }
    ~RecordedAudio() { Engine::Audio::AudioSystem::Configure({}); }
};

class UiWorld {
public:
    // Declared above world, so it is constructed first and destroyed last: the backend is chosen
    // before the runtime starts and stays until it is gone.
    RecordedAudio audio;
    ModuleTests::ModuleWorld world;
    // The asset fields call world.MakeAsset in their initialisers, so they must stay below world.
    Tollan::Modules::SaveValueSystem::SaveValueBool* flag =
        world.MakeAsset<Tollan::Modules::SaveValueSystem::SaveValueBool>("FlagSetting");
    Tollan::Modules::SaveValueSystem::SaveValueFloat* volume =
        world.MakeAsset<Tollan::Modules::SaveValueSystem::SaveValueFloat>("VolumeSetting");

    Tollan::Modules::SaveValueSystem::SaveValueBool* audible =
        world.MakeAsset<Tollan::Modules::SaveValueSystem::SaveValueBool>("AudibleSetting");

    // `build` adds the controls below the canvas object (at the screen's centre); `modules` adds further
    // framework modules below the bootstrap object.
    void Boot(std::function<void(Engine::GameObject& canvas)> build,
              std::function<void(Engine::GameObject& root)> modules = {}) {
        flag->itemID = "Flag";
        volume->itemID = "Volume";
        audible->itemID = "Audible";
        world.BootWith([&](Engine::GameObject& root) {
            ModuleTests::ModuleWorld::AddModule<Tollan::Modules::SaveValueSystem::SaveValueManager>(
                root, "SaveValues")
                ->saveValues = {flag, volume, audible};
            auto* soundObject = Engine::GameObject::Create("Sound", root);
            auto* sfx =
                Engine::GameObject::Create("Sfx", *soundObject)->AddComponent<Engine::Audio::AudioSource>();
            sfx->playOnAwake = false;
            auto* sound = soundObject->AddComponent<Tollan::Modules::SoundSystem::SoundManager>();
            auto* click = world.MakeAsset<Tollan::Modules::SoundSystem::SoundData>("ClickSound");
            // 800 samples at 8000 Hz on one channel make a clip of 0.1 s.
            std::vector<float> samples(800, 0.25f);
            click->clip = static_cast<Engine::Audio::AudioClip*>(Engine::ContentDatabase::Get().AddAsset(
                Engine::Audio::AudioClip::FromSamples("ClickClip", std::move(samples), 8000, 1)));
            sound->sfxAudioSource = sfx;
            sound->click = click;
            sound->ambientSettings = audible;
            sound->sfxSoundSettings = audible;
            // Either function may be empty, and calling an empty std::function throws, hence the
            // checks.
            if (modules) modules(root);
            auto* canvas = Engine::GameObject::Create("Canvas", root, true);
            canvas->AddComponent<Engine::UI::Canvas>();
            if (build) build(*canvas);
        });
        world.Frames(1);
    }

    // Finds plays by clip name, so the name must match the one Boot gives the clip.
    int Clicks() {
        return Engine::Audio::AudioSystem::Get().RequireRecorder().Count(
            Engine::Audio::RecorderBackend::CallKind::Play, "ClickClip");
    }
    void Frames(int n) { world.Frames(n); }
    // Rounds to the nearest frame at 60 a second: 0.33 s is 19.8, plus 0.5 is 20.3, so 20 frames
    // run.
    void Seconds(float s) { world.Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    void Touch(Engine::TouchPhase phase, Engine::Vector2 at) {
        world.Runtime().GetInput().QueueTouch(0, phase, at);
        world.Frames(1);
    }
    void Tap(Engine::Vector2 at = Centre) {
        Touch(Engine::TouchPhase::Began, at);
        Touch(Engine::TouchPhase::Ended, at);
    }
    // Presses at `from`, moves through each x offset in turn (one frame each), releases at the last.
    void DragX(Engine::Vector2 from, std::initializer_list<float> offsets) {
        Touch(Engine::TouchPhase::Began, from);
        Engine::Vector2 at = from;
        for (float dx : offsets) {
            // Offsets count from the press, not from the previous point: from x 360, -100 and then
            // -250 lead to 260 and 110.
            at = from + Engine::Vector2(dx, 0);
            Touch(Engine::TouchPhase::Moved, at);
        }
        Touch(Engine::TouchPhase::Ended, at);
    }
};

} // namespace UiTests
