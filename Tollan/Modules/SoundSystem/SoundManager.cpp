#include "Tollan/Modules/SoundSystem/SoundManager.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"

namespace Tollan::Modules::SoundSystem {

ENGINE_REGISTER_COMPONENT(SoundManager)

void SoundManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<SoundManager>::Set(this);
    _sounds.clear();
    for (size_t i = 0; i < allSounds.size(); ++i) {
        SoundData* sound = allSounds[i].Get();
        if (!sound) {
            Engine::Log::Error("SoundManager: allSounds[{}] is empty", i);
            continue;
        }
        // Names must be unique; a second sound of a name is left out and the rest still registers.
        if (!_sounds.try_emplace(sound->soundName, sound).second)
            Engine::Log::Warning(
                "SoundManager: allSounds[{}] is a second sound named \"{}\"; the first one is kept", i,
                sound->soundName);
    }
    if (!ambientSettings)
        Engine::Log::Error("SoundManager: ambientSettings is not set; the ambient sound is never muted");
    if (!sfxSoundSettings)
        Engine::Log::Error("SoundManager: sfxSoundSettings is not set; the effects are never muted");
    _isSetUp = true;
    Subscribe();
    if (auto* ambient = ambientAudioSource.Get()) {
        ambient->SetLoop(true);
        ambient->SetPlayOnAwake(true);
        ambient->Play();
    }
}

// Muting follows the settings from the first frame on; until then the ambient loop plays unmuted.
void SoundManager::Start() {
    if (auto* setting = ambientSettings.Get()) OnAmbientSettingChanged(setting->CurrentValue());
    if (auto* setting = sfxSoundSettings.Get()) OnSfxSettingChanged(setting->CurrentValue());
}

void SoundManager::OnEnable() {
    // Re-enabled after a disable: follow the settings again (setup made the first subscription).
    if (_isSetUp && !_subscribed) {
        Subscribe();
        Start();
    }
}

void SoundManager::OnDisable() {
    Unsubscribe();
}

void SoundManager::Subscribe() {
    if (_subscribed) return;
    if (auto* setting = ambientSettings.Get())
        setting->OnValueChanged.Subscribe(this, &SoundManager::OnAmbientSettingChanged);
    if (auto* setting = sfxSoundSettings.Get())
        setting->OnValueChanged.Subscribe(this, &SoundManager::OnSfxSettingChanged);
    _subscribed = true;
}

void SoundManager::Unsubscribe() {
    if (!_subscribed) return;
    if (auto* setting = ambientSettings.Get())
        setting->OnValueChanged.Unsubscribe(this, &SoundManager::OnAmbientSettingChanged);
    if (auto* setting = sfxSoundSettings.Get())
        setting->OnValueChanged.Unsubscribe(this, &SoundManager::OnSfxSettingChanged);
    _subscribed = false;
}

void SoundManager::OnAmbientSettingChanged(bool audible) {
    if (auto* source = ambientAudioSource.Get()) source->SetMute(!audible);
}

void SoundManager::OnSfxSettingChanged(bool audible) {
    if (auto* source = sfxAudioSource.Get()) source->SetMute(!audible);
}

bool SoundManager::TryGetSound(const std::string& soundName, SoundData*& soundData) const {
    auto it = _sounds.find(soundName);
    soundData = it == _sounds.end() ? nullptr : it->second.Get();
    return soundData != nullptr;
}

void SoundManager::TryPlay(const std::string& soundName) {
    SoundData* sound = nullptr;
    if (TryGetSound(soundName, sound)) sound->PlayOneShot(sfxAudioSource.Get());
}

void SoundManager::PlaySound(const SoundData* soundData) {
    if (soundData) soundData->PlayOneShot(sfxAudioSource.Get());
}

void SoundManager::Click() {
    PlaySound(click.Get());
}

std::vector<std::string> SoundManager::Validate() const {
    std::vector<std::string> errors;
    if (!sfxAudioSource) errors.push_back("sfxAudioSource is not set");
    if (!ambientAudioSource) errors.push_back("ambientAudioSource is not set");
    if (!click) errors.push_back("click is not set");
    if (!ambientSettings) errors.push_back("ambientSettings is not set");
    if (!sfxSoundSettings) errors.push_back("sfxSoundSettings is not set");
    for (size_t i = 0; i < allSounds.size(); ++i) {
        if (!allSounds[i]) {
            errors.push_back("allSounds[" + std::to_string(i) + "] is empty");
            continue;
        }
        for (size_t j = 0; j < i; ++j)
            if (allSounds[j] && allSounds[j]->soundName == allSounds[i]->soundName)
                errors.push_back("allSounds[" + std::to_string(i) + "] repeats the sound name \"" +
                                 allSounds[i]->soundName + "\"");
    }
    // The game manager plays these at the end of every level.
    for (const char* needed : {"Win", "Lose"}) {
        bool found = false;
        for (auto& sound : allSounds)
            if (sound && sound->soundName == needed) found = true;
        if (!found)
            errors.push_back(std::string("allSounds has no sound named \"") + needed +
                             "\"; the game manager plays it when a level ends");
    }
    return errors;
}

} // namespace Tollan::Modules::SoundSystem
