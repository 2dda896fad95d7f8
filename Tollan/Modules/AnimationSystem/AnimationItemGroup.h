#pragma once
#include "Tollan/Modules/AnimationSystem/BaseAnimationItem.h"
#include "Tollan/Modules/AnimationSystem/IAnimate.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Tween/TweenHandle.h"

#include <vector>

namespace Tollan::Modules::AnimationSystem {

// Several items played as one sequence on real time. Items are joined in array order, so their delays
// add up down the list: the k-th item starts d1 + ... + dk seconds after the sequence starts.
class AnimationItemGroup : public Engine::Component, public IAnimate {
    ENGINE_OBJECT(AnimationItemGroup)
public:
    bool playAtStart = true;
    std::vector<Engine::Ref<BaseAnimationItem>> items;

    static void DeclareFields(Engine::FieldList<AnimationItemGroup>& f) {
        f("playAtStart", &AnimationItemGroup::playAtStart)("items", &AnimationItemGroup::items);
    }

    Engine::Tween::TweenHandle Animate() override { return Play(false); }
    Engine::Tween::TweenHandle AnimateReverse() override { return Play(true); }
    void OnEnable() override;
    std::vector<std::string> Validate() const override;

private:
    Engine::Tween::Sequence Play(bool reverse);
};

// Joins, in order, the tween that `start` returns for each entry into `sequence`; entries that are gone
// and tweens that did not start are passed over. The popups and menus build their sequences with it.
template <typename Entries, typename Start>
Engine::Tween::Sequence JoinEach(Engine::Tween::Sequence sequence, const Entries& entries, Start start) {
    for (auto& entry : entries) {
        auto* animate = entry.Get();
        if (!animate) continue;
        Engine::Tween::TweenHandle tween = start(*animate);
        if (tween.IsActive()) sequence.Join(tween);
    }
    return sequence;
}

} // namespace Tollan::Modules::AnimationSystem
