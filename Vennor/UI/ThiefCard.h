#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"

#include <string>
#include <vector>

namespace Vennor::Core {
class Level;
}

namespace Vennor::UI {

// The thief's card: portrait, name, star rating and stolen amount, with a win or lose mark at the end.
class ThiefCard : public Engine::Component {
    ENGINE_OBJECT(ThiefCard)
public:
    static constexpr float FadeDuration = 0.25f;

    Engine::Ref<Engine::UI::CanvasGroup> fadeGroup;
    Engine::Ref<Engine::GameObject> winObject;
    Engine::Ref<Engine::GameObject> loseObject;
    Engine::Ref<Engine::UI::Image> avatarImage;
    std::vector<Engine::Ref<Engine::UI::Image>> stars;
    Engine::Ref<Engine::UI::Text> nameText;
    Engine::Ref<Engine::UI::Text> amountText;

    static void DeclareFields(Engine::FieldList<ThiefCard>& f) {
        f("fadeGroup", &ThiefCard::fadeGroup)("winObject", &ThiefCard::winObject)(
            "loseObject", &ThiefCard::loseObject)("avatarImage", &ThiefCard::avatarImage)(
            "stars", &ThiefCard::stars)("nameText", &ThiefCard::nameText)("amountText",
                                                                          &ThiefCard::amountText);
    }

    // The card's own rectangle (null when its object is not an interface object).
    Engine::RectTransform* RectTransform() const { return _rectTransform; }

    void Setup(Core::Level& level);
    void SetVisible(bool value);
    void Win();
    void Lose();

    void Awake() override;
    std::vector<std::string> Validate() const override;

private:
    void FadeTo(float alpha);

    Engine::RectTransform* _rectTransform = nullptr;
};

} // namespace Vennor::UI
