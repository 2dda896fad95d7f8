#pragma once
#include "Engine/Audio/AudioSource.h"
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Tollan/Core/IGameStateListener.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/Modules/SoundSystem/SoundData.h"

#include <map>
#include <string>
#include <vector>

namespace Tollan::Modules::SoundSystem {

// Plays named effects once on a shared effects source and keeps the music running on the ambient source:
// the menu bed before a level and the chase loop during it (when they are set; otherwise the ambient
// source's own clip), stopped for the win and lose stingers. Two persisted on/off settings silence
// exactly their part: the effects (the shared source and every attached effects source, such as a
// vehicle's engine loop) and the music (the ambient source, stingers included).
class SoundManager : public Engine::Component, public Core::ISetup, public Core::IGameStateListener {
    ENGINE_OBJECT(SoundManager)
public:
    // References.
    Engine::Ref<Engine::Audio::AudioSource> sfxAudioSource;
    Engine::Ref<Engine::Audio::AudioSource> ambientAudioSource;
    Engine::Ref<SoundData> click;
    std::vector<Engine::Ref<SoundData>> allSounds;
    // Settings: true means audible.
    Engine::Ref<SaveValueSystem::SaveValueBool> ambientSettings;
    Engine::Ref<SaveValueSystem::SaveValueBool> sfxSoundSettings;
    // Music beds; either may be empty.
    Engine::Ref<Engine::Audio::AudioClip> menuMusic;
    Engine::Ref<Engine::Audio::AudioClip> chaseMusic;

    static void DeclareFields(Engine::FieldList<SoundManager>& f) {
        f("sfxAudioSource", &SoundManager::sfxAudioSource)(
            "ambientAudioSource", &SoundManager::ambientAudioSource)("click", &SoundManager::click)(
            "allSounds", &SoundManager::allSounds)("ambientSettings", &SoundManager::ambientSettings)(
            "sfxSoundSettings", &SoundManager::sfxSoundSettings)("menuMusic", &SoundManager::menuMusic)(
            "chaseMusic", &SoundManager::chaseMusic);
    }

    static SoundManager& Instance() { return Core::ModuleInstance<SoundManager>::Get("SoundManager"); }
    static SoundManager* TryInstance() { return Core::ModuleInstance<SoundManager>::TryGet(); }

    void Setup(Core::TollanManager& tollanManager) override;

    // Plays the registered sound of that name once; nothing for an unknown name.
    void TryPlay(const std::string& soundName);
    void PlaySound(const SoundData* soundData);
    // The framework controls' click.
    void Click();

    bool TryGetSound(const std::string& soundName, SoundData*& soundData) const;
    Engine::Audio::AudioSource* SfxSource() const { return sfxAudioSource.Get(); }
    Engine::Audio::AudioSource* MusicSource() const { return ambientAudioSource.Get(); }
    bool EffectsAudible() const { return _effectsAudible; }
    bool MusicAudible() const { return _musicAudible; }
    // A source that sounds an effect of its own (a loop on a vehicle): the effects switch mutes it from now
    // on, for as long as it lives.
    void AttachEffectsSource(Engine::Audio::AudioSource& source);

    void OnGameStateChanged(Core::GameState newState, Core::GameState oldState) override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::vector<std::string> Validate() const override;

private:
    void OnAmbientSettingChanged(bool audible);
    void OnSfxSettingChanged(bool audible);
    void Subscribe();
    void Unsubscribe();

    void PlayMusic(Engine::Audio::AudioClip* bed);

    std::map<std::string, Engine::Ref<SoundData>, std::less<>> _sounds;
    std::vector<Engine::Ref<Engine::Audio::AudioSource>> _effectsSources;
    bool _effectsAudible = true;
    bool _musicAudible = true;
    bool _listening = false;
    bool _isSetUp = false;
    bool _subscribed = false;
};

} // namespace Tollan::Modules::SoundSystem
