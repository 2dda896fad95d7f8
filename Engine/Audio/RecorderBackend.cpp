/*
 * Keeps a list of the voices that would be sounding and a log of the calls that changed them.
 * Play, Stop and the setters find their voice by binary search on the id and log through Record;
 * except for Play, an id that is not in the list changes and logs nothing. Update moves the clock
 * that stamps the log entries, advances the voices and drops those that have run out, logging
 * Ended rather than Stop.
 */
#include "Engine/Audio/RecorderBackend.h"

#include <cmath>

namespace Engine::Audio {

const char* ToString(RecorderBackend::CallKind kind) {
    using K = RecorderBackend::CallKind;
    switch (kind) {
    case K::Play: return "Play";
    case K::Stop: return "Stop";
    case K::Ended: return "Ended";
    case K::Volume: return "Volume";
    case K::Pitch: return "Pitch";
    case K::Mute: return "Mute";
    case K::Loop: return "Loop";
    case K::Pause: return "Pause";
    case K::Resume: return "Resume";
    }
    return "?";
}

namespace {
// More voices than any scene sounds at once; beyond it the list grows like any vector.
constexpr std::size_t VoiceRoom = 256;

// Gives the first voice whose id is not below the wanted one, which may be another voice or the
// end: among 3, 5 and 9, a search for 6 gives 9. Callers therefore have to compare the id
// themselves.
template <typename Voices> auto LowerBound(Voices& voices, VoiceId id) {
    return std::lower_bound(voices.begin(), voices.end(), id,
                            [](const RecorderBackend::Voice& v, VoiceId wanted) { return v.id < wanted; });
}
} // namespace

RecorderBackend::RecorderBackend() {
    _voices.reserve(VoiceRoom);
    _calls.reserve(CallCapacity);
}

void RecorderBackend::Record(CallKind kind, const Voice& v, float value) {
    if (_calls.size() == CallCapacity) {
        // Dropping a quarter at once makes the costly shift rare: of 32768 entries 8192 go, and
        // after this call another 8191 fit before the next drop.
        const std::size_t drop = CallCapacity / 4;
        _calls.erase(_calls.begin(), _calls.begin() + static_cast<std::ptrdiff_t>(drop));
        _droppedCalls += drop;
    }
    _calls.push_back(Call{kind, v.id, v.sourceId, v.clipName, value, _time});
}

RecorderBackend::Voice* RecorderBackend::Find(VoiceId id) {
    auto it = LowerBound(_voices, id);
    return it != _voices.end() && it->id == id ? &*it : nullptr;
}

const RecorderBackend::Voice* RecorderBackend::FindVoice(VoiceId id) const {
    auto it = LowerBound(_voices, id);
    return it != _voices.end() && it->id == id ? &*it : nullptr;
}

bool RecorderBackend::Play(VoiceId id, const VoiceStart& start) {
    if (!start.data) return false;
    Voice v;
    v.id = id;
    v.sourceId = start.sourceId;
    v.clipName = start.clipName;
    v.length = start.data->Length();
    v.volume = start.volume;
    v.pitch = start.pitch;
    v.loop = start.loop;
    v.muted = start.muted;
    Record(CallKind::Play, v, v.volume);
    // An id already in the list gets its voice replaced, back at position 0 and not paused, so ids
    // stay unique. Otherwise inserting at the bound keeps the order the searches rely on.
    auto at = LowerBound(_voices, id);
    if (at != _voices.end() && at->id == id) *at = v;
    else _voices.insert(at, v);
    return true;
}

void RecorderBackend::Stop(VoiceId id) {
    auto it = LowerBound(_voices, id);
    if (it == _voices.end() || it->id != id) return;
    // Logged before the erase, because Record reads the voice through this reference.
    Record(CallKind::Stop, *it, 0);
    _voices.erase(it);
}

void RecorderBackend::SetVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) {
        v->volume = volume;
        Record(CallKind::Volume, *v, volume);
    }
}

void RecorderBackend::SetPitch(VoiceId id, float pitch) {
    if (Voice* v = Find(id)) {
        v->pitch = pitch;
        Record(CallKind::Pitch, *v, pitch);
    }
}

void RecorderBackend::SetMuted(VoiceId id, bool muted) {
    if (Voice* v = Find(id)) {
        v->muted = muted;
        Record(CallKind::Mute, *v, muted ? 1.0f : 0.0f);
    }
}

void RecorderBackend::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id)) {
        v->loop = loop;
        Record(CallKind::Loop, *v, loop ? 1.0f : 0.0f);
    }
}

void RecorderBackend::SetPaused(VoiceId id, bool paused) {
    if (Voice* v = Find(id)) {
        // Setting the same state again logs nothing, unlike in the other setters, so Pause and
        // Resume entries mark real changes.
        if (v->paused == paused) return;
        v->paused = paused;
        Record(paused ? CallKind::Pause : CallKind::Resume, *v, 0);
    }
}

void RecorderBackend::Update(double realDelta) {
    // Written as a negation so that a NaN delta is turned away too, before it can reach the clock.
    if (!(realDelta > 0)) return;
    _time += realDelta;
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& v = *it;
        if (!v.paused) v.position += realDelta * v.pitch;
        if (v.position >= v.length) {
            if (v.loop && v.length > 0) {
                // The overshoot carries into the next round: a 2-second clip at 2.3 goes on from
                // 0.3. A looping clip of zero length ends instead, since fmod by zero gives NaN.
                v.position = std::fmod(v.position, v.length);
            } else {
                Record(CallKind::Ended, v, 0);
                it = _voices.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void RecorderBackend::StopAll() {
    while (!_voices.empty()) Stop(_voices.front().id);
}

std::vector<RecorderBackend::Call> RecorderBackend::CallsOf(CallKind kind) const {
    std::vector<Call> out;
    for (const Call& c : _calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

int RecorderBackend::Count(CallKind kind, std::string_view clipName) const {
    int n = 0;
    for (const Call& c : _calls)
        if (c.kind == kind && (clipName.empty() || c.clipName == clipName)) ++n;
    return n;
}

std::vector<RecorderBackend::Voice> RecorderBackend::Voices() const {
    return _voices;
}

std::vector<RecorderBackend::Voice> RecorderBackend::VoicesOf(std::uint64_t sourceId) const {
    std::vector<Voice> out;
    for (const Voice& v : _voices)
        if (v.sourceId == sourceId) out.push_back(v);
    return out;
}

} // namespace Engine::Audio
