/*
 * Asks the runtime for the standard systems, then ensures the render system. The sequence can
 * matter, as SystemRegistry runs systems of equal order as they were made.
 */
#include "Engine/Core/StandardSystems.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Input/FingerLayer.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/EventSystem.h"

namespace Engine {

void InstallStandardSystems(Runtime& runtime) {
    runtime.GetSystem<UI::EventSystem>();
    runtime.GetSystem<Fingers::FingerLayer>();
    runtime.GetSystem<Physics::PhysicsWorld>();
    runtime.GetSystem<Tween::TweenManager>();
    Render::RenderSystem::Ensure();
}

} // namespace Engine
