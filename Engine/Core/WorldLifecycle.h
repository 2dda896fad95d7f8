#pragma once
// World's lifecycle hooks: what GameObject and Component tell the world when an object is made, switched
// on or off, moved between parents and scenes, or asked to go. Inside Core only; games see World.h, which
// keeps these hooks private and lets this class through.
#include "Engine/Core/World.h"

namespace Engine {

class WorldLifecycle {
public:
    static void OnObjectCreated(World& world, GameObject& object) { world.OnObjectCreated(object); }
    // The subtree became active in the hierarchy.
    static void OnActivated(World& world, GameObject& object) { world.OnActivated(object); }
    // The subtree became inactive.
    static void OnDeactivated(World& world, GameObject& object) { world.OnDeactivated(object); }
    static void OnComponentAdded(World& world, Component& component) { world.OnComponentAdded(component); }
    static void OnComponentEnabledChanged(World& world, Component& component, bool enabled) {
        world.OnComponentEnabledChanged(component, enabled);
    }
    // The hierarchy changed: the step order is worked out again before the next step.
    static void MarkOrderDirty(World& world) { world.MarkOrderDirty(); }
    static void RequestDestroy(World& world, GameObject& object) { world.RequestDestroy(object); }
    static void RequestDestroy(World& world, Component& component) { world.RequestDestroy(component); }
    // Runs creation and enabling steps for a subtree that just went live (a copy, a moved object).
    static void GoLive(World& world, GameObject& root) { world.GoLive(root); }
};

} // namespace Engine
