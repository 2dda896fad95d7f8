#pragma once
#include "Engine/Core/Event.h"

namespace Engine {

class Transform;

// Facilities that hold raw pointers into engine objects (tween targets) subscribe here; Core announces
// and calls no facility itself.
struct ObjectEvents {
    // A transform freed while its game object lives on (replaced by a rect transform). The parts of
    // destroyed game objects need no announcement: their handles go empty.
    static Event<Transform&>& TransformDestroying();
};

} // namespace Engine
