#pragma once
#include "Tollan/Modules/LevelsSystem/UI/LevelSlot.h"
#include "Tollan/UI/PagesLayout/PagesLayoutGroup.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"

#include <vector>

namespace Tollan::Modules::LevelsSystem::UI {

// Lets the player pick a level: one slot per level of the levels module in swipe pages, levels up to the
// running level number unlocked, the current level marked and its page shown. In endless mode it shows
// endlessLevelsObject instead. Built once, on its first frame.
class LevelsMenu : public Engine::Component {
    ENGINE_OBJECT(LevelsMenu)
public:
    static constexpr const char* ClickedOnSlotText = "Clicked On Slot ";

    Engine::Ref<LevelSlot> levelSlotTemplate;
    Engine::Ref<::Tollan::UI::PagesLayout::PagesLayoutGroup> pagesLayoutGroup;
    Engine::Ref<Engine::GameObject> endlessLevelsObject;

    static void DeclareFields(Engine::FieldList<LevelsMenu>& f) {
        f("levelSlotTemplate", &LevelsMenu::levelSlotTemplate)(
            "pagesLayoutGroup", &LevelsMenu::pagesLayoutGroup)("endlessLevelsObject",
                                                               &LevelsMenu::endlessLevelsObject);
    }

    void Awake() override;
    void Start() override;

    const std::vector<Engine::Ref<LevelSlot>>& Slots() const { return _slots; }

    std::vector<std::string> Validate() const override;

private:
    void Build();

    std::vector<Engine::Ref<LevelSlot>> _slots;
};

} // namespace Tollan::Modules::LevelsSystem::UI
