#pragma once
#include "Tollan/Modules/AnimationSystem/BaseAnimationItem.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Tween/TweenHandle.h"

#include <vector>

namespace Tollan::UI::MenuSystem {

// A menu's entrance and exit: the open items played forward, the close items played in reverse, each
// joined in array order into one sequence on real time (so menus move while the game is frozen). Both
// share one sequence: starting either stops the other without completing it.
class MenuAnimation : public Engine::Component {
    ENGINE_OBJECT(MenuAnimation)
public:
    std::vector<Engine::Ref<Modules::AnimationSystem::BaseAnimationItem>> openAnimation;
    std::vector<Engine::Ref<Modules::AnimationSystem::BaseAnimationItem>> closeAnimation;

    static void DeclareFields(Engine::FieldList<MenuAnimation>& f) {
        f("openAnimation", &MenuAnimation::openAnimation)("closeAnimation", &MenuAnimation::closeAnimation);
    }

    // Whether the list for that direction has at least one entry.
    bool HasAnimation(bool open) const { return !(open ? openAnimation : closeAnimation).empty(); }
    Engine::Tween::Sequence Open();
    Engine::Tween::Sequence Close();
    // Stops the running sequence without completing it (its callbacks do not run).
    void Stop();
    // The sequence built last (it may have ended).
    Engine::Tween::Sequence CurrentSequence() const { return _sequence; }

    void OnDestroy() override { Stop(); }
    std::vector<std::string> Validate() const override;

private:
    Engine::Tween::Sequence Play(bool open);
    Engine::Tween::Sequence _sequence;
};

} // namespace Tollan::UI::MenuSystem
