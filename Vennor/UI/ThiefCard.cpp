/*
 * Fills the card from a level and fades it as a whole through one canvas group. Every change of
 * visibility goes through FadeTo, and Win and Lose add their mark on top of it. Empty references
 * are skipped, so a card may lack some of its parts.
 */
#include "Vennor/UI/ThiefCard.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/Level.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Tween/Tween.h"

namespace Vennor::UI {

ENGINE_REGISTER_COMPONENT(ThiefCard)

void ThiefCard::Awake() {
    // RectTransform() returns null until this has run, so users of the card should ask for it from
    // Start onwards.
    _rectTransform = GetGameObject().GetRectTransform();
}

void ThiefCard::Setup(Core::Level& level) {
    if (auto* image = avatarImage.Get()) image->SetSprite(level.ThiefAvatar());
    if (auto* text = amountText.Get()) text->SetText(level.StoleAmount());
    if (auto* text = nameText.Get()) text->SetText(level.ThiefName());
    // A rating of 2 on a row of 5 leaves stars 0 and 1 active and switches the other three off.
    for (size_t i = 0; i < stars.size(); ++i)
        if (auto* star = stars[i].Get())
            star->GetGameObject().SetActive(static_cast<int>(i) < level.ThiefStars());
}

void ThiefCard::FadeTo(float alpha) {
    if (auto* group = fadeGroup.Get()) {
        // Without this, a fade out still running would compete with the new fade in.
        Engine::Tween::KillAll(*group);
        Engine::Tween::FadeTo(*group, alpha, FadeDuration).SetUpdate(true); // through the catch's slow motion
    }
}

void ThiefCard::SetVisible(bool value) {
    FadeTo(value ? 1.0f : 0.0f);
}

void ThiefCard::Win() {
    FadeTo(1.0f);
    if (auto* o = winObject.Get()) o->SetActive(true);
}

void ThiefCard::Lose() {
    FadeTo(1.0f);
    if (auto* o = loseObject.Get()) o->SetActive(true);
}

std::vector<std::string> ThiefCard::Validate() const {
    std::vector<std::string> issues;
    const std::string where = GetGameObject().Path() + ": ThiefCard: ";
    if (!GetGameObject().GetRectTransform())
        issues.push_back(where + "must sit on an interface object (a RectTransform)");
    if (!fadeGroup) issues.push_back(where + "fadeGroup is empty");
    return issues;
}

} // namespace Vennor::UI
