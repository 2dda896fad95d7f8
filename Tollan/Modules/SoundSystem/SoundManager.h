#pragma once
#include "Engine/Audio/AudioSource.h"
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/Modules/SoundSystem/SoundData.h"

#include <map>
#include <string>
#include <vector>

namespace Tollan::Modules::SoundSystem {

// Plays named effects once on a shared effects source and keeps the ambient loop running; two persisted
// on/off settings mute the effects and the ambient sound.
class SoundManager : public Engine::Component, public Core::ISetup {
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

    static void DeclareFields(Engine::FieldList<SoundManager>& f) {
        f("sfxAudioSource", &SoundManager::sfxAudioSource)(
            "ambientAudioSource", &SoundManager::ambientAudioSource)("click", &SoundManager::click)(
            "allSounds", &SoundManager::allSounds)("ambientSettings", &SoundManager::ambientSettings)(
            "sfxSoundSettings", &SoundManager::sfxSoundSettings);
    }

    static SoundManager& Instance() { return Core::ModuleInstance<SoundManager>::Get("SoundManager"); }

    void Setup(Core::TollanManager& tollanManager) override;

    // Plays the registered sound of that name once; nothing for an unknown name.
    void TryPlay(const std::string& soundName);
    void PlaySound(const SoundData* soundData);
    // The framework controls' click.
    void Click();

    bool TryGetSound(const std::string& soundName, SoundData*& soundData) const;
    Engine::Audio::AudioSource* SfxSource() const { return sfxAudioSource.Get(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::vector<std::string> Validate() const override;

private:
    void OnAmbientSettingChanged(bool audible);
    void OnSfxSettingChanged(bool audible);
    void Subscribe();
    void Unsubscribe();

    std::map<std::string, Engine::Ref<SoundData>, std::less<>> _sounds;
    bool _isSetUp = false;
    bool _subscribed = false;
};

} // namespace Tollan::Modules::SoundSystem
