/*
 * Fills one level's button and keeps it reusable. Setup can run again on the same slot: it
 * rewrites the number and the lock, destroys and recreates the star copies, and swaps the stored
 * callback. The button itself is subscribed to once, so a tap goes through OnClicked to whichever
 * callback was stored last.
 */
#include "Tollan/Modules/LevelsSystem/UI/LevelSlot.h"
#include "Engine/Content/RegisterType.h"

#include <algorithm>
#include <string>

namespace Tollan::Modules::LevelsSystem::UI {

ENGINE_REGISTER_COMPONENT(LevelSlot)

void LevelSlot::TakeOwnButton() {
    // An assigned button is kept. Setup calls this too, so it does not depend on Awake having run
    // first.
    if (!button) button = GetComponent<Engine::UI::Button>();
}

void LevelSlot::Setup(const LevelData& levelData, bool isActive, std::function<void()> callback) {
    Engine::UI::Image* star = starTemplate.Get();
    if (star) star->GetGameObject().SetActive(false);
    TakeOwnButton();
    if (auto* b = button.Get()) b->SetInteractable(isActive);
    if (auto* label = nameText.Get()) label->SetText(std::to_string(levelData.LevelIndex()));
    _callback = std::move(callback);

    for (auto& old : _stars)
        if (auto* o = old.Get()) Engine::Destroy(o);
    _stars.clear();
    // A locked slot shows no stars, whatever is stored.
    const std::int32_t earned = std::max<std::int32_t>(0, levelData.LevelStars());
    // With maxStars 3 and 1 star earned, 3 copies appear and those at i = 1 and 2 get the empty
    // sprite. With maxStars 0 only earned stars appear, and earning more than maxStars shows them
    // all.
    const std::int32_t shown = maxStars > 0 ? std::max(maxStars, earned) : earned;
    if (isActive && star)
        for (std::int32_t i = 0; i < shown; ++i) {
            Engine::GameObject* copy =
                Engine::Instantiate(star->GetGameObject(), star->GetGameObject().Parent());
            copy->SetActive(true);
            if (i >= earned)
                if (auto* image = copy->GetComponent<Engine::UI::Image>())
                    image->SetSprite(emptyStarSprite.Get());
            _stars.emplace_back(copy);
        }
    if (auto* lock = lockObject.Get()) lock->SetActive(!isActive);

    if (auto* b = button.Get(); b && _listenedButton != b) {
        b->OnClick().Subscribe(this, &LevelSlot::OnClicked);
        _listenedButton = b;
    }
}

void LevelSlot::SetAsCurrentSelected(bool currentSelected) {
    _currentSelected = currentSelected;
    if (auto* marker = selectedObject.Get()) marker->SetActive(currentSelected);
}

void LevelSlot::OnClicked() {
    if (_callback) _callback();
}

} // namespace Tollan::Modules::LevelsSystem::UI
