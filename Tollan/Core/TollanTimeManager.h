#pragma once
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"

#include "Engine/Core/Component.h"

namespace Tollan::Core {

// The time-scale module on the bootstrap object; the game manager's pause goes through it.
class TollanTimeManager : public Engine::Component, public ISetup {
    ENGINE_OBJECT(TollanTimeManager)
public:
    // The module set up at boot; raises an error naming it when there is none.
    static TollanTimeManager& Instance() {
        return ModuleInstance<TollanTimeManager>::Get("TollanTimeManager");
    }
    static bool HasInstance() { return ModuleInstance<TollanTimeManager>::TryGet() != nullptr; }

    void Setup(TollanManager& tollanManager) override;
    // Sets the engine's global time scale.
    void SetTimeScale(float newTimeScale);
};

} // namespace Tollan::Core
