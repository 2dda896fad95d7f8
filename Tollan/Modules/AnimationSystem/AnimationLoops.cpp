/*
 * Moves, turns or scales an object along a sine for as long as the component is enabled. Each
 * Update adds the frame time to _timer and offsets the stored start value by magnitude times
 * sin(_timer * speed). Working from the start value and not from the last frame keeps rounding
 * errors from building up. Move takes its start value in OnEnable, rotate and scale take theirs in
 * Awake.
 */
#include "Tollan/Modules/AnimationSystem/AnimationLoops.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Time.h"

#include <algorithm>
#include <cmath>

namespace Tollan::Modules::AnimationSystem {

ENGINE_REGISTER_COMPONENT(MoveAnimationLoop)
ENGINE_REGISTER_COMPONENT(RotateAnimationLoop)
ENGINE_REGISTER_COMPONENT(ScaleAnimationLoop)

namespace {
void CheckRange(const char* name, float value, float lo, float hi, std::vector<std::string>& errors) {
    // Negated so that NaN, which fails both comparisons, is reported too.
    if (!(value >= lo && value <= hi))
        errors.push_back(std::string(name) + " must be within " + std::to_string(lo) + " and " +
                         std::to_string(hi));
}
} // namespace

// Move ----------------------------------------------------------------------------------------------

void MoveAnimationLoop::OnEnable() {
    if (Engine::GameObject* go = anchoredTarget.Get(); go && go->GetRectTransform()) {
        Engine::Vector2 p = go->GetRectTransform()->AnchoredPosition();
        _startPos = {p.x, p.y, 0.0f};
    } else {
        _startPos = GetTransform().LocalPosition();
    }
    // At timer zero the sine is zero, so the swing starts from the centre.
    if (resetOnEnable) _timer = 0.0f;
}

void MoveAnimationLoop::Update() {
    _timer += Engine::Time::DeltaTime();
    // At speed 5 a full swing takes 2 * pi / 5, about 1.26 seconds.
    const float s = std::sin(_timer * speed);
    if (Engine::GameObject* go = anchoredTarget.Get(); go && go->GetRectTransform()) {
        // Anchored positions are 2D, so magnitudeZ has no effect here, and the component's own
        // transform is not written.
        go->GetRectTransform()->SetAnchoredPosition(
            {_startPos.x + magnitudeX * s, _startPos.y + magnitudeY * s});
        return;
    }
    GetTransform().SetLocalPosition(_startPos + Engine::Vector3(magnitudeX, magnitudeY, magnitudeZ) * s);
}

std::vector<std::string> MoveAnimationLoop::Validate() const {
    std::vector<std::string> errors;
    if (anchoredTarget && !anchoredTarget->GetRectTransform())
        errors.push_back("anchoredTarget \"" + anchoredTarget->Path() + "\" is not an interface object");
    return errors;
}

// Rotate --------------------------------------------------------------------------------------------

void RotateAnimationLoop::Awake() {
    // Taken once: reading it at each enabling would make a half-turned pose the new centre.
    _startRot = GetTransform().Rotation();
}

void RotateAnimationLoop::OnEnable() {
    // With resetOnEnable off the timer keeps its value, so the swing resumes at the phase where it
    // stopped.
    if (resetOnEnable) _timer = 0.0f;
}

void RotateAnimationLoop::Update() {
    _timer += Engine::Time::DeltaTime();
    const float s = std::sin(_timer * speed);
    // Update limits the values itself, so a magnitude of 120 acts as 90 even though Validate
    // reports it.
    auto clamp = [](float m) { return std::clamp(m, -90.0f, 90.0f); };
    const Engine::Vector3 offset{clamp(magnitudeX) * s, clamp(magnitudeY) * s, clamp(magnitudeZ) * s};
    GetTransform().SetRotation(_startRot * Engine::EulerToQuaternion(offset));
}

std::vector<std::string> RotateAnimationLoop::Validate() const {
    std::vector<std::string> errors;
    CheckRange("magnitudeX", magnitudeX, -90, 90, errors);
    CheckRange("magnitudeY", magnitudeY, -90, 90, errors);
    CheckRange("magnitudeZ", magnitudeZ, -90, 90, errors);
    return errors;
}

// Scale ---------------------------------------------------------------------------------------------

void ScaleAnimationLoop::Awake() {
    _startScale = GetTransform().LocalScale();
}

void ScaleAnimationLoop::OnEnable() {
    if (resetOnEnable) _timer = 0.0f;
}

void ScaleAnimationLoop::Update() {
    _timer += timeIndependent ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
    const float s = std::sin(_timer * speed);
    auto clamp = [](float m) { return std::clamp(m, 0.0f, 1.5f); };
    // From a start scale of 1, a magnitude of 0.5 swings between 0.5 and 1.5.
    GetTransform().SetLocalScale(
        _startScale + Engine::Vector3(clamp(magnitudeX), clamp(magnitudeY), clamp(magnitudeZ)) * s);
}

std::vector<std::string> ScaleAnimationLoop::Validate() const {
    std::vector<std::string> errors;
    CheckRange("magnitudeX", magnitudeX, 0, 1.5f, errors);
    CheckRange("magnitudeY", magnitudeY, 0, 1.5f, errors);
    CheckRange("magnitudeZ", magnitudeZ, 0, 1.5f, errors);
    return errors;
}

} // namespace Tollan::Modules::AnimationSystem
