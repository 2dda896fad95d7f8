#include "Engine/Audio/AudioSystem.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/OpenAlBackend.h"
#include "Engine/Core/Log.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"
#include "Engine/Core/SystemRegistry.h"
#include "Engine/Core/Time.h"

#include <algorithm>

namespace Engine::Audio {

namespace {
AudioSettings& CurrentSettings() {
    static AudioSettings settings;
    return settings;
}
} // namespace

void AudioSystem::Configure(AudioSettings settings) { CurrentSettings() = std::move(settings); }
const AudioSettings& AudioSystem::Settings() { return CurrentSettings(); }
AudioSystem& AudioSystem::Get() { return SystemRegistry::Current().Get<AudioSystem>(); }

namespace {
// Room for the sources sounding at once, so tracking one does not allocate in a frame.
constexpr std::size_t SourceRoom = 64;
} // namespace

AudioSystem::AudioSystem() {
    _sources.reserve(SourceRoom);
    _walk.reserve(SourceRoom);
    if (World::HasCurrent())
        _sceneLoadedToken = World::Current().SceneLoadedEvent().Subscribe(
            [this](Scene&, LoadSceneMode) { SceneLoaded(); });
    const AudioSettings& s = Settings();
    if (s.backend != BackendChoice::Recorder) {
        std::string error;
        if (auto openAl = OpenAlBackend::Open(s.openAlDevice, error)) {
            Log::Info("Audio: playing through OpenAL device \"{}\"", openAl->DeviceName());
            _backend = std::move(openAl);
            return;
        }
        // No sound card is no reason to stop the game: it runs silent.
        if (s.backend == BackendChoice::OpenAL) Log::Error("Audio: {}; sound is off", error);
        else Log::Warning("Audio: {}; sound is off", error);
    }
    auto recorder = std::make_unique<RecorderBackend>();
    _recorder = recorder.get();
    _backend = std::move(recorder);
}

AudioSystem::~AudioSystem() {
    if (_sceneLoadedToken && World::HasCurrent()) World::Current().SceneLoadedEvent().Unsubscribe(_sceneLoadedToken);
    // Sources normally go first (the world is torn down before the systems); forget any that did not.
    for (AudioSource* source : _sources) source->ForgetVoices();
    _sources.clear();
    _backend->StopAll();
}

RecorderBackend& AudioSystem::RequireRecorder() {
    if (!_recorder)
        throw InvalidOperationError(std::string("The audio system plays through ") + _backend->Name() +
                                    ", not the recording backend");
    return *_recorder;
}

void AudioSystem::UseBackend(std::unique_ptr<IAudioBackend> backend) {
    if (!backend) throw InvalidOperationError("AudioSystem::UseBackend needs a backend");
    for (AudioSource* source : _sources) source->ForgetVoices();
    _sources.clear();
    _backend->StopAll();
    _backend = std::move(backend);
    _recorder = dynamic_cast<RecorderBackend*>(_backend.get());
}

VoiceId AudioSystem::StartVoice(const VoiceStart& start) {
    VoiceId id = _nextVoice++;
    return _backend->Play(id, start) ? id : 0;
}

void AudioSystem::SceneLoaded() {
    // The scene a program boots with (loaded before its first frame) waits for that frame to be on screen:
    // the window's first picture does not wait for the sound files. A clip played before then reads its
    // file when it plays.
    if (Time::FrameCount() == 0) _preloadAtFrame = 2;
    else PreloadClips();
}

void AudioSystem::PreloadClips() {
    ContentDatabase* content = ContentDatabase::Current();
    if (!content) return;
    for (AudioClip* clip : content->AssetsOfType<AudioClip>()) {
        clip->Preload();
        if (clip->IsLoaded()) _backend->Prepare(clip->Data());
    }
}

void AudioSystem::OnFrameStart() {
    if (_preloadAtFrame != 0 && Time::FrameCount() >= _preloadAtFrame) {
        _preloadAtFrame = 0;
        PreloadClips();
    }
    _backend->Update(Time::UnscaledDeltaTime());
}

void AudioSystem::OnLateUpdate() {
    // A source may drop out while we walk (its voices all ended).
    _walk.assign(_sources.begin(), _sources.end());
    for (AudioSource* source : _walk)
        if (std::find(_sources.begin(), _sources.end(), source) != _sources.end()) source->SyncVoices();
}

void AudioSystem::OnQuit() {
    for (AudioSource* source : _sources) source->ForgetVoices();
    _sources.clear();
    _backend->StopAll();
}

void AudioSystem::Track(AudioSource* source) {
    if (std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

void AudioSystem::Untrack(AudioSource* source) { std::erase(_sources, source); }

} // namespace Engine::Audio
