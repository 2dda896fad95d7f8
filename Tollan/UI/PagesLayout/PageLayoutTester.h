#pragma once
#include "Tollan/UI/PagesLayout/PagesLayoutGroup.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"

namespace Tollan::UI::PagesLayout {

// Fills a PagesLayoutGroup with `count` copies of a slot to try a layout out. The slot template is
// hidden; each copy starts at the top of the scene and is handed to the group.
class PageLayoutTester : public Engine::Component {
    ENGINE_OBJECT(PageLayoutTester)
public:
    Engine::Ref<Engine::GameObject> slotTemplate;
    int count = 21;
    Engine::Ref<PagesLayoutGroup> pagesLayoutGroup;

    static void DeclareFields(Engine::FieldList<PageLayoutTester>& f) {
        f("slotTemplate", &PageLayoutTester::slotTemplate)("count", &PageLayoutTester::count)(
            "pagesLayoutGroup", &PageLayoutTester::pagesLayoutGroup);
    }

    void Awake() override;
    std::vector<std::string> Validate() const override;
};

} // namespace Tollan::UI::PagesLayout
