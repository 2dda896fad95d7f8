/*
 * Plays voices through OpenAL sources drawn from a pool of at most MaxVoices. Play finds or
 * uploads the clip's buffer, takes a source, records the voice and starts it; Update retires
 * stopped voices and returns their sources to the pool. Whenever the mix may grow louder, PeakSum
 * estimates the coming peak and the headroom lowers the listener gain first; Update lets it
 * recover. Map entries are recycled through _spareVoices so that starting a voice need not
 * allocate one.
 */
#include "Engine/Audio/OpenAlBackend.h"

#include "Engine/Core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL has no extension header; the device limiter is then left to the browser.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

struct OpenAlBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // The context must stop being current before it is destroyed, and must be gone before its
    // device closes. The null checks let Open return halfway and still clean up.
    ~Device() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

namespace {
// One-shots may be louder than the source volume (a volume scale above 1); OpenAL caps gain at 1 by default.
constexpr float MaxGain = 4.0f;
} // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(const std::string& deviceName, std::string& error) {
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device->device) {
        error = deviceName.empty() ? "the default OpenAL device did not open"
                                   : "the OpenAL device \"" + deviceName + "\" did not open";
        return nullptr;
    }
#ifdef ALC_OUTPUT_LIMITER_SOFT
    // The device's own limiter as a last guard (off by default for float output); the headroom below
    // keeps the mix under it.
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    // The attribute list is pairs ended by a zero. Without the extension a null list asks for a
    // plain context.
    const ALCint* wanted =
        alcIsExtensionPresent(device->device, "ALC_SOFT_output_limiter") ? attributes : nullptr;
#else
    const ALCint* wanted = nullptr;
#endif
    device->context = alcCreateContext(device->device, wanted);
    // The context has to be current before the first al call, since those act on the current
    // context.
    if (!device->context || alcMakeContextCurrent(device->context) != ALC_TRUE) {
        error = "the OpenAL context could not be created";
        return nullptr;
    }
    auto backend = std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(device)));
    if (const ALCchar* name = alcGetString(backend->_device->device, ALC_DEVICE_SPECIFIER))
        backend->_deviceName = name;
    alDistanceModel(AL_NONE); // voices are not placed in the world
    alGetError();
    return backend;
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Device> device) : _device(std::move(device)) {
    // Room for the whole pool, so Release can hand back a source without allocating.
    _freeSources.reserve(MaxVoices);
    _spareVoices.reserve(MaxVoices + 1);
    // Entries for every voice the pool can sound, made here rather than in the frame of a first play.
    std::map<VoiceId, Voice> entries;
    // The keys only need to differ here; AddVoice replaces them. The entries pass through a real
    // map because a node can only be obtained by extracting it from one.
    for (int i = 0; i < MaxVoices + 1; ++i) entries.emplace(static_cast<VoiceId>(i), Voice{});
    while (!entries.empty()) _spareVoices.push_back(entries.extract(entries.begin()));
}

void OpenAlBackend::AddVoice(VoiceId id, Voice voice) {
    if (auto it = _voices.find(id); it != _voices.end()) {
        it->second = std::move(voice);
        return;
    }
    if (_spareVoices.empty()) {
        _voices.emplace(id, std::move(voice));
        return;
    }
    auto entry = std::move(_spareVoices.back());
    _spareVoices.pop_back();
    // A node's key may be changed while it is outside a map, so the entry is reused under the new
    // id without an allocation.
    entry.key() = id;
    entry.mapped() = std::move(voice);
    _voices.insert(std::move(entry));
}

// Only removes the map entry and returns the one after it. The caller must call Release first, or
// the voice's OpenAL source would be lost to the pool.
std::map<VoiceId, OpenAlBackend::Voice>::iterator OpenAlBackend::EraseVoice(std::map<VoiceId, Voice>::iterator it) {
    // Taken before the extraction, which invalidates the iterator.
    auto next = std::next(it);
    auto entry = _voices.extract(it);
    // Drops the voice's references to samples and envelope now, so a spare entry does not keep a
    // clip's memory alive.
    entry.mapped() = Voice{};
    // Pushes only while there is room, so the list never reallocates; a surplus node is simply
    // freed.
    if (_spareVoices.size() < _spareVoices.capacity()) _spareVoices.push_back(std::move(entry));
    return next;
}

void OpenAlBackend::Prepare(const std::shared_ptr<const AudioData>& data) {
    if (!data || data->samples.empty()) return;
    MakeCurrent();
    std::shared_ptr<const PeakEnvelope> envelope;
    // Called for its side effect: the buffer and envelope stay in _buffers, where the first Play
    // finds them.
    BufferFor(data, envelope);
}

OpenAlBackend::~OpenAlBackend() {
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source, and the device goes last because all these calls need its context.
    MakeCurrent();
    StopAll();
    if (!_freeSources.empty()) alDeleteSources(static_cast<ALsizei>(_freeSources.size()), _freeSources.data());
    for (auto& [key, b] : _buffers) alDeleteBuffers(1, &b.buffer);
    _buffers.clear();
    _device.reset();
}

void OpenAlBackend::MakeCurrent() const {
    if (alcGetCurrentContext() != _device->context) alcMakeContextCurrent(_device->context);
}

OpenAlBackend::Voice* OpenAlBackend::Find(VoiceId id) {
    auto it = _voices.find(id);
    return it == _voices.end() ? nullptr : &it->second;
}

// Returns the cached buffer for these samples or uploads a new one; 0 when OpenAL refuses, with
// the envelope left unset. The cache is keyed by address and holds the samples weakly, so it does
// not keep them alive.
unsigned OpenAlBackend::BufferFor(const std::shared_ptr<const AudioData>& data,
                                  std::shared_ptr<const PeakEnvelope>& envelope) {
    auto it = _buffers.find(data.get());
    if (it != _buffers.end()) {
        if (!it->second.data.expired()) {
            envelope = it->second.envelope;
            return it->second.buffer;
        }
        // Samples freed and another clip allocated at the same address.
        alDeleteBuffers(1, &it->second.buffer);
        _buffers.erase(it);
    }
    std::vector<ALshort> pcm(data->samples.size());
    std::transform(data->samples.begin(), data->samples.end(), pcm.begin(), [](float s) {
        // Clamped first so a sample beyond full scale cannot overflow 16 bits: 1.5 becomes 32767,
        // 0.5 becomes 16384 and -1 becomes -32767.
        return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    // Clears any older error, so the check below speaks only for alGenBuffers.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, data->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), data->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    envelope = std::make_shared<const PeakEnvelope>(*data);
    _buffers[data.get()] = Buffer{data, buffer, envelope};
    return buffer;
}

// Tries a pooled source, then a new one while fewer than MaxVoices exist, then takes one from a
// sounding voice. Returns 0 when neither works.
unsigned OpenAlBackend::TakeSource() {
    if (!_freeSources.empty()) {
        unsigned s = _freeSources.back();
        _freeSources.pop_back();
        return s;
    }
    if (_sourceCount < MaxVoices) {
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() == AL_NO_ERROR) {
            ++_sourceCount;
            return s;
        }
    }
    // Pool exhausted: the oldest one-shot gives way; looping voices (music, ambience) are kept.
    for (auto it = _voices.begin(); it != _voices.end(); ++it) {
        // The audio system's ids only grow and the map is sorted by id, so the first entry that
        // does not loop is the oldest. A main clip without loop can be taken as well as a
        // one-shot.
        if (it->second.loop) continue;
        Release(it->second);
        EraseVoice(it);
        // Release has just pushed the source, so the list is not empty here.
        unsigned s = _freeSources.back();
        _freeSources.pop_back();
        return s;
    }
    return 0;
}

void OpenAlBackend::Release(Voice& voice) {
    alSourceStop(voice.source);
    // Detaches the buffer so that it can be deleted later; OpenAL allows this only on a stopped
    // source.
    alSourcei(voice.source, AL_BUFFER, 0);
    _freeSources.push_back(voice.source);
    voice.source = 0;
    voice.data.reset();
}

bool OpenAlBackend::Play(VoiceId id, const VoiceStart& start) {
    if (!start.data || start.data->samples.empty()) return false;
    MakeCurrent();
    std::shared_ptr<const PeakEnvelope> envelope;
    // The buffer comes before the source, so a clip OpenAL refuses does not cost another voice its
    // source.
    unsigned buffer = BufferFor(start.data, envelope);
    if (!buffer) {
        Log::Warning("OpenAL refused the samples of the clip \"{}\"", start.clipName);
        return false;
    }
    unsigned source = TakeSource();
    if (!source) {
        if (!_warnedFull) Log::Warning("Every OpenAL voice is taken by a looping sound; \"{}\" is not played", start.clipName);
        // Logged once per backend; later refusals only return false.
        _warnedFull = true;
        return false;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_MAX_GAIN, MaxGain);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, start.pitch);
    // A muted voice plays at gain 0, so its position moves on and unmuting continues at the right
    // place.
    alSourcef(source, AL_GAIN, start.muted ? 0.0f : start.volume);
    Voice v;
    v.source = source;
    v.data = start.data;
    v.envelope = std::move(envelope);
    v.volume = start.volume;
    v.pitch = start.pitch;
    v.muted = start.muted;
    v.loop = start.loop;
    // Recorded before PeakSum runs, which walks _voices and must count the new voice.
    AddVoice(id, std::move(v));
    // Down before the voice sounds, so its first peak already fits.
    ApplyMaster(_headroom.Attack(PeakSum()));
    alSourcePlay(source);
    return true;
}

void OpenAlBackend::Stop(VoiceId id) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return;
    MakeCurrent();
    Release(it->second);
    EraseVoice(it);
}

void OpenAlBackend::SetVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) {
        MakeCurrent();
        v->volume = volume;
        // The master gain comes down before the source grows louder, so the mix does not overshoot
        // in between. With a ceiling of 0.85, a peak sum of 1.7 gives a gain of 0.5. Attack never
        // raises the gain, so a quieter voice leaves it to Update.
        ApplyMaster(_headroom.Attack(PeakSum()));
        alSourcef(v->source, AL_GAIN, v->muted ? 0.0f : volume);
    }
}

void OpenAlBackend::SetPitch(VoiceId id, float pitch) {
    if (Voice* v = Find(id)) {
        MakeCurrent();
        v->pitch = pitch;
        alSourcef(v->source, AL_PITCH, pitch);
    }
}

void OpenAlBackend::SetMuted(VoiceId id, bool muted) {
    if (Voice* v = Find(id)) {
        MakeCurrent();
        v->muted = muted;
        // PeakSum reads the new muted flag, so unmuting counts the voice again before it is heard.
        ApplyMaster(_headroom.Attack(PeakSum()));
        alSourcef(v->source, AL_GAIN, muted ? 0.0f : v->volume);
    }
}

void OpenAlBackend::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id)) {
        MakeCurrent();
        v->loop = loop;
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenAlBackend::SetPaused(VoiceId id, bool paused) {
    Voice* v = Find(id);
    // A repeated call must stop here: alSourcePlay on a source that is already playing starts it
    // again from the beginning.
    if (!v || v->paused == paused) return;
    MakeCurrent();
    v->paused = paused;
    if (paused) {
        alSourcePause(v->source);
    } else {
        // Paused voices are left out of the peak sum, so the master gain may have climbed
        // meanwhile and has to make room before this one resumes.
        ApplyMaster(_headroom.Attack(PeakSum()));
        alSourcePlay(v->source);
    }
}

bool OpenAlBackend::IsActive(VoiceId id) const {
    auto it = _voices.find(id);
    if (it == _voices.end()) return false;
    // The paused flag alone decides, so a paused voice is kept however long it waits.
    if (it->second.paused) return true;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL;
}

// Adds up each audible voice's loudest coming sample times its volume, as if all the peaks met at
// one instant. The real mix can be quieter but this sum errs on the high side.
float OpenAlBackend::PeakSum() const {
    MakeCurrent();
    float sum = 0.0f;
    for (const auto& [id, v] : _voices) {
        if (v.muted || v.paused || !v.envelope || !v.data) continue;
        ALint offset = 0; // in frames; 0 for a voice not yet started
        alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
        // Playback covers more frames at a higher pitch: a look ahead of 0.1 seconds at 48000 Hz
        // and pitch 2 spans 9600 frames.
        const double ahead = LookAheadSeconds * v.data->sampleRate * std::max(v.pitch, 0.0f);
        sum += v.envelope->Loudest(static_cast<double>(offset), ahead, v.loop) * v.volume;
    }
    return sum;
}

void OpenAlBackend::ApplyMaster(float gain) {
    // Spares the OpenAL call in the frames where the gain holds still.
    if (gain == _appliedMaster) return;
    _appliedMaster = gain;
    alListenerf(AL_GAIN, gain);
}

void OpenAlBackend::Update(double realDelta) {
    MakeCurrent();
    for (auto it = _voices.begin(); it != _voices.end();) {
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (!it->second.paused && state == AL_STOPPED) {
            Release(it->second);
            it = EraseVoice(it);
        } else {
            ++it;
        }
    }
    // Runs after ended voices are gone, so they no longer hold the gain down.
    ApplyMaster(_headroom.Advance(PeakSum(), realDelta));
    ReleaseUnusedBuffers();
}

// A voice shares ownership of its samples until Release detaches its buffer, so an expired entry
// belongs to no voice and its buffer can be deleted.
void OpenAlBackend::ReleaseUnusedBuffers() {
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        if (it->second.data.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlBackend::StopAll() {
    if (_voices.empty()) return;
    MakeCurrent();
    // All sources return to the pool first; the entries, which then hold no source, are recycled
    // afterwards.
    for (auto& [id, v] : _voices) Release(v);
    while (!_voices.empty()) EraseVoice(_voices.begin());
}

} // namespace Engine::Audio

