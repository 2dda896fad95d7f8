/*
 * Builds one sequence from the group's items, played forward or reversed, with JoinEach doing the
 * joining.
 */
#include "Tollan/Modules/AnimationSystem/AnimationItemGroup.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Tween/Tween.h"

namespace Tollan::Modules::AnimationSystem {

ENGINE_REGISTER_COMPONENT(AnimationItemGroup)

void AnimationItemGroup::OnEnable() {
    if (playAtStart) Animate();
}

Engine::Tween::Sequence AnimationItemGroup::Play(bool reverse) {
    // The sequence's clock replaces the items' own, so real time has to be set here too.
    Engine::Tween::Sequence sequence = Engine::Tween::NewSequence().SetUpdate(true);
    // Reverse swaps each item's two ends but keeps the array order.
    return JoinEach(sequence, items, [reverse](BaseAnimationItem& item) {
        return reverse ? item.AnimateReverse() : item.Animate();
    });
}

std::vector<std::string> AnimationItemGroup::Validate() const {
    std::vector<std::string> errors;
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i]) errors.push_back("items[" + std::to_string(i) + "] is empty");
    return errors;
}

} // namespace Tollan::Modules::AnimationSystem
