#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <string>
#include <vector>

namespace Engine::Render {

// One pose of a transform animation: offsets from the pose the object had when the animator woke.
struct TransformKey {
    float time = 0.0f;
    Vector3 position{0.0f}; // added to the rest position
    Vector3 rotation{0.0f}; // Euler degrees applied after the rest rotation
    Vector3 scale{0.0f};    // added to the rest scale
    static void DeclareFields(FieldList<TransformKey>& f) {
        f("time", &TransformKey::time)("position", &TransformKey::position)(
            "rotation", &TransformKey::rotation)("scale", &TransformKey::scale);
    }
};

// Keys in time order, sampled linearly. Shared by the animator's states and the timeline's tracks.
struct TransformCurve {
    std::vector<TransformKey> keys;
    float Length() const { return keys.empty() ? 0.0f : keys.back().time; }
    // The interpolated offsets at a time (held before the first key and after the last).
    TransformKey Sample(float time) const;
    // Problems with the keys ("keys[2].time goes back in time"); empty when sound.
    std::vector<std::string> Check() const;
};

struct AnimatorState {
    std::string name;
    std::vector<TransformKey> keys;
    bool loop = true;
    float speed = 1.0f;
    static void DeclareFields(FieldList<AnimatorState>& f) {
        f("name", &AnimatorState::name)("keys", &AnimatorState::keys)("loop", &AnimatorState::loop)(
            "speed", &AnimatorState::speed);
    }
};

// A trigger moves the machine from one state (empty: from any state) to another.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;
    static void DeclareFields(FieldList<AnimatorTransition>& f) {
        f("from", &AnimatorTransition::from)("to", &AnimatorTransition::to)("trigger",
                                                                            &AnimatorTransition::trigger);
    }
};

// A small animation state machine: each state plays a keyframed transform animation (offsets from the
// rest pose), looping or holding its last key. It plays on scaled time while enabled; disabled, the
// object keeps the pose it had.
class Animator : public Component {
    ENGINE_OBJECT(Animator)
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState; // empty: the first state
    float speed = 1.0f;

    static void DeclareFields(FieldList<Animator>& f) {
        f("states", &Animator::states)("transitions", &Animator::transitions)(
            "defaultState", &Animator::defaultState)("speed", &Animator::speed);
    }

    const std::string& CurrentState() const { return _currentState; }
    float StateTime() const { return _stateTime; }
    // Starts a state from its beginning; an unknown name is an error naming the object and the state.
    void Play(const std::string& stateName);
    // Follows the first transition from the current state (or from any state) with this trigger.
    void SetTrigger(const std::string& trigger);
    Event<const std::string&>& StateChanged() { return _stateChanged; }

    void Awake() override;
    void Update() override;
    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;

private:
    const AnimatorState* FindState(const std::string& name) const;
    void ApplyPose();
    void SetCurrentState(const std::string& name);

    std::string _currentState;
    float _stateTime = 0.0f;
    bool _hasRest = false;
    Vector3 _restPosition{0.0f};
    Quaternion _restRotation{1, 0, 0, 0};
    Vector3 _restScale{1.0f};
    Event<const std::string&> _stateChanged;
};

} // namespace Engine::Render
