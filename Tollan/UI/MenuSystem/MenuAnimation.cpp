/*
 * Builds the tween sequence that moves a menu in or out. Open and Close both go through Play,
 * which stops the previous sequence, fills a new one from the list for that direction and keeps a
 * handle so that it can be stopped later.
 */
#include "Tollan/UI/MenuSystem/MenuAnimation.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/AnimationSystem/AnimationItemGroup.h"

#include "Engine/Tween/Tween.h"

namespace Tollan::UI::MenuSystem {

ENGINE_REGISTER_COMPONENT(MenuAnimation)

using Modules::AnimationSystem::BaseAnimationItem;

Engine::Tween::Sequence MenuAnimation::Open() {
    return Play(true);
}
Engine::Tween::Sequence MenuAnimation::Close() {
    return Play(false);
}

void MenuAnimation::Stop() {
    _sequence.Kill(false);
}

Engine::Tween::Sequence MenuAnimation::Play(bool open) {
    // Stopped first, since replacing the handle would leave the old sequence out of reach of Stop.
    Stop();
    _sequence = Engine::Tween::NewSequence().SetUpdate(true);
    if (open)
        Modules::AnimationSystem::JoinEach(_sequence, openAnimation,
                                           [](BaseAnimationItem& item) { return item.Animate(); });
    else
        Modules::AnimationSystem::JoinEach(_sequence, closeAnimation,
                                           [](BaseAnimationItem& item) { return item.AnimateReverse(); });
    // The caller can attach a completion callback to this handle, as Menu does to hide itself
    // after closing.
    return _sequence;
}

// Reports unset entries by index, such as "openAnimation[1] is not set". They matter because
// HasAnimation counts entries, set or not.
std::vector<std::string> MenuAnimation::Validate() const {
    std::vector<std::string> errors;
    for (size_t i = 0; i < openAnimation.size(); ++i)
        if (!openAnimation[i].Get()) errors.push_back("openAnimation[" + std::to_string(i) + "] is not set");
    for (size_t i = 0; i < closeAnimation.size(); ++i)
        if (!closeAnimation[i].Get())
            errors.push_back("closeAnimation[" + std::to_string(i) + "] is not set");
    return errors;
}

} // namespace Tollan::UI::MenuSystem
