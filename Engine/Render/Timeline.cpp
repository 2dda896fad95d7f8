/*
 * Plays a timeline asset against scene objects: each frame moves a clock, poses the bound objects
 * for that time, then calls the signals that have come due. Play fixes the asset for the pass and
 * records rest poses and active states; Update drives Evaluate and FireSignalsUpTo until the wrap
 * mode or Stop ends it. Names connect tracks and cameras to objects, looked up first among
 * bindings set by code, then among the designer's. Signal handlers may stop or restart the player,
 * so Play and Stop change a session number that running loops compare before they go on.
 */
#include "Engine/Render/Timeline.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/CameraRig.h"

#include <algorithm>
#include <tuple>

namespace Engine::Render {

ENGINE_REGISTER_ASSET(TimelineAsset)
ENGINE_REGISTER_COMPONENT(SignalReceiver)
ENGINE_REGISTER_COMPONENT(TimelinePlayer)

namespace {
// The cast to an unsigned index lets one upper-bound test catch every value without a name.
const char* KindName(TrackKind kind) {
    auto& names = EnumNames<TrackKind>::Names();
    auto i = static_cast<size_t>(kind);
    return i < names.size() ? names[i] : "Unknown";
}

// Inside [start, end); a range that reaches the end of the timeline also holds at the end itself.
bool Covers(float start, float end, float time, float duration) {
    // With a duration of 5 and clips from 0 to 3 and 3 to 5, only the second holds at 3. At 5 the
    // half-open test fails for both, and the extra clause keeps the second true, so an object or
    // shot that lasts to the end does not drop out on the final evaluation.
    return time >= start && (time < end || (end >= duration && time >= duration));
}
} // namespace

// ---- TimelineAsset ----

std::vector<TimelineOutput> TimelineAsset::Outputs() const {
    std::vector<TimelineOutput> out;
    for (auto& t : tracks)
        out.push_back({t.name, t.kind});
    return out;
}

const TimelineTrack* TimelineAsset::FindTrack(std::string_view name) const {
    for (auto& t : tracks)
        if (t.name == name) return &t;
    return nullptr;
}

void TimelineAsset::OnLoaded() {
    // Problems are logged but the asset is not rejected, so the player has to cope with a zero
    // duration or an unbound track itself.
    Detail::LogIssues(Validate());
}

std::vector<std::string> TimelineAsset::Validate() const {
    std::vector<std::string> issues;
    auto at = [&](const std::string& field) { return Detail::FieldPath(*this, "TimelineAsset", field); };
    // The negated comparison reports NaN as well as zero and negative values.
    if (!(duration > 0.0f))
        issues.push_back(at("duration") + fmt::format(" must be positive, found {}", duration));
    for (size_t i = 0; i < tracks.size(); ++i) {
        const TimelineTrack& t = tracks[i];
        std::string where = fmt::format("tracks[{}]", i);
        if (t.name.empty()) issues.push_back(at(where + ".name") + " is empty; tracks are bound by name");
        // Only earlier tracks are compared, so the first holder of a name is not reported.
        // FindTrack returns that first holder, and since bindings go by name, two tracks sharing
        // one would also share its target.
        for (size_t j = 0; j < i; ++j)
            if (!t.name.empty() && tracks[j].name == t.name)
                issues.push_back(at(where + ".name") + " \"" + t.name + "\" is used by an earlier track");
        auto checkRange = [&](const std::string& field, float start, float end) {
            if (start < 0)
                issues.push_back(at(field + ".start") +
                                 fmt::format(" must not be negative, found {}", start));
            // An empty range counts as an error: from 2 to 2 inside a longer timeline covers no
            // moment at all.
            if (!(end > start))
                issues.push_back(at(field + ".end") +
                                 fmt::format(" must be after start ({}), found {}", start, end));
        };
        // Only the list that belongs to the track's kind is checked; entries left in the other
        // lists are not reported.
        switch (t.kind) {
        case TrackKind::Activation:
            for (size_t c = 0; c < t.clips.size(); ++c)
                checkRange(fmt::format("{}.clips[{}]", where, c), t.clips[c].start, t.clips[c].end);
            break;
        case TrackKind::Transform:
            for (auto& problem : TransformCurve{t.keys}.Check())
                issues.push_back(at(where + "." + problem));
            break;
        case TrackKind::CameraRig:
            for (size_t c = 0; c < t.shots.size(); ++c) {
                std::string field = fmt::format("{}.shots[{}]", where, c);
                checkRange(field, t.shots[c].start, t.shots[c].end);
                if (t.shots[c].camera.empty())
                    issues.push_back(at(field + ".camera") + " names no camera binding");
            }
            break;
        case TrackKind::Signal:
            for (size_t s = 0; s < t.signals.size(); ++s) {
                std::string field = fmt::format("{}.signals[{}]", where, s);
                const TimelineSignal& sig = t.signals[s];
                if (sig.operation.empty()) issues.push_back(at(field + ".operation") + " names no operation");
                // Both ends are allowed. With a duration of 4, a signal at 4 still fires, because
                // the end of a pass asks for everything up to and including 4; one at 4.1 lies
                // beyond any time the player asks for.
                if (sig.time < 0 || sig.time > duration)
                    issues.push_back(at(field + ".time") +
                                     fmt::format(" {} is outside the timeline (0 to {}); it would never fire",
                                                 sig.time, duration));
            }
            break;
        }
    }
    return issues;
}

// ---- SignalReceiver ----

void SignalReceiver::Register(const std::string& operation, std::function<void()> handler) {
    // Registering a name again replaces its earlier handler.
    _operations[operation] = std::move(handler);
}

void SignalReceiver::Unregister(const std::string& operation) {
    _operations.erase(operation);
}

bool SignalReceiver::OnSignal(const std::string& operation) {
    auto it = _operations.find(operation);
    // A name registered with an empty function counts as unhandled, so the player logs it.
    if (it == _operations.end() || !it->second) return false;
    auto handler = it->second; // the handler may unregister itself
    handler();
    return true;
}

// ---- TimelinePlayer ----

float TimelinePlayer::Duration() const {
    // This reads the asset assigned now. After a change during playback it can differ from the one
    // being played until the next Update stops the pass.
    auto* t = timeline.Get();
    return t ? t->duration : 0.0f;
}

std::vector<TimelineOutput> TimelinePlayer::Outputs() const {
    auto* t = timeline.Get();
    return t ? t->Outputs() : std::vector<TimelineOutput>{};
}

void TimelinePlayer::SetBinding(const std::string& name, Object* target) {
    // This check only warns. Cameras share one set of binding names with tracks, so shots are
    // searched too. Without a timeline there is nothing to compare the name with, and it is stored
    // silently.
    if (auto* t = timeline.Get(); t && !t->FindTrack(name)) {
        bool isCamera = false;
        for (auto& track : t->tracks)
            for (auto& shot : track.shots)
                isCamera = isCamera || shot.camera == name;
        if (!isCamera)
            Log::Warning(
                "{}: TimelinePlayer: the timeline \"{}\" has no track or camera named \"{}\"; the binding "
                "is kept but nothing uses it",
                GetGameObject().Path(), t->Name(), name);
    }
    _overrides[name] = Ref<Object>(target);
}

Object* TimelinePlayer::GetBinding(const std::string& name) const {
    // An override wins even when it holds null, which is how code unbinds a name the designer
    // filled in. Falling through on null would bring the designer's target back.
    if (auto it = _overrides.find(name); it != _overrides.end()) return it->second.Get();
    for (auto& b : bindings)
        if (b.track == name) return b.target.Get();
    return nullptr;
}

GameObject* TimelinePlayer::BoundObject(const std::string& name) const {
    Object* o = GetBinding(name);
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    // A component stands for the object it sits on, so either form of binding serves a track that
    // needs a game object.
    if (auto* c = dynamic_cast<Component*>(o)) return &c->GetGameObject();
    return nullptr;
}

CameraBrain* TimelinePlayer::BoundBrain(const std::string& name) const {
    Object* o = GetBinding(name);
    // A brain bound directly is used as it is; otherwise one is looked for on the bound object.
    if (auto* brain = dynamic_cast<CameraBrain*>(o)) return brain;
    GameObject* go = BoundObject(name);
    return go ? go->GetComponent<CameraBrain>() : nullptr;
}

void TimelinePlayer::ReportOnce(const std::string& key, const std::string& message) {
    // Evaluate meets the same missing binding every frame, so each key is logged once. Play does
    // not clear the map, which keeps replays quiet too.
    if (_reported[key]) return;
    _reported[key] = true;
    Log::Error(message);
}

void TimelinePlayer::ResetPass() {
    // This sizes the flags as well as clearing them. SetTime and FireSignalsUpTo index them
    // without checks, so each track needs one flag per signal, and _tracks must already match the
    // asset.
    for (size_t i = 0; i < _tracks.size() && _playingAsset; ++i)
        _tracks[i].fired.assign(_playingAsset->tracks[i].signals.size(), false);
}

void TimelinePlayer::Play() {
    if (_playing) return;
    TimelineAsset* asset = timeline.Get();
    if (!asset) {
        Log::Error("{}: TimelinePlayer.timeline is not set; nothing to play", GetGameObject().Path());
        return;
    }
    // The pass keeps its own pointer, so that Update can notice when the timeline field changes
    // halfway.
    _playingAsset = asset;
    _tracks.assign(asset->tracks.size(), TrackState{});
    for (size_t i = 0; i < asset->tracks.size(); ++i) {
        const TimelineTrack& track = asset->tracks[i];
        TrackState& state = _tracks[i];
        // The pose has to be taken before the first evaluation moves anything, because keys are
        // offsets from it. If nothing is bound yet, hasRest stays false and Evaluate treats a
        // transform track as unbound for this whole pass.
        if (track.kind == TrackKind::Transform || track.kind == TrackKind::Activation) {
            if (GameObject* go = BoundObject(track.name)) {
                const Transform& t = go->GetTransform();
                state.hasRest = true;
                state.restPosition = t.LocalPosition();
                state.restRotation = t.LocalRotation();
                state.restScale = t.LocalScale();
                state.wasActive = go->ActiveSelf();
            }
        }
    }
    ResetPass();
    // Update adds the frame's time before it evaluates, so the first pose is the one for that
    // delta, and a signal at 0 fires in the same step.
    _time = 0.0f;
    _playing = true;
    ++_session;
    // The first evaluation waits for the next per-frame step: Play often runs while a level is being
    // brought to life, when switching objects on and off would cut into that walk.
}

void TimelinePlayer::Stop() {
    StopPlayback(true);
}

// applyPostPlayback concerns activation tracks only. Camera overrides are released either way, and
// transform tracks keep the last pose they were given.
void TimelinePlayer::StopPlayback(bool applyPostPlayback) {
    if (!_playing) return;
    // Cleared before any object is touched, so a nested Stop during the calls below returns at
    // once and Stopped is raised a single time.
    _playing = false;
    ++_session;
    if (_playingAsset) {
        for (size_t i = 0; i < _playingAsset->tracks.size() && i < _tracks.size(); ++i) {
            const TimelineTrack& track = _playingAsset->tracks[i];
            TrackState& state = _tracks[i];
            if (track.kind == TrackKind::CameraRig) {
                // drivenBrain is the brain that received the override. Looking up the binding
                // again could find a different one after a rebinding and leave the old brain
                // overridden.
                if (CameraBrain* brain = state.drivenBrain.Get()) brain->ClearOverride();
                state.drivenBrain = nullptr;
            }
            if (track.kind == TrackKind::Activation && applyPostPlayback) {
                GameObject* go = BoundObject(track.name);
                if (!go) continue;
                switch (track.postPlayback) {
                case PostPlayback::LeaveAsIs:
                    break;
                case PostPlayback::Active:
                    go->SetActive(true);
                    break;
                case PostPlayback::Inactive:
                    go->SetActive(false);
                    break;
                case PostPlayback::Revert:
                    go->SetActive(state.wasActive);
                    break;
                }
            }
        }
    }
    // Raised last, with playback already off, so a handler can call Play and start a new pass.
    _stopped.Invoke(*this);
}

void TimelinePlayer::SetTime(float time) {
    if (!_playing || !_playingAsset) {
        _time = time;
        return;
    }
    _time = Mathf::Clamp(time, 0.0f, _playingAsset->duration);
    for (size_t i = 0; i < _tracks.size(); ++i) {
        auto& signals = _playingAsset->tracks[i].signals;
        // Flags are rebuilt in both directions. With signals at 2 and 4, a jump to 3 marks the
        // first as fired without calling it and leaves the second due; a jump back to 1 makes both
        // due again.
        for (size_t s = 0; s < signals.size(); ++s)
            _tracks[i].fired[s] = signals[s].time <= _time;
    }
    Evaluate(_time);
}

void TimelinePlayer::Evaluate(float time) {
    const TimelineAsset* asset = _playingAsset;
    if (!asset) return;
    float duration = asset->duration;
    for (size_t i = 0; i < asset->tracks.size(); ++i) {
        const TimelineTrack& track = asset->tracks[i];
        TrackState& state = _tracks[i];
        switch (track.kind) {
        case TrackKind::Activation: {
            GameObject* go = BoundObject(track.name);
            if (!go) {
                ReportOnce("track:" + track.name,
                           fmt::format("{}: TimelinePlayer: the activation track \"{}\" of \"{}\" "
                                       "is not bound to an object",
                                       GetGameObject().Path(), track.name, asset->Name()));
                break;
            }
            // Being inside one clip is enough. A track without clips keeps its object switched off
            // for the whole pass.
            bool active = false;
            for (auto& c : track.clips)
                active = active || Covers(c.start, c.end, time, duration);
            if (go->ActiveSelf() != active) go->SetActive(active);
            break;
        }
        case TrackKind::Transform: {
            GameObject* go = BoundObject(track.name);
            if (!go || !state.hasRest) {
                ReportOnce("track:" + track.name,
                           fmt::format("{}: TimelinePlayer: the transform track \"{}\" of \"{}\" "
                                       "is not bound to an object",
                                       GetGameObject().Path(), track.name, asset->Name()));
                break;
            }
            if (track.keys.empty()) break;
            TransformKey k = TransformCurve{track.keys}.Sample(time);
            Transform& t = go->GetTransform();
            // Offsets are applied to the rest pose, not to the current one, so they do not pile up
            // from frame to frame. Scale is added rather than multiplied: with a rest scale of 1,
            // a key of 0 leaves the size alone and 0.5 gives 1.5.
            t.SetLocalPosition(state.restPosition + k.position);
            t.SetLocalRotation(state.restRotation * EulerToQuaternion(k.rotation));
            t.SetLocalScale(state.restScale + k.scale);
            break;
        }
        case TrackKind::CameraRig: {
            CameraBrain* brain = BoundBrain(track.name);
            if (!brain) {
                ReportOnce("track:" + track.name,
                           fmt::format("{}: TimelinePlayer: the camera track \"{}\" of \"{}\" is "
                                       "not bound to a CameraBrain",
                                       GetGameObject().Path(), track.name, asset->Name()));
                break;
            }
            // A rebinding moves the override from the old brain to the new one.
            if (CameraBrain* old = state.drivenBrain.Get(); old && old != brain) old->ClearOverride();
            state.drivenBrain = brain;
            VirtualCamera* live = nullptr;
            // The first shot that covers the time decides, even when its camera cannot be found.
            // In that case, as in a gap between shots, the override is cleared and the brain is
            // left to its own choice.
            for (auto& shot : track.shots) {
                if (!Covers(shot.start, shot.end, time, duration)) continue;
                GameObject* go = BoundObject(shot.camera);
                live = go ? go->GetComponent<VirtualCamera>() : nullptr;
                if (!live)
                    ReportOnce("camera:" + shot.camera,
                               fmt::format(
                                   "{}: TimelinePlayer: the camera \"{}\" of track \"{}\" is not bound to an "
                                   "object with a VirtualCamera",
                                   GetGameObject().Path(), shot.camera, track.name));
                break;
            }
            if (live)
                brain->SetOverride(live);
            else
                brain->ClearOverride();
            break;
        }
        case TrackKind::Signal:
            break; // fired by FireSignalsUpTo
        }
    }
}

void TimelinePlayer::FireSignalsUpTo(float time) {
    const TimelineAsset* asset = _playingAsset;
    if (!asset) return;
    // Everything due, in time order (then track order), so a long frame keeps the designer's sequence.
    std::vector<std::tuple<float, size_t, size_t>> due;
    for (size_t i = 0; i < asset->tracks.size(); ++i) {
        const TimelineTrack& track = asset->tracks[i];
        if (track.kind != TrackKind::Signal) continue;
        for (size_t s = 0; s < track.signals.size(); ++s)
            if (!_tracks[i].fired[s] && track.signals[s].time <= time)
                due.emplace_back(track.signals[s].time, i, s);
    }
    // The tuple's fields are the sort key: a signal at 0.2 on track 2 runs before one at 0.5 on
    // track 1, and equal times on one track keep their list order.
    std::stable_sort(due.begin(), due.end());
    std::uint64_t session = _session;
    for (auto& [t, i, s] : due) {
        // Marked before the call, because a handler may rebuild the flags through SetTime, and
        // marking afterwards would overwrite the result.
        _tracks[i].fired[s] = true;
        Fire(asset->tracks[i], asset->tracks[i].signals[s]);
        // A receiver may stop or restart the player; what was due belongs to the old pass.
        if (_session != session) return;
    }
}

void TimelinePlayer::Fire(const TimelineTrack& track, const TimelineSignal& signal) {
    if (signal.operation.empty()) return; // reported when the asset loaded
    Object* bound = GetBinding(track.name);
    if (!bound) {
        ReportOnce(
            "track:" + track.name,
            fmt::format(
                "{}: TimelinePlayer: the signal track \"{}\" is not bound; \"{}\" at {} s was not called",
                GetGameObject().Path(), track.name, signal.operation, signal.time));
        return;
    }
    bool handled = false;
    // A receiver bound directly gets the signal alone; other components on its object are not
    // asked.
    if (auto* receiver = dynamic_cast<ISignalReceiver*>(bound)) {
        handled = receiver->OnSignal(signal.operation);
    } else if (GameObject* go = BoundObject(track.name)) {
        // The call stands to the left of the ||, so every receiver on the object is called even
        // after one has handled the signal.
        for (ISignalReceiver* r : go->GetComponents<ISignalReceiver>())
            handled = r->OnSignal(signal.operation) || handled;
    }
    if (!handled) {
        GameObject* go = BoundObject(track.name);
        Log::Error(
            "{}: TimelinePlayer: no component on \"{}\" handles the signal \"{}\" (track \"{}\", {} s)",
            GetGameObject().Path(), go ? go->Path() : std::string("?"), signal.operation, track.name,
            signal.time);
    }
}

void TimelinePlayer::OnEnable() {
    // OnDisable ended the earlier pass, so enabling the component again starts from the beginning.
    if (playOnAwake) Play();
}

void TimelinePlayer::OnDisable() {
    // Objects are being switched off around us: leave their activation alone.
    StopPlayback(false);
}

void TimelinePlayer::Update() {
    if (!_playing) return;
    const TimelineAsset* asset = _playingAsset;
    // The track states fit only the asset they were made for, so a changed or cleared timeline
    // ends the pass.
    if (!asset || asset != timeline.Get()) {
        Stop();
        return;
    }
    // Runtime::Frame caps and scales the game delta but not the unscaled one. An unscaled timeline
    // therefore runs on while the time scale is 0, and takes a long frame in full.
    float dt = clock == TimelineClock::UnscaledGameTime ? Engine::Time::UnscaledDeltaTime()
                                                        : Engine::Time::DeltaTime();
    float duration = asset->duration;
    _time += dt;
    std::uint64_t session = _session;
    // This has to come before the loop below, where subtracting a duration of 0 would never bring
    // the time down. Loop stops here as well; only Hold goes on.
    if (!(duration > 0.0f)) {
        // A timeline without length (reported at load) plays its whole content at once.
        _time = 0.0f;
        Evaluate(0.0f);
        FireSignalsUpTo(0.0f);
        if (_session == session && wrapMode != WrapMode::Hold) Stop();
        return;
    }
    if (wrapMode == WrapMode::Loop) {
        // With a duration of 2 and the time at 4.5, the current pass is finished, one whole pass
        // is fired, and 0.5 remains. Objects are posed only for that remainder, while no signal is
        // lost.
        while (_time >= duration) {
            FireSignalsUpTo(duration);
            if (_session != session) return;
            _time -= duration;
            ResetPass();
        }
        Evaluate(_time);
        FireSignalsUpTo(_time);
        return;
    }
    if (_time >= duration) {
        // Clamping puts the last evaluation exactly on the end, where Covers still holds ranges
        // that reach it. Hold returns here every frame and applies the final pose again; its
        // signals are already marked.
        _time = duration;
        Evaluate(duration);
        FireSignalsUpTo(duration);
        // A signal at the end may have restarted the player, and stopping then would cut off the
        // new pass.
        if (_session == session && wrapMode == WrapMode::None) Stop();
        return;
    }
    // Objects are posed before signals fire, so a receiver finds the scene as it stands at this
    // time.
    Evaluate(_time);
    FireSignalsUpTo(_time);
}

std::vector<std::string> TimelinePlayer::Validate() const {
    std::vector<std::string> issues;
    auto at = [&](const std::string& field) { return Detail::FieldPath(*this, "TimelinePlayer", field); };
    const TimelineAsset* asset = timeline.Get();
    if (!asset) {
        issues.push_back(at("timeline") + " is not set");
        return issues;
    }
    for (size_t i = 0; i < bindings.size(); ++i)
        if (bindings[i].track.empty())
            issues.push_back(at(fmt::format("bindings[{}].track", i)) + " is empty");
    for (auto& track : asset->tracks) {
        if (track.name.empty()) continue;
        // A binding with the right name but no target does not count, and bindings set by code are
        // not considered here.
        bool bound = false;
        for (auto& b : bindings)
            bound = bound || (b.track == track.name && b.target);
        // Camera tracks are usually bound by code to the scene's main camera.
        if (!bound && track.kind != TrackKind::CameraRig)
            issues.push_back(at("bindings") + fmt::format(" has no object for the {} track \"{}\" of \"{}\"",
                                                          KindName(track.kind), track.name, asset->Name()));
    }
    return issues;
}

} // namespace Engine::Render
