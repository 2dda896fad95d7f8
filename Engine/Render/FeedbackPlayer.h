#pragma once
#include "Engine/Audio/AudioClip.h"
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine::Render {

class CameraBrain;
class MeshRenderer;

enum class FeedbackKind { CameraShake, ScalePunch, PositionPunch, Sound, Particles, SetActive, Flash };

// One designer-made effect of a feedback set. Which fields matter depends on the kind:
//  CameraShake: amplitude (units per axis), frequency, duration; target empty: the main camera.
//  ScalePunch / PositionPunch: amplitude, vibrato (oscillations), duration.
//  Sound: clip, played once on the target's AudioSource; or sound, a name handed to the sound sink.
//  Particles: plays the ParticleEffect on the target or below.
//  SetActive: active.                      Flash: color, shown at once and faded back over duration.
// An empty target means the feedback set's own object (the main camera for shakes).
struct FeedbackItem {
    std::string label;
    FeedbackKind kind = FeedbackKind::ScalePunch;
    bool enabled = true;
    float delay = 0.0f;
    float duration = 0.2f;
    Ref<GameObject> target;
    Vector3 amplitude{0.1f, 0.1f, 0.1f};
    float frequency = 25.0f;
    int vibrato = 10;
    Ref<Audio::AudioClip> clip;
    std::string sound;
    float volume = 1.0f;
    bool active = true;
    Color color = Color::White();

    static void DeclareFields(FieldList<FeedbackItem>& f) {
        f("label", &FeedbackItem::label)("kind", &FeedbackItem::kind)("enabled", &FeedbackItem::enabled)(
            "delay", &FeedbackItem::delay)("duration", &FeedbackItem::duration)(
            "target", &FeedbackItem::target)("amplitude", &FeedbackItem::amplitude)(
            "frequency", &FeedbackItem::frequency)("vibrato", &FeedbackItem::vibrato)("sound",
                                                                                      &FeedbackItem::sound)(
            "volume", &FeedbackItem::volume)("active", &FeedbackItem::active)("color", &FeedbackItem::color);
    }
};

// A designer-made feedback set: an ordered list of effects played together on demand, each after its
// own delay. Timed effects run on scaled time and put their target back exactly when they end, when
// the set is played again, and when the set is switched off.
class FeedbackPlayer : public Component {
    ENGINE_OBJECT(FeedbackPlayer)
public:
    std::vector<FeedbackItem> items;
    static void DeclareFields(FieldList<FeedbackPlayer>& f) { f("items", &FeedbackPlayer::items); }

    // Where named sound items go: the sound layer installs a sink (sound name, volume, the playing object).
    using SoundSink = std::function<void(const std::string& sound, float volume, GameObject& source)>;
    static void SetSoundSink(SoundSink sink);

    // Starts the set from the beginning (a running play is ended first, targets restored).
    void Play();
    // Ends every running effect at once, restoring the targets.
    void Stop();
    bool IsPlaying() const { return _playing; }
    Event<>& Completed() { return _completed; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;

private:
    void Prepare();
    struct Running {
        size_t item;
        float elapsed = 0.0f;
        Ref<GameObject> target;
        Ref<CameraBrain> brain;
        Ref<Component> colorHolder;
        Vector3 restPosition{0.0f};
        Vector3 restScale{1.0f};
        Color restColor;
    };
    void StartItem(size_t index);
    // Applies the effect at its current time; false once it has ended (and restored its target).
    bool Step(Running& r);
    void Restore(Running& r);
    GameObject* TargetOf(const FeedbackItem& item) const;

    bool _playing = false;
    float _elapsed = 0.0f;
    std::vector<bool> _started;
    std::vector<Running> _running;
    Event<> _completed;
};

} // namespace Engine::Render

ENGINE_ENUM_NAMES(Engine::Render::FeedbackKind, "CameraShake", "ScalePunch", "PositionPunch", "Sound",
                  "Particles", "SetActive", "Flash")
