/*
 * Implements the parts of a component that depend on its owner, the world or the routine system.
 * Accessors that need the owner share one check that throws, while state queries treat a missing
 * owner as inactive.
 */
#include "Engine/Core/Component.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SystemRegistry.h"
#include "Engine/Core/World.h"
#include "Engine/Core/WorldLifecycle.h"

namespace Engine {

Component::~Component() = default;

GameObject& Component::GetGameObject() const {
    if (!_owner) throw MissingReferenceError("A component is not attached to a game object");
    return *_owner;
}

Transform& Component::GetTransform() const { return GetGameObject().GetTransform(); }
const std::string& Component::Tag() const { return GetGameObject().Tag(); }
bool Component::CompareTag(std::string_view tag) const { return GetGameObject().CompareTag(tag); }

int Component::ExecutionOrder() const {
    const TypeInfo* t = Type();
    return t ? t->executionOrder : 0;
}

// A requested destroy counts as inactive at once, before the component is gone.
bool Component::IsActiveAndEnabled() const {
    return _enabled && _owner && _owner->ActiveInHierarchy() && !_destroyRequested;
}

// The flag is stored before the lifecycle call, so code run from there reads the new state. On an
// object that is not live or not active, the flag is the one thing that changes.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_owner && _owner->GetScene() && _owner->GetScene()->IsLive() && _owner->ActiveInHierarchy())
        WorldLifecycle::OnComponentEnabledChanged(World::Current(), *this, enabled);
}

// The enabled flag is not tested, so a disabled component on an active object can start a routine.
// A refusal gives an empty handle.
RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!_owner || !_owner->ActiveInHierarchy()) {
        Log::Error("Routine could not be started on \"{}\": the object is inactive", _owner ? _owner->Name() : std::string("?"));
        return {};
    }
    return SystemRegistry::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (SystemRegistry::HasCurrent()) SystemRegistry::Current().Routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (SystemRegistry::HasCurrent()) SystemRegistry::Current().Routines().StopAll(*this);
}

} // namespace Engine
