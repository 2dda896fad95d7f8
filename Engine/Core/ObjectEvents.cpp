/*
 * Holds the one shared event, built on the first call.
 */
#include "Engine/Core/ObjectEvents.h"

namespace Engine {

Event<Transform&>& ObjectEvents::TransformDestroying() {
    static Event<Transform&> event;
    return event;
}

} // namespace Engine
