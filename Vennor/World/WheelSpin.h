#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

namespace Vennor::World {

// Rolls a vehicle's wheel about its axle (the wheel's local x) by the distance its vehicle (the parent)
// travelled forward this frame, so the wheels turn with the speed and backwards when it reverses. A wheel
// that has come off its vehicle, or that physics throws (a dynamic body), is left alone.
class WheelSpin : public Engine::Component {
    ENGINE_OBJECT(WheelSpin)
public:
    float radius = 0.35f;

    static void DeclareFields(Engine::FieldList<WheelSpin>& f) { f("radius", &WheelSpin::radius); }

    void OnEnable() override;
    void LateUpdate() override;
    std::vector<std::string> Validate() const override;

    // The turn so far, in degrees (0 to 360).
    float Angle() const { return _angle; }

private:
    Engine::Quaternion _rest{1, 0, 0, 0};
    Engine::Vector3 _lastPosition{0.0f};
    float _angle = 0;
    bool _tracking = false;
    bool _restKept = false;
};

} // namespace Vennor::World
