#pragma once
#include "Engine/Content/Asset.h"
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Render/Animator.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine::Render {

class CameraBrain;

enum class TrackKind { Activation, Transform, CameraRig, Signal };
// What an activation track leaves behind when playback ends.
enum class PostPlayback { LeaveAsIs, Active, Inactive, Revert };
enum class WrapMode { None, Hold, Loop };
enum class TimelineClock { GameTime, UnscaledGameTime };

struct TimeRange {
    float start = 0.0f;
    float end = 1.0f;
    static void DeclareFields(FieldList<TimeRange>& f) {
        f("start", &TimeRange::start)("end", &TimeRange::end);
    }
};

// A stretch of time during which the named virtual camera is live. `camera` is a binding name of the
// player (the camera objects live in the scene, the asset cannot point at them).
struct CameraShot {
    float start = 0.0f;
    float end = 1.0f;
    std::string camera;
    static void DeclareFields(FieldList<CameraShot>& f) {
        f("start", &CameraShot::start)("end", &CameraShot::end)("camera", &CameraShot::camera);
    }
};

// At `time`, calls the operation of that name on the components of the track's bound object.
struct TimelineSignal {
    float time = 0.0f;
    std::string operation;
    static void DeclareFields(FieldList<TimelineSignal>& f) {
        f("time", &TimelineSignal::time)("operation", &TimelineSignal::operation);
    }
};

// One track; which list matters depends on the kind. The track's name is the name it is bound under.
struct TimelineTrack {
    std::string name;
    TrackKind kind = TrackKind::Activation;
    std::vector<TimeRange> clips; // Activation: the object is active inside these ranges
    PostPlayback postPlayback = PostPlayback::LeaveAsIs;
    std::vector<TransformKey> keys;      // Transform: offsets from the pose the object had at Play
    std::vector<CameraShot> shots;       // CameraRig
    std::vector<TimelineSignal> signals; // Signal
    static void DeclareFields(FieldList<TimelineTrack>& f) {
        f("name", &TimelineTrack::name)("kind", &TimelineTrack::kind)("clips", &TimelineTrack::clips)(
            "postPlayback", &TimelineTrack::postPlayback)("keys", &TimelineTrack::keys)(
            "shots", &TimelineTrack::shots)("signals", &TimelineTrack::signals);
    }
};

// One thing a timeline drives, to be bound to a scene object by the player.
struct TimelineOutput {
    std::string trackName;
    TrackKind kind;
};

// A designer-made sequence: a duration and tracks that a TimelinePlayer plays against scene objects.
class TimelineAsset : public Asset {
    ENGINE_OBJECT(TimelineAsset)
public:
    float duration = 1.0f;
    std::vector<TimelineTrack> tracks;

    static void DeclareFields(FieldList<TimelineAsset>& f) {
        f("duration", &TimelineAsset::duration)("tracks", &TimelineAsset::tracks);
    }

    float Duration() const { return duration; }
    std::vector<TimelineOutput> Outputs() const;
    const TimelineTrack* FindTrack(std::string_view name) const;

    void OnLoaded() override;
    std::vector<std::string> Validate() const override;
};

// Implemented by components that timeline signals may call: return true when the operation is one of
// theirs.
class ISignalReceiver {
public:
    virtual ~ISignalReceiver() = default;
    virtual bool OnSignal(const std::string& operation) = 0;
};

// A receiver whose operations are registered by code: receiver->Register("OnSceneCutDone", [this]{...}).
class SignalReceiver : public Component, public ISignalReceiver {
    ENGINE_OBJECT(SignalReceiver)
public:
    void Register(const std::string& operation, std::function<void()> handler);
    void Unregister(const std::string& operation);
    bool OnSignal(const std::string& operation) override;

private:
    std::map<std::string, std::function<void()>, std::less<>> _operations;
};

// The designer's binding of a track (or a camera name of a camera track) to a scene object.
struct TimelineBinding {
    std::string track;
    Ref<GameObject> target;
    static void DeclareFields(FieldList<TimelineBinding>& f) {
        f("track", &TimelineBinding::track)("target", &TimelineBinding::target);
    }
};

// Plays a TimelineAsset against the objects bound to its tracks. Plays by itself when enabled (unless
// playOnAwake is off). Every signal fires exactly once per pass, also when one long frame jumps past
// several; a signal at the very end fires before Stopped.
class TimelinePlayer : public Component {
    ENGINE_OBJECT(TimelinePlayer)
public:
    Ref<TimelineAsset> timeline;
    bool playOnAwake = true;
    WrapMode wrapMode = WrapMode::None;
    TimelineClock clock = TimelineClock::GameTime;
    std::vector<TimelineBinding> bindings;

    static void DeclareFields(FieldList<TimelinePlayer>& f) {
        f("timeline", &TimelinePlayer::timeline)("playOnAwake", &TimelinePlayer::playOnAwake)(
            "wrapMode", &TimelinePlayer::wrapMode)("clock", &TimelinePlayer::clock)(
            "bindings", &TimelinePlayer::bindings);
    }

    TimelineAsset* Timeline() const { return timeline.Get(); }
    // Starts from the beginning; does nothing while already playing.
    void Play();
    // Ends playback (post-playback states apply, the camera override is released) and raises Stopped.
    void Stop();
    bool IsPlaying() const { return _playing; }
    float Time() const { return _time; }
    float Duration() const;
    // Jumps to a time without firing the signals passed over (scrubbing).
    void SetTime(float time);

    // The timeline's outputs, for code that rebinds them (for instance every camera track to the main
    // camera's brain).
    std::vector<TimelineOutput> Outputs() const;
    // Binds a track or camera name to a game object or a component (null unbinds). Overrides the
    // designer's binding of the same name.
    void SetBinding(const std::string& name, Object* target);
    Object* GetBinding(const std::string& name) const;

    // Raised when playback ends, by reaching the end or by Stop().
    Event<TimelinePlayer&>& Stopped() { return _stopped; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    std::vector<std::string> Validate() const override;

private:
    void StopPlayback(bool applyPostPlayback);
    void Evaluate(float time);
    void FireSignalsUpTo(float time);
    void Fire(const TimelineTrack& track, const TimelineSignal& signal);
    void ResetPass();
    GameObject* BoundObject(const std::string& name) const;
    CameraBrain* BoundBrain(const std::string& name) const;
    void ReportOnce(const std::string& key, const std::string& message);

    struct TrackState {
        bool hasRest = false;
        Vector3 restPosition{0.0f};
        Quaternion restRotation{1, 0, 0, 0};
        Vector3 restScale{1.0f};
        bool wasActive = true;
        std::vector<bool> fired;
        Ref<CameraBrain> drivenBrain;
    };
    std::vector<TrackState> _tracks;
    const TimelineAsset* _playingAsset = nullptr;
    float _time = 0.0f;
    bool _playing = false;
    std::uint64_t _session = 0;
    std::map<std::string, Ref<Object>, std::less<>> _overrides;
    std::map<std::string, bool, std::less<>> _reported;
    Event<TimelinePlayer&> _stopped;
};

} // namespace Engine::Render

ENGINE_ENUM_NAMES(Engine::Render::TrackKind, "Activation", "Transform", "CameraRig", "Signal")
ENGINE_ENUM_NAMES(Engine::Render::PostPlayback, "LeaveAsIs", "Active", "Inactive", "Revert")
ENGINE_ENUM_NAMES(Engine::Render::WrapMode, "None", "Hold", "Loop")
ENGINE_ENUM_NAMES(Engine::Render::TimelineClock, "GameTime", "UnscaledGameTime")
