/*
 * Makes the copies once, in Awake. This relies on the group's lower ExecutionOrder: it has
 * measured its page width and hidden its page template before the first copy arrives. With the
 * defaults, 21 copies at 9 to a page give pages of 9, 9 and 3.
 */
#include "Tollan/UI/PagesLayout/PageLayoutTester.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"

namespace Tollan::UI::PagesLayout {

ENGINE_REGISTER_COMPONENT(PageLayoutTester)

void PageLayoutTester::Awake() {
    Engine::GameObject* slot = slotTemplate.Get();
    PagesLayoutGroup* group = pagesLayoutGroup.Get();
    if (!slot || !group) {
        Engine::Log::Error("PageLayoutTester on \"{}\": {} is not set; nothing was added",
                           GetGameObject().Path(), !slot ? "slotTemplate" : "pagesLayoutGroup");
        return;
    }
    slot->SetActive(false);
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* copy = Engine::Instantiate(*slot, nullptr);
        // The template was hidden before copying, so the copy is switched on explicitly.
        copy->SetActive(true);
        group->AddItem(copy);
    }
}

std::vector<std::string> PageLayoutTester::Validate() const {
    std::vector<std::string> errors;
    if (!slotTemplate.Get()) errors.push_back("slotTemplate is not set");
    if (!pagesLayoutGroup.Get()) errors.push_back("pagesLayoutGroup is not set");
    if (count < 0) errors.push_back("count must be zero or more");
    return errors;
}

} // namespace Tollan::UI::PagesLayout
