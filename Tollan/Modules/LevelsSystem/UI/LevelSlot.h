#pragma once
#include "Tollan/Modules/LevelsSystem/LevelData.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Selectable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Tollan::Modules::LevelsSystem::UI {

// The button of one level in the levels menu: its number, a star per star earned while unlocked, and a
// marker for the current level. With maxStars set, an unlocked slot shows that many stars, the ones not
// yet earned with emptyStarSprite; a locked slot shows lockObject in place of its stars.
class LevelSlot : public Engine::Component {
    ENGINE_OBJECT(LevelSlot)
public:
    Engine::Ref<Engine::UI::Button> button;
    Engine::Ref<Engine::UI::Image> starTemplate;
    Engine::Ref<Engine::GameObject> selectedObject;
    Engine::Ref<Engine::UI::Text> nameText;
    Engine::Ref<Engine::GameObject> lockObject;
    Engine::Ref<Engine::UI::Sprite> emptyStarSprite;
    std::int32_t maxStars = 0;

    static void DeclareFields(Engine::FieldList<LevelSlot>& f) {
        f("button", &LevelSlot::button)("starTemplate", &LevelSlot::starTemplate)("selectedObject",
                                                                                  &LevelSlot::selectedObject)(
            "nameText", &LevelSlot::nameText)("lockObject", &LevelSlot::lockObject)(
            "emptyStarSprite", &LevelSlot::emptyStarSprite)("maxStars", &LevelSlot::maxStars);
    }

    void Awake() override { TakeOwnButton(); }

    // Fills the slot: tappable and starred only when `isActive`; a tap runs `callback`. Setting a slot up
    // again replaces its stars and its callback instead of adding more.
    void Setup(const LevelData& levelData, bool isActive, std::function<void()> callback);
    void SetAsCurrentSelected(bool currentSelected);

    bool IsCurrentSelected() const { return _currentSelected; }
    // The star copies shown.
    const std::vector<Engine::Ref<Engine::GameObject>>& Stars() const { return _stars; }

private:
    void TakeOwnButton();
    void OnClicked();

    std::function<void()> _callback;
    std::vector<Engine::Ref<Engine::GameObject>> _stars;
    Engine::Ref<Engine::UI::Button> _listenedButton;
    bool _currentSelected = false;
};

} // namespace Tollan::Modules::LevelsSystem::UI
