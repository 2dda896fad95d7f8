/*
 * Plays a list of effects against other objects and puts back what the timed ones changed. Play
 * marks the items as not started and starts those without a delay; Update starts the rest as the
 * clock passes them. One-shot kinds finish inside StartItem, while timed kinds record the target's
 * rest values in a Running entry that Step applies and Restore undoes. Starting an item can switch
 * this very object off, which ends the play through OnDisable and Stop, so the callers look at
 * _playing after a start.
 */
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Audio/AudioSource.h"
#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CameraRig.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/TextAndSprites.h"

#include <algorithm>
#include <cmath>

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(FeedbackPlayer)

namespace {
// Held in a function so it is built on first use, which lets a sink be installed during static
// initialisation.
FeedbackPlayer::SoundSink& Sink() {
    static FeedbackPlayer::SoundSink sink;
    return sink;
}
bool g_warnedNoSink = false;

bool IsTimed(FeedbackKind k) {
    return k == FeedbackKind::CameraShake || k == FeedbackKind::ScalePunch ||
           k == FeedbackKind::PositionPunch || k == FeedbackKind::Flash;
}

// A punch: out towards the amplitude first, then `vibrato` decaying swings, back to zero at u = 1.
float Punch(float u, int vibrato) {
    // With vibrato 1, u = 0.25 gives 0.75 and u = 0.75 gives -0.25.
    return (1.0f - u) * std::sin(2.0f * Mathf::PI * static_cast<float>(std::max(1, vibrato)) * u);
}

Color ReadColor(Component* holder) {
    if (auto* s = dynamic_cast<SpriteRenderer*>(holder)) return s->color;
    if (auto* t = dynamic_cast<WorldText*>(holder)) return t->color;
    if (auto* m = dynamic_cast<MeshRenderer*>(holder)) return m->Material()->GetColor();
    return Color::White();
}

void WriteColor(Component* holder, const Color& c) {
    if (auto* s = dynamic_cast<SpriteRenderer*>(holder))
        s->color = c;
    else if (auto* t = dynamic_cast<WorldText*>(holder))
        t->color = c;
    else if (auto* m = dynamic_cast<MeshRenderer*>(holder))
        m->Material()->SetColor(c);
}
} // namespace

void FeedbackPlayer::SetSoundSink(SoundSink sink) {
    Sink() = std::move(sink);
    g_warnedNoSink = false;
}

GameObject* FeedbackPlayer::TargetOf(const FeedbackItem& item) const {
    if (item.target) return item.target.Get();
    // A target that was set but has since been destroyed must not fall back to this object, or the
    // effect would play on the wrong one.
    if (item.target.IsDangling()) return nullptr;
    if (item.kind == FeedbackKind::CameraShake) {
        Camera* main = Camera::Main();
        return main ? &main->GetGameObject() : nullptr;
    }
    return &GetGameObject();
}

// Everything a play needs is set up with the level, so a hit or a boost in the middle of a chase neither
// allocates nor reads a sound file.
// Both on creation and on the first frame: sets filled in by code get their items after creation.
void FeedbackPlayer::Awake() { Prepare(); }
void FeedbackPlayer::Start() { Prepare(); }

void FeedbackPlayer::Prepare() {
    // reserve keeps what the vectors hold, so the second call does no harm even when a play is
    // already running.
    _started.reserve(items.size());
    _running.reserve(2 * items.size());
    for (const FeedbackItem& item : items)
        if (item.kind == FeedbackKind::Sound)
            if (Audio::AudioClip* clip = item.clip.Get()) clip->Data();
}

void FeedbackPlayer::Play() {
    // Restores the targets first, so StartItem reads true rest values and not those of a
    // half-played punch.
    Stop();
    _playing = true;
    _elapsed = 0.0f;
    _started.assign(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i)
        if (!_started[i] && items[i].delay <= 0.0f) {
            _started[i] = true;
            StartItem(i);
            if (!_playing) return; // an item switched this set off
        }
    // A set of instant items, or an empty one, completes here without waiting for Update.
    if (_running.empty() && std::all_of(_started.begin(), _started.end(), [](bool b) { return b; })) {
        _playing = false;
        _completed.Invoke();
    }
}

// Does not raise Completed; that is kept for plays that run to their end.
void FeedbackPlayer::Stop() {
    for (auto& r : _running)
        Restore(r);
    _running.clear();
    _playing = false;
}

void FeedbackPlayer::StartItem(size_t index) {
    const FeedbackItem& item = items[index];
    if (!item.enabled) return;
    auto where = [&] {
        return fmt::format("{}: FeedbackPlayer.items[{}]{}", GetGameObject().Path(), index,
                           item.label.empty() ? "" : " (" + item.label + ")");
    };
    GameObject* target = TargetOf(item);
    // Only a sound can do without a target: it then plays from this set's own object.
    if (item.kind != FeedbackKind::Sound && !target) {
        Log::Error("{}: the target is missing (destroyed, or no main camera for a shake); skipped", where());
        return;
    }
    switch (item.kind) {
    case FeedbackKind::Sound:
        // A clip wins over a sound name when both are set.
        if (Audio::AudioClip* clip = item.clip.Get()) {
            GameObject& from = target ? *target : GetGameObject();
            auto* source = from.GetComponent<Audio::AudioSource>();
            if (!source)
                Log::Error("{}: \"{}\" has no AudioSource to play \"{}\" on", where(), from.Path(),
                           clip->Name());
            else
                source->PlayOneShot(clip, item.volume);
        } else if (item.sound.empty()) {
            Log::Error("{}: names no clip and no sound; skipped", where());
        } else if (Sink()) {
            Sink()(item.sound, item.volume, target ? *target : GetGameObject());
        } else if (!g_warnedNoSink) {
            // Said once for all players until another sink is installed, so a game without sound
            // does not flood the log.
            g_warnedNoSink = true;
            Log::Warning("{}: no sound output is installed; \"{}\" and later sounds stay silent", where(),
                         item.sound);
        }
        return;
    case FeedbackKind::Particles: {
        auto* effect = target->GetComponentInChildren<ParticleEffect>(true);
        if (!effect)
            Log::Error("{}: \"{}\" has no ParticleEffect on it or below it", where(), target->Path());
        else
            effect->Play();
        return;
    }
    case FeedbackKind::SetActive:
        target->SetActive(item.active);
        return;
    default:
        break;
    }
    if (!(item.duration > 0.0f)) return; // reported as a content error; nothing to animate
    Running r;
    r.item = index;
    r.target = target;
    const Transform& t = target->GetTransform();
    r.restPosition = t.LocalPosition();
    r.restScale = t.LocalScale();
    // A camera with a brain is shaken through it, because the brain rewrites the camera's position
    // in its late step and would wipe out an offset written to the transform.
    if (item.kind == FeedbackKind::CameraShake) r.brain = target->GetComponent<CameraBrain>();
    if (item.kind == FeedbackKind::Flash) {
        Component* holder = target->GetComponent<SpriteRenderer>();
        if (!holder) holder = target->GetComponent<WorldText>();
        if (!holder) holder = target->GetComponent<MeshRenderer>();
        if (!holder) {
            Log::Error("{}: \"{}\" has no SpriteRenderer, WorldText or MeshRenderer to flash", where(),
                       target->Path());
            return;
        }
        r.colorHolder = holder;
        r.restColor = ReadColor(holder);
    }
    // The same target driven twice by one set: the earlier effect hands over its rest values.
    for (auto& other : _running)
        if (other.target == r.target && other.item < items.size() && items[other.item].kind == item.kind) {
            // The target is already displaced by the earlier effect, so what was read above is not
            // its rest state. If a punch has the scale at 1.2 and rest is 1, the new punch takes
            // over 1.
            r.restPosition = other.restPosition;
            r.restScale = other.restScale;
            r.restColor = other.restColor;
            Restore(other);
            // Its closing Restore cannot disturb the new effect: the earlier entry sits before it
            // in the list, so the new one writes last.
            other.elapsed = items[other.item].duration; // ends on its next step
        }
    _running.push_back(r);
    // Shows the effect at time 0 in this same call, so a flash appears without waiting for the
    // next Update.
    Step(_running.back());
}

bool FeedbackPlayer::Step(Running& r) {
    if (r.item >= items.size()) return false; // the list was replaced while playing
    const FeedbackItem& item = items[r.item];
    GameObject* target = r.target.Get();
    if (!target) return false;
    // Tested before the effect is applied, so the last write to a finished target is its exact
    // rest value, however long the frame was.
    if (r.elapsed >= item.duration) {
        Restore(r);
        return false;
    }
    float u = Mathf::Clamp01(r.elapsed / item.duration);
    Transform& t = target->GetTransform();
    switch (item.kind) {
    case FeedbackKind::CameraShake: {
        // The axes swing at different rates and phases, so the path does not simply run back and
        // forth along a line. With frequency 25 and duration 0.2, x makes five swings while the
        // strength falls evenly to zero.
        float w = 2.0f * Mathf::PI * item.frequency * r.elapsed;
        Vector3 offset = item.amplitude *
                         Vector3(std::sin(w), std::sin(w * 1.37f + 1.1f), std::sin(w * 0.71f + 2.3f)) *
                         (1.0f - u);
        // The brain uses an offset for one step only, so it is added again on each Update.
        if (CameraBrain* brain = r.brain.Get())
            brain->AddPositionOffset(offset);
        else
            t.SetLocalPosition(r.restPosition + offset);
        break;
    }
    case FeedbackKind::ScalePunch:
        t.SetLocalScale(r.restScale + item.amplitude * Punch(u, item.vibrato));
        break;
    case FeedbackKind::PositionPunch:
        t.SetLocalPosition(r.restPosition + item.amplitude * Punch(u, item.vibrato));
        break;
    case FeedbackKind::Flash:
        if (Component* holder = r.colorHolder.Get())
            WriteColor(holder, Color::Lerp(item.color, r.restColor, u));
        break;
    default:
        break;
    }
    return true;
}

void FeedbackPlayer::Restore(Running& r) {
    GameObject* target = r.target.Get();
    if (!target || r.item >= items.size()) return;
    const FeedbackItem& item = items[r.item];
    Transform& t = target->GetTransform();
    switch (item.kind) {
    case FeedbackKind::CameraShake:
        // With a brain the offset was not written to the transform, so there is nothing to put
        // back.
        if (!r.brain) t.SetLocalPosition(r.restPosition);
        break;
    case FeedbackKind::ScalePunch:
        t.SetLocalScale(r.restScale);
        break;
    case FeedbackKind::PositionPunch:
        t.SetLocalPosition(r.restPosition);
        break;
    case FeedbackKind::Flash:
        if (Component* holder = r.colorHolder.Get()) WriteColor(holder, r.restColor);
        break;
    default:
        break;
    }
}

void FeedbackPlayer::Update() {
    if (!_playing) return;
    float dt = Engine::Time::DeltaTime();
    _elapsed += dt;
    // Items added by such a change count as started, so they wait for the next Play; shrinking
    // just drops the surplus marks.
    if (_started.size() != items.size()) _started.resize(items.size(), true); // replaced while playing
    // Items that fall due in one long frame start in list order, not in order of delay.
    for (size_t i = 0; i < items.size() && _playing; ++i)
        if (!_started[i] && items[i].delay <= _elapsed) {
            _started[i] = true;
            StartItem(i);
        }
    if (!_playing) return;
    for (auto& r : _running)
        r.elapsed += dt;
    std::erase_if(_running, [this](Running& r) { return !Step(r); });
    bool allStarted = std::all_of(_started.begin(), _started.end(), [](bool b) { return b; });
    if (allStarted && _running.empty()) {
        // Cleared before the event, so a listener may call Play again and the new play is not
        // marked as ended.
        _playing = false;
        _completed.Invoke();
    }
}

void FeedbackPlayer::OnDisable() {
    Stop();
}

void FeedbackPlayer::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> FeedbackPlayer::Validate() const {
    std::vector<std::string> issues;
    for (size_t i = 0; i < items.size(); ++i) {
        const FeedbackItem& item = items[i];
        auto at = [&](const char* field) {
            return Detail::FieldPath(*this, "FeedbackPlayer", fmt::format("items[{}].{}", i, field));
        };
        if (item.delay < 0.0f)
            issues.push_back(at("delay") + fmt::format(" must not be negative, found {}", item.delay));
        // Written as a negation so that a NaN is reported too.
        if (IsTimed(item.kind) && !(item.duration > 0.0f))
            issues.push_back(at("duration") + fmt::format(" must be positive, found {}", item.duration));
        if (item.kind == FeedbackKind::Sound && !item.clip && item.sound.empty())
            issues.push_back(at("sound") + " names no sound and no clip is set");
        if (item.kind == FeedbackKind::CameraShake && !(item.frequency > 0.0f))
            issues.push_back(at("frequency") + fmt::format(" must be positive, found {}", item.frequency));
        if ((item.kind == FeedbackKind::ScalePunch || item.kind == FeedbackKind::PositionPunch) &&
            item.vibrato < 1)
            issues.push_back(at("vibrato") + fmt::format(" must be at least 1, found {}", item.vibrato));
    }
    return issues;
}

} // namespace Engine::Render
