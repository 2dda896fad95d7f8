/*
 * Makes the time manager available as a module at setup and passes time-scale changes on to the
 * engine.
 */
#include "Tollan/Core/TollanTimeManager.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Time.h"

namespace Tollan::Core {

ENGINE_REGISTER_COMPONENT(TollanTimeManager)

void TollanTimeManager::Setup(TollanManager&) {
    // Until this has run, HasInstance() is false and Instance() raises an error.
    ModuleInstance<TollanTimeManager>::Set(this);
}

void TollanTimeManager::SetTimeScale(float newTimeScale) {
    Engine::Time::SetTimeScale(newTimeScale);
}

} // namespace Tollan::Core
