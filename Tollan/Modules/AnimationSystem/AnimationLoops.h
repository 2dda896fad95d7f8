#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Math.h"

#include <string>
#include <vector>

namespace Tollan::Modules::AnimationSystem {

// Swings the object's local position (or, with anchoredTarget, that rectangle's anchored position) along
// a sine: offset = magnitude * sin(timer * speed), on scaled time. The centre is taken at every enabling,
// so with resetOnEnable off the point where it was stopped becomes the new centre.
class MoveAnimationLoop : public Engine::Component {
    ENGINE_OBJECT(MoveAnimationLoop)
public:
    float magnitudeX = 1.0f;
    float magnitudeY = 1.0f;
    float magnitudeZ = 1.0f;
    float speed = 5.0f;
    bool resetOnEnable = true;
    Engine::Ref<Engine::GameObject> anchoredTarget; // optional interface object

    static void DeclareFields(Engine::FieldList<MoveAnimationLoop>& f) {
        f("magnitudeX", &MoveAnimationLoop::magnitudeX)("magnitudeY", &MoveAnimationLoop::magnitudeY)(
            "magnitudeZ", &MoveAnimationLoop::magnitudeZ)("speed", &MoveAnimationLoop::speed)(
            "resetOnEnable", &MoveAnimationLoop::resetOnEnable)("anchoredTarget",
                                                                &MoveAnimationLoop::anchoredTarget);
    }

    void OnEnable() override;
    void Update() override;
    std::vector<std::string> Validate() const override;

private:
    Engine::Vector3 _startPos{0.0f};
    float _timer = 0.0f;
};

// Turns the object away from its world rotation at creation by Euler offsets (degrees, within +-90) that
// follow a sine, applied in the object's own frame after the start rotation; scaled time.
class RotateAnimationLoop : public Engine::Component {
    ENGINE_OBJECT(RotateAnimationLoop)
public:
    float magnitudeX = 1.0f;
    float magnitudeY = 1.0f;
    float magnitudeZ = 1.0f;
    float speed = 5.0f;
    bool resetOnEnable = true;

    static void DeclareFields(Engine::FieldList<RotateAnimationLoop>& f) {
        f("magnitudeX", &RotateAnimationLoop::magnitudeX)("magnitudeY", &RotateAnimationLoop::magnitudeY)(
            "magnitudeZ", &RotateAnimationLoop::magnitudeZ)("speed", &RotateAnimationLoop::speed)(
            "resetOnEnable", &RotateAnimationLoop::resetOnEnable);
    }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    std::vector<std::string> Validate() const override;

private:
    Engine::Quaternion _startRot{1.0f, 0.0f, 0.0f, 0.0f};
    float _timer = 0.0f;
};

// Breathes the object's local scale around its scale at creation (magnitudes within 0..1.5); on scaled
// time unless timeIndependent, which keeps it going while the game is frozen.
class ScaleAnimationLoop : public Engine::Component {
    ENGINE_OBJECT(ScaleAnimationLoop)
public:
    float magnitudeX = 1.0f;
    float magnitudeY = 1.0f;
    float magnitudeZ = 1.0f;
    float speed = 5.0f;
    bool resetOnEnable = true;
    bool timeIndependent = false;

    static void DeclareFields(Engine::FieldList<ScaleAnimationLoop>& f) {
        f("magnitudeX", &ScaleAnimationLoop::magnitudeX)("magnitudeY", &ScaleAnimationLoop::magnitudeY)(
            "magnitudeZ", &ScaleAnimationLoop::magnitudeZ)("speed", &ScaleAnimationLoop::speed)(
            "resetOnEnable", &ScaleAnimationLoop::resetOnEnable)("timeIndependent",
                                                                 &ScaleAnimationLoop::timeIndependent);
    }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    std::vector<std::string> Validate() const override;

private:
    Engine::Vector3 _startScale{1.0f};
    float _timer = 0.0f;
};

} // namespace Tollan::Modules::AnimationSystem
