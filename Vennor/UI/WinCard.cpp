/*
 * Fills the win card on each enable from the stars and bounty held by the level manager. The stars
 * are coloured and popped in with staggered delays, while a coroutine counts the bounty up through
 * Show, which keeps the number and writes the text. The manager's results must be ready before the
 * card is enabled; without a manager no star is lit and the amount stays at 0.
 */
#include "Vennor/UI/WinCard.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/LevelManager.h"

#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Tween/Tween.h"

#include <algorithm>

namespace Vennor::UI {

ENGINE_REGISTER_COMPONENT(WinCard)

void WinCard::OnEnable() {
    const Core::LevelManager* manager = Core::LevelManager::TryInstance();
    const int earned = manager ? manager->WonLevelStars() : 0;
    for (size_t i = 0; i < stars.size(); ++i) {
        auto* star = stars[i].Get();
        if (!star) continue;
        const bool lit = static_cast<int>(i) < earned;
        star->SetColor(lit ? litStarColor : unlitStarColor);
        if (auto* sprite = (lit ? litStarSprite : unlitStarSprite).Get()) star->SetSprite(sprite);
        Engine::Transform& t = star->GetTransform();
        // A pop left from an earlier showing would otherwise keep changing the scale set below.
        Engine::Tween::KillAll(t);
        if (popDuration <= 0.0f) {
            t.SetLocalScale(Engine::Vector3(1.0f));
            continue;
        }
        t.SetLocalScale(Engine::Vector3(0.0f));
        // With the default interval of 0.2, star 0 starts at once and star 2 after 0.4 seconds.
        // Unlit stars pop in as well.
        Engine::Tween::ScaleTo(t, Engine::Vector3(1.0f), popDuration)
            .SetDelay(popInterval * static_cast<float>(i))
            .SetEase(Engine::Tween::Ease::OutBack)
            .SetUpdate(true);
    }
    const int bounty = manager ? manager->PaidBounty() : 0;
    // Clears the amount left from the last showing; a bounty of 0 stays like this and starts no
    // count.
    Show(0);
    if (bounty > 0) StartCoroutine(CountUp(bounty));
}

void WinCard::OnDisable() {
    // Closed mid-pop: the stars rest whole for whoever shows them next.
    for (auto& ref : stars)
        if (auto* star = ref.Get()) {
            Engine::Tween::KillAll(star->GetTransform());
            star->GetTransform().SetLocalScale(Engine::Vector3(1.0f));
        }
}

void WinCard::Show(int amount) {
    _shown = amount;
    if (auto* text = bountyText.Get()) text->SetText(bountyPrefix + std::to_string(amount));
}

Engine::Routine WinCard::CountUp(int bounty) {
    // The clamp needs a bounty of at least 1, which OnEnable checks. A bounty of 4 with countSteps
    // 10 takes 4 steps, so no step repeats a number.
    const int steps = std::clamp(countSteps, 1, bounty);
    const float wait = countDuration / static_cast<float>(steps);
    for (int step = 1; step <= steps; ++step) {
        co_await Engine::WaitForSecondsRealtime(wait);
        // Even steps, the last one landing exactly on the bounty.
        Show(static_cast<int>(static_cast<long long>(bounty) * step / steps));
        using Tollan::Modules::SoundSystem::SoundManager;
        if (auto* sounds = Tollan::Core::ModuleInstance<SoundManager>::TryGet(); sounds && !tickSound.empty())
            sounds->TryPlay(tickSound);
    }
}

std::vector<std::string> WinCard::Validate() const {
    std::vector<std::string> issues;
    if (!bountyText) issues.push_back("bountyText is empty");
    if (countDuration < 0.0f) issues.push_back("countDuration must not be negative");
    if (countSteps < 1) issues.push_back("countSteps must be at least 1");
    if (popInterval < 0.0f) issues.push_back("popInterval must not be negative");
    return issues;
}

} // namespace Vennor::UI
