/*
 * Makes sure the character has a health and tests for ground every frame. Update passes the result
 * to SetIsGrounded, which calls Land only on the change from air to ground.
 */
#include "Tollan/Gameplay/Character.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/PhysicsWorld.h"

namespace Tollan::Gameplay {

ENGINE_REGISTER_COMPONENT(Character)

void Character::Awake() {
    if (!health) health = GetGameObject().GetComponent<Health>();
    // The character requires a health on its object: add one rather than run without it.
    if (!health) health = GetGameObject().AddComponent<Health>();
}

void Character::Update() {
    // The sphere is centred on the transform's position, so that point has to sit at the feet.
    bool grounded = Engine::Physics::CheckSphere(GetTransform().Position(), feetRadius, groundLayer);
    SetIsGrounded(grounded);
}

void Character::SetIsGrounded(bool value) {
    if (value == _isGrounded) return;
    if (value) Land();
    // Stored after Land, so an override of Land still reads IsGrounded() as false. The flag starts
    // false, so a character that begins on the ground lands once too.
    _isGrounded = value;
}

void Character::Land() { Engine::Log::Info("Land"); }

std::vector<std::string> Character::Validate() const {
    std::vector<std::string> out;
    if (feetRadius <= 0 || feetRadius > 1) out.push_back("feetRadius must be between 0 and 1");
    if (!GetGameObject().GetComponent<Health>()) out.push_back("a Character needs a Health on the same object");
    return out;
}

} // namespace Tollan::Gameplay
