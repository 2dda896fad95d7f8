/*
 * Turns a source's fields and calls into backend voices. StartVoice records each voice that starts
 * in _voices and has the audio system track the source; the system then calls SyncVoices each
 * frame, which pushes changed fields to the voices and drops ended ones. _applied holds the field
 * values last pushed, so an unchanged field costs no backend call. Stopping goes through
 * StopVoices, which also ends the tracking.
 */
#include "Engine/Audio/AudioSource.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SystemRegistry.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

ENGINE_REGISTER_COMPONENT(AudioSource)

namespace {
// The finite check comes first because std::clamp returns NaN unchanged. A bad pitch falls back to
// the normal rate, while a bad volume or scale below falls back to silence.
float SanePitch(float p) { return std::isfinite(p) ? std::clamp(p, AudioSource::MinPitch, AudioSource::MaxPitch) : 1.0f; }
float SaneVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float SaneScale(float s) { return std::isfinite(s) ? std::clamp(s, 0.0f, AudioSource::MaxVolumeScale) : 0.0f; }
} // namespace

// Room for many overlapping one-shots (a count-up ticking over a win tune), so starting one does not
// allocate in the frame.
AudioSource::AudioSource() { _voices.reserve(32); }
AudioSource::~AudioSource() { StopVoices(); }

// Looks the system up without creating one, so stopping or destroying a source during teardown
// does not bring up a new audio system.
AudioSystem* AudioSource::System() const {
    if (!SystemRegistry::HasCurrent()) return nullptr;
    return SystemRegistry::Current().Find<AudioSystem>();
}

// The fields are public and can be written without the setters, so they are clamped again on
// loading, on each sync and before each start.
void AudioSource::Sanitize() {
    volume = SaneVolume(volume);
    pitch = SanePitch(pitch);
}

void AudioSource::OnFieldsLoaded() { Sanitize(); }

bool AudioSource::CanPlay(const char* operation) const {
    if (IsActiveAndEnabled()) return true;
    Log::Warning("AudioSource on {}: {} on a disabled or inactive source does nothing", GetGameObject().Path(),
                 operation);
    return false;
}

void AudioSource::StartVoice(AudioClip& what, float volumeScale, float pitchScale, bool main) {
    auto data = what.Data();
    if (!data) return; // the clip logged why when it failed to load
    Sanitize();
    AudioSystem& system = AudioSystem::Get();
    PruneEnded();
    // Field changes made since the last frame apply to the voices already sounding before the new one
    // starts, so every voice of the source shares one state.
    SyncVoices();
    VoiceStart start;
    start.data = std::move(data);
    start.clipName = what.Name();
    start.sourceId = InstanceId();
    start.volume = volume * volumeScale;
    // Clamped again because the product can leave the range: pitch 2 times scale 2 gives 4, which
    // becomes 3.
    start.pitch = SanePitch(pitch * pitchScale);
    start.loop = main && loop;
    start.muted = mute;
    // Id 0 means the backend refused the voice, and nothing is recorded. Track comes after
    // SyncVoices above, which untracks a source that had no voices left.
    if (VoiceId id = system.StartVoice(start)) {
        _voices.push_back(PlayingVoice{id, volumeScale, pitchScale, main});
        system.Track(this);
    }
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        Log::Warning("AudioSource on {} has no clip to play", GetGameObject().Path());
        return;
    }
    // The old main voice goes before UnPause, so only paused one-shots resume and the old clip is
    // not heard again for a moment.
    StopMain();
    UnPause();
    StartVoice(*clip.Get(), 1.0f, 1.0f, true);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale, float pitchScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShot) {
        Log::Warning("AudioSource on {}: PlayOneShot was given no clip", GetGameObject().Path());
        return;
    }
    StartVoice(*oneShot, SaneScale(volumeScale), std::isfinite(pitchScale) && pitchScale > 0 ? pitchScale : 1.0f, false);
}

void AudioSource::StopMain() {
    AudioSystem* system = System();
    for (auto it = _voices.begin(); it != _voices.end();) {
        if (it->main) {
            if (system) system->Backend().Stop(it->id);
            it = _voices.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSource::StopVoices() {
    AudioSystem* system = System();
    if (system) {
        for (auto& v : _voices) system->Backend().Stop(v.id);
        // The system holds plain pointers to its sources. The destructor comes through here too,
        // so no pointer to a destroyed source stays in that list.
        system->Untrack(this);
    }
    _voices.clear();
    _paused = false;
}

void AudioSource::Stop() { StopVoices(); }

void AudioSource::Pause() {
    _paused = true;
    if (AudioSystem* system = System())
        for (auto& v : _voices) system->Backend().SetPaused(v.id, true);
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    if (AudioSystem* system = System())
        for (auto& v : _voices) system->Backend().SetPaused(v.id, false);
}

void AudioSource::PruneEnded() {
    AudioSystem* system = System();
    // Without a system no voice can exist, so the ids are worthless and are dropped.
    if (!system) {
        _voices.clear();
        return;
    }
    IAudioBackend& backend = system->Backend();
    std::erase_if(_voices, [&](const PlayingVoice& v) { return !backend.IsActive(v.id); });
}

bool AudioSource::IsPlaying() const {
    if (_paused) return false;
    return VoiceCount() > 0;
}

int AudioSource::VoiceCount() const {
    AudioSystem* system = System();
    if (!system) return 0;
    IAudioBackend& backend = system->Backend();
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(),
                                          [&](const PlayingVoice& v) { return backend.IsActive(v.id); }));
}

// Each voice gets the source value times its own scale: when volume goes from 1 to 0.5, a one-shot
// with scale 2 is set to 1.0.
void AudioSource::SyncVoices() {
    AudioSystem* system = System();
    if (!system) return;
    PruneEnded();
    Sanitize();
    IAudioBackend& backend = system->Backend();
    const Applied want{volume, pitch, loop, mute};
    if (want.volume != _applied.volume)
        for (auto& v : _voices) backend.SetVolume(v.id, volume * v.volumeScale);
    if (want.pitch != _applied.pitch)
        for (auto& v : _voices) backend.SetPitch(v.id, SanePitch(pitch * v.pitchScale));
    if (want.mute != _applied.mute)
        for (auto& v : _voices) backend.SetMuted(v.id, mute);
    if (want.loop != _applied.loop)
        for (auto& v : _voices)
            if (v.main) backend.SetLoop(v.id, loop);
    // Stored even when no voice is left, because a new voice starts with the current field values
    // anyway.
    _applied = want;
    if (_voices.empty()) system->Untrack(this);
}

// Does not call Untrack: the audio system calls this while looping over its source list, which it
// clears itself afterwards. Erasing from the list here would break that loop.
void AudioSource::ForgetVoices() {
    _voices.clear();
    _paused = false;
}

void AudioSource::SetClip(AudioClip* newClip) {
    // Setting the same clip again leaves it playing.
    if (clip.Get() == newClip) return;
    StopMain();
    clip = Ref<AudioClip>(newClip);
}

void AudioSource::SetVolume(float value) {
    volume = SaneVolume(value);
    SyncVoices();
}

void AudioSource::SetPitch(float value) {
    pitch = SanePitch(value);
    SyncVoices();
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    SyncVoices();
}

void AudioSource::SetMute(bool value) {
    mute = value;
    SyncVoices();
}

void AudioSource::OnEnable() {
    // "Play when enabled": a main clip already started (by setup code before this step) keeps going.
    if (!playOnAwake || !clip) return;
    // Ended voices go first, or a main clip that has already finished would still be found below
    // and keep Play from running.
    PruneEnded();
    for (auto& v : _voices)
        if (v.main) return;
    Play();
}

void AudioSource::OnDisable() { StopVoices(); }
void AudioSource::OnDestroy() { StopVoices(); }

} // namespace Engine::Audio
