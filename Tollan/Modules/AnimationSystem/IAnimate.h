#pragma once
#include "Engine/Tween/TweenHandle.h"

namespace Tollan::Modules::AnimationSystem {

// Something that plays an entrance forward and backward and hands back the started tween (or sequence),
// so callers can join several into one sequence and wait for it.
class IAnimate {
public:
    virtual ~IAnimate() = default;
    virtual Engine::Tween::TweenHandle Animate() = 0;
    virtual Engine::Tween::TweenHandle AnimateReverse() = 0;
};

} // namespace Tollan::Modules::AnimationSystem
