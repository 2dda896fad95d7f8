/*
 * Plays keyframed offsets on top of the pose its object had in Awake. Play, SetTrigger and Awake
 * pick a state by name through SetCurrentState, which restarts the clock; Update then advances
 * that clock, and ApplyPose samples the state's keys and writes the local transform. The rest pose
 * must be stored before a pose is written, so an earlier Play only records the state. Validate's
 * findings are logged when the fields load and stop nothing from playing.
 */
#include "Engine/Render/Animator.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

#include <cmath>

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(Animator)

TransformKey TransformCurve::Sample(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front();
    if (time >= keys.back().time) return keys.back();
    size_t i = 1;
    // Ends with keys[i - 1].time < time <= keys[i].time. With keys at 1 and 3, time 1.5 gives u =
    // 0.25; where two keys share a time, the earlier one holds at that instant and the later one
    // takes over just after it.
    while (i < keys.size() && keys[i].time < time)
        ++i;
    const TransformKey& a = keys[i - 1];
    const TransformKey& b = keys[i];
    float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1.0f;
    TransformKey k;
    k.time = time;
    k.position = glm::mix(a.position, b.position, u);
    // Euler angles are blended per component, so keys at 0 and 360 degrees make a full turn, where
    // a quaternion blend would stand still.
    k.rotation = glm::mix(a.rotation, b.rotation, u);
    k.scale = glm::mix(a.scale, b.scale, u);
    return k;
}

std::vector<std::string> TransformCurve::Check() const {
    std::vector<std::string> issues;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time < 0)
            issues.push_back(fmt::format("keys[{}].time must not be negative, found {}", i, keys[i].time));
        else if (i > 0 && keys[i].time < keys[i - 1].time)
            issues.push_back(fmt::format("keys[{}].time {} comes before the previous key's {}", i,
                                         keys[i].time, keys[i - 1].time));
    }
    return issues;
}

const AnimatorState* Animator::FindState(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::SetCurrentState(const std::string& name) {
    // The clock restarts even when the state stays the same, but listeners hear only of a real
    // change, once _currentState holds the new name.
    _stateTime = 0.0f;
    if (_currentState == name) return;
    _currentState = name;
    _stateChanged.Invoke(_currentState);
}

void Animator::Awake() {
    // The rest pose is taken once: turning the animator off and on again continues from where it stood.
    Transform& t = GetTransform();
    _restPosition = t.LocalPosition();
    _restRotation = t.LocalRotation();
    _restScale = t.LocalScale();
    _hasRest = true;
    // A state chosen by a Play before waking is kept.
    if (_currentState.empty() && !states.empty()) {
        const AnimatorState* start = defaultState.empty() ? &states.front() : FindState(defaultState);
        if (start) SetCurrentState(start->name);
    }
}

void Animator::Play(const std::string& stateName) {
    if (!FindState(stateName)) {
        Log::Error("{}: Animator has no state named \"{}\"", GetGameObject().Path(), stateName);
        return;
    }
    SetCurrentState(stateName);
    if (_hasRest) ApplyPose();
}

void Animator::SetTrigger(const std::string& trigger) {
    for (auto& t : transitions) {
        if (t.trigger != trigger || !(t.from.empty() || t.from == _currentState)) continue;
        // List order decides between matches. Stopping after one matters: Play changes
        // _currentState, so going on could follow a second transition out of the new state.
        Play(t.to);
        return;
    }
}

void Animator::ApplyPose() {
    const AnimatorState* state = FindState(_currentState);
    if (!state || state->keys.empty()) return;
    TransformCurve curve{state->keys};
    float length = curve.Length();
    float t = _stateTime;
    if (length > 0 && state->loop) t = std::fmod(t, length);
    // fmod keeps the sign, so a looping state run backwards is folded into range: length 2 and
    // time -0.5 sample at 1.5.
    if (t < 0) t += length;
    TransformKey k = curve.Sample(t);
    Transform& tr = GetTransform();
    tr.SetLocalPosition(_restPosition + k.position);
    tr.SetLocalRotation(_restRotation * EulerToQuaternion(k.rotation));
    tr.SetLocalScale(_restScale + k.scale);
}

void Animator::Update() {
    const AnimatorState* state = FindState(_currentState);
    if (!state) return;
    _stateTime += Time::DeltaTime() * speed * state->speed;
    // Keep the clock small in long loops so float precision holds.
    float length = state->keys.empty() ? 0.0f : state->keys.back().time;
    // ApplyPose takes the same remainder, so folding does not move the pose; a 2 second loop folds
    // once past 2000 seconds.
    if (state->loop && length > 0 && _stateTime > length * 1000.0f)
        _stateTime = std::fmod(_stateTime, length);
    ApplyPose();
}

void Animator::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> Animator::Validate() const {
    std::vector<std::string> issues;
    auto at = [&](const std::string& field) { return Detail::FieldPath(*this, "Animator", field); };
    for (size_t i = 0; i < states.size(); ++i) {
        const auto& s = states[i];
        std::string where = fmt::format("states[{}]", i);
        if (s.name.empty()) issues.push_back(at(where + ".name") + " is empty");
        // FindState returns the first match, so a later state with the same name could never play.
        for (size_t j = 0; j < i; ++j)
            if (!s.name.empty() && states[j].name == s.name)
                issues.push_back(at(where + ".name") + " \"" + s.name + "\" is used by an earlier state");
        for (auto& problem : TransformCurve{s.keys}.Check())
            issues.push_back(at(where + "." + problem));
    }
    if (!defaultState.empty() && !FindState(defaultState))
        issues.push_back(at("defaultState") + " names no state: \"" + defaultState + "\"");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const auto& t = transitions[i];
        std::string where = fmt::format("transitions[{}]", i);
        if (!FindState(t.to)) issues.push_back(at(where + ".to") + " names no state: \"" + t.to + "\"");
        if (!t.from.empty() && !FindState(t.from))
            issues.push_back(at(where + ".from") + " names no state: \"" + t.from + "\"");
        if (t.trigger.empty()) issues.push_back(at(where + ".trigger") + " is empty");
    }
    return issues;
}

} // namespace Engine::Render
