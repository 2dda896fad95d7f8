#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"
#include "Engine/UI/Graphic.h"

#include <string>
#include <vector>

namespace Vennor::UI {

// The win card's reward: the won level's stars lit and popping in one after another, and the bounty
// the catch paid counted up from 0 on real time, a tick sound for each step of the count. Filled each
// time the card is shown.
class WinCard : public Engine::Component {
    ENGINE_OBJECT(WinCard)
public:
    std::vector<Engine::Ref<Engine::UI::Image>> stars;
    Engine::Color litStarColor = Engine::Color::White();
    Engine::Color unlitStarColor{0.3f, 0.3f, 0.35f, 1.0f};
    Engine::Ref<Engine::UI::Sprite> litStarSprite;   // empty: the star keeps its sprite
    Engine::Ref<Engine::UI::Sprite> unlitStarSprite; // empty: the star keeps its sprite
    float popDuration = 0.3f; // real seconds of one star's pop (out-back from nothing)
    float popInterval = 0.2f; // real seconds between two stars' pops
    Engine::Ref<Engine::UI::Text> bountyText;
    std::string bountyPrefix = "+";
    float countDuration = 1.0f; // seconds of real time from 0 to the bounty
    int countSteps = 10;        // ticks of the count (fewer for a smaller bounty)
    std::string tickSound = "Coin";

    static void DeclareFields(Engine::FieldList<WinCard>& f) {
        f("stars", &WinCard::stars)("litStarColor", &WinCard::litStarColor)(
            "unlitStarColor", &WinCard::unlitStarColor)("litStarSprite", &WinCard::litStarSprite)(
            "unlitStarSprite", &WinCard::unlitStarSprite)("popDuration", &WinCard::popDuration)(
            "popInterval", &WinCard::popInterval)("bountyText", &WinCard::bountyText)(
            "bountyPrefix", &WinCard::bountyPrefix)("countDuration", &WinCard::countDuration)(
            "countSteps", &WinCard::countSteps)("tickSound", &WinCard::tickSound);
    }

    // The amount shown now (the count's progress).
    int ShownBounty() const { return _shown; }

    void OnEnable() override;
    void OnDisable() override;
    std::vector<std::string> Validate() const override;

private:
    void Show(int amount);
    Engine::Routine CountUp(int bounty);

    int _shown = 0;
};

} // namespace Vennor::UI
