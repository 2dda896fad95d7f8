/*
 * Registers sounds by name, plays them once on the effects or music source, switches the looping
 * music with the game state, and mutes sources from two settings. Setup has to run first: it fills
 * the name table, subscribes to the settings and installs the feedback sink. Start then applies
 * the current settings, and later changes arrive through the subscriptions. Disabling drops the
 * subscriptions but keeps the sink and the game state listener, which last until OnDestroy.
 */
#include "Tollan/Modules/SoundSystem/SoundManager.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/GameStateEvent.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/FeedbackPlayer.h"

#include <algorithm>

namespace Tollan::Modules::SoundSystem {

ENGINE_REGISTER_COMPONENT(SoundManager)

void SoundManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<SoundManager>::Set(this);
    // Emptied first, so a repeated Setup rebuilds the table from the current list.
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
    // OnEnable does nothing until this flag is set, which leaves the first subscription to the
    // call below.
    _isSetUp = true;
    Subscribe();
    // Feedback sets name their sounds; they play here, on the effects source.
    Engine::Ref<SoundManager> self = this;
    // The sink looks the manager up through the reference on each call and does nothing when it is
    // gone. The float is ignored, so volume comes from the sound asset.
    Engine::Render::FeedbackPlayer::SetSoundSink([self](const std::string& name, float, Engine::GameObject&) {
        if (SoundManager* manager = self.Get()) manager->TryPlay(name);
    });
    Core::GameStateEvent::AddListener(this); // once: the bus ignores a listener it already has
    _listening = true;
    if (auto* ambient = ambientAudioSource.Get()) {
        ambient->SetLoop(true);
        ambient->SetPlayOnAwake(true);
        ambient->Play();
    }
}

// Muting follows the settings from the first frame on; until then the ambient loop plays unmuted.
void SoundManager::Start() {
    // The handlers are called directly with the current values, so the sources match the settings
    // without waiting for a change.
    if (auto* setting = ambientSettings.Get()) OnAmbientSettingChanged(setting->CurrentValue());
    if (auto* setting = sfxSoundSettings.Get()) OnSfxSettingChanged(setting->CurrentValue());
}

void SoundManager::OnEnable() {
    // Re-enabled after a disable: follow the settings again (setup made the first subscription).
    if (_isSetUp && !_subscribed) {
        // Settings may have changed while nothing was subscribed, so the current values are
        // applied again after subscribing.
        Subscribe();
        Start();
    }
}

void SoundManager::OnDisable() {
    // The sources keep their last mute state while disabled; OnEnable brings them up to date.
    Unsubscribe();
}

void SoundManager::OnDestroy() {
    // The flags limit the cleanup to what Setup did: an instance that was never set up leaves the
    // shared sink and the listeners alone.
    if (_listening) Core::GameStateEvent::RemoveListener(this);
    _listening = false;
    if (_isSetUp) Engine::Render::FeedbackPlayer::SetSoundSink(nullptr);
}

void SoundManager::OnGameStateChanged(Core::GameState newState, Core::GameState) {
    switch (newState) {
    case Core::GameState::PreGame:
        PlayMusic(menuMusic.Get());
        break;
    case Core::GameState::InGame:
        PlayMusic(chaseMusic.Get());
        break;
    case Core::GameState::Win:
    // The clip is cleared only if a menu or chase bed is set. With neither, PlayMusic would have
    // nothing to put back later, so the source keeps its own clip.
    case Core::GameState::Lose:
        // The stinger that follows has the music source to itself.
        if (auto* music = MusicSource(); music && (menuMusic || chaseMusic)) music->SetClip(nullptr);
        break;
    default:
        break;
    }
}

void SoundManager::PlayMusic(Engine::Audio::AudioClip* bed) {
    auto* music = MusicSource();
    if (!music || !bed) return; // no beds set: the ambient source keeps its own clip
    // A bed that is already playing goes on without a restart, for example when the same state is
    // reported twice.
    if (music->Clip() == bed && music->IsPlaying()) return;
    music->SetClip(bed);
    music->SetLoop(true);
    // An inactive source still receives the clip and loop flag, but is not started here.
    if (music->IsActiveAndEnabled()) music->Play();
}

// Adds a further source that follows the effects setting. Empty references are dropped first, a
// source already listed is not added twice, and the mute state is applied at once because the
// setting may not change again.
void SoundManager::AttachEffectsSource(Engine::Audio::AudioSource& source) {
    std::erase_if(_effectsSources, [](const auto& s) { return !s; });
    if (std::find(_effectsSources.begin(), _effectsSources.end(), &source) == _effectsSources.end())
        _effectsSources.emplace_back(&source);
    source.SetMute(!_effectsAudible);
}

void SoundManager::Subscribe() {
    // The flag keeps the handlers from being subscribed twice when Setup and OnEnable both get
    // here.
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
    _musicAudible = audible;
    if (auto* source = ambientAudioSource.Get()) source->SetMute(!audible);
}

void SoundManager::OnSfxSettingChanged(bool audible) {
    // Remembered for sources attached later, which take their mute state from it.
    _effectsAudible = audible;
    if (auto* source = sfxAudioSource.Get()) source->SetMute(!audible);
    for (auto& attached : _effectsSources)
        if (auto* source = attached.Get()) source->SetMute(!audible);
}

bool SoundManager::TryGetSound(const std::string& soundName, SoundData*& soundData) const {
    auto it = _sounds.find(soundName);
    // The output is written in both cases: null for an unknown name or an entry whose sound is
    // gone, so a stale pointer of the caller does not survive.
    soundData = it == _sounds.end() ? nullptr : it->second.Get();
    return soundData != nullptr;
}

void SoundManager::TryPlay(const std::string& soundName) {
    SoundData* sound = nullptr;
    if (TryGetSound(soundName, sound)) PlaySound(sound);
}

void SoundManager::PlaySound(const SoundData* soundData) {
    // Chooses as SoundData::Play does, but from this manager's own sources and without going
    // through Instance().
    if (soundData) soundData->PlayOneShot(soundData->music ? MusicSource() : SfxSource());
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
        // Comparing with earlier entries reports each clashing pair once: three sounds of one name
        // give one error for entry 1 and two for entry 2.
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
