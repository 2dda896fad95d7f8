#include "Vennor/World/WheelSpin.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Physics/Rigidbody.h"

#include <cmath>

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(WheelSpin)

void WheelSpin::OnEnable() {
    if (!_restKept) {
        _rest = GetTransform().LocalRotation();
        _restKept = true;
    }
    _tracking = false; // a vehicle placed anew does not roll its wheels over the jump
}

void WheelSpin::LateUpdate() {
    Engine::GameObject* vehicle = GetGameObject().Parent();
    // A wheel thrown by physics (the crash, the catch) tumbles as the physics says.
    const auto* body = GetComponent<Engine::Physics::Rigidbody>();
    if (!vehicle || !(radius > 0) || (body && !body->isKinematic)) {
        _tracking = false;
        return;
    }
    const Engine::Transform& car = vehicle->GetTransform();
    Engine::Vector3 position = car.Position();
    if (_tracking) {
        float forward = glm::dot(position - _lastPosition, car.Forward());
        _angle = std::fmod(_angle + Engine::Mathf::Rad2Deg * forward / radius, 360.0f);
        if (_angle < 0) _angle += 360.0f;
        GetTransform().SetLocalRotation(
            _rest * glm::angleAxis(_angle * Engine::Mathf::Deg2Rad, Engine::Vector3(1, 0, 0)));
    }
    _lastPosition = position;
    _tracking = true;
}

std::vector<std::string> WheelSpin::Validate() const {
    if (!(radius > 0)) return {"radius must be positive"};
    return {};
}

} // namespace Vennor::World
