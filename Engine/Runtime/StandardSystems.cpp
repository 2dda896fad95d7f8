#include "Engine/Runtime/StandardSystems.h"

#include "Engine/Input/FingerLayer.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/EventSystem.h"

#include <typeindex>

namespace Engine {

// The one table of update orders: within every frame hook, systems run from the lowest number up.
// Systems not listed (audio, the framework's modules) run at 0, in the order they were made.
std::map<std::type_index, int> StandardSystemOrders() {
    return {
        {typeid(InputState), -500},            // the frame's input begins before anyone reads it
        {typeid(UI::EventSystem), -400},       // pointer events reach the interface first...
        {typeid(Physics::PhysicsWorld), -300}, // (fixed steps: before the fingers read contacts)
        {typeid(Fingers::FingerLayer), -200},  // ...and fingers get what the interface left
        {typeid(Tween::TweenManager), -100},   // tweens move after per-frame steps and routines
        {typeid(Render::RenderSystem), 200},   // the render model after tweens and late interface work
    };
}

void InstallStandardSystems(Runtime& runtime) {
    runtime.Systems().SetOrders(StandardSystemOrders());
    runtime.GetSystem<InputState>();
    runtime.GetSystem<UI::EventSystem>();
    runtime.GetSystem<Fingers::FingerLayer>();
    runtime.GetSystem<Physics::PhysicsWorld>();
    runtime.GetSystem<Tween::TweenManager>();
    Render::RenderSystem::Ensure();
}

} // namespace Engine
