#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Animator.h"
#include "Engine/Render/AutoRotate.h"

namespace Vennor::World {

// A deadly object on the track: the police vehicle touching it crashes, moving or not. It stands still
// until its gate sets it in motion.
class Obstacle : public Engine::Component {
    ENGINE_OBJECT(Obstacle)
public:
    Engine::Ref<Engine::Render::AutoRotate> autoRotate;
    Engine::Ref<Engine::Render::Animator> animator;

    static void DeclareFields(Engine::FieldList<Obstacle>& f) {
        f("autoRotate", &Obstacle::autoRotate)("animator", &Obstacle::animator);
    }

    // Starts or stops the motion (rotator and animation, each when present).
    void SetActive(bool value);
    // Whether the motion was last switched on.
    bool IsMoving() const { return _isMoving; }

    void Awake() override;
    void OnTriggerEnter(Engine::Physics::Collider& other) override;

private:
    bool _isMoving = false;
};

} // namespace Vennor::World
