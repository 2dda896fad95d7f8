#pragma once
#include "Vennor/UI/ThiefCard.h"

#include "Tollan/Core/IGameActionListener.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <string>
#include <vector>

namespace Vennor::UI {

// Presents the thief card large before the chase, tucks it away when the chase starts and brings it
// back with the win or lose mark two real seconds after the outcome.
class PolicePanel : public Engine::Component, public Tollan::Core::IGameActionListener {
    ENGINE_OBJECT(PolicePanel)
public:
    static constexpr float MoveDuration = 0.5f;
    static constexpr float ResultDelay = 2.0f; // real seconds
    static constexpr float PresentedScale = 1.5f;

    Engine::Ref<Engine::GameObject> cardPoint; // not read by the logic
    Engine::Ref<ThiefCard> card;
    // Where the presented card's centre sits below the panel's top; 0 keeps the classic place (a third of
    // the height below the centre line, raised by 200), which can cover the police vehicle on tall screens.
    float presentedFromTop = 0.0f;
    float presentedScale = PresentedScale;
    // A band for the presented card, in the panel's units: below clearBelowTop from its top (the title)
    // and above clearAboveCentre over its centre (where the vehicles are, when the 3D view scales with the
    // interface). When both are set the card sits in the middle of the band, shrunk if the band is too
    // low for it (a short screen such as a tablet's), and presentedFromTop is not used.
    float clearBelowTop = 0.0f;
    float clearAboveCentre = 0.0f;

    static void DeclareFields(Engine::FieldList<PolicePanel>& f) {
        f("cardPoint", &PolicePanel::cardPoint)("card", &PolicePanel::card)(
            "presentedFromTop", &PolicePanel::presentedFromTop)("presentedScale", &PolicePanel::presentedScale)(
            "clearBelowTop", &PolicePanel::clearBelowTop)("clearAboveCentre", &PolicePanel::clearAboveCentre);
    }

    // The card's height while presented: a third of the panel's height below its centre line, raised by 200.
    static float PresentedY(float panelHeight, float scaleFactor) {
        return panelHeight / scaleFactor / -3.0f + 200.0f;
    }

    Engine::Vector3 StartPos() const { return _startPos; }
    float YPos() const { return _yPos; }
    // The presented card's scale on this screen.
    float PresentedCardScale() const { return _scale; }

    void OnGameAction(Tollan::Core::GameAction action) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    std::vector<std::string> Validate() const override;

private:
    // The panel's size in the units the card's anchored position uses.
    Engine::Vector2 ScaledPanelSize() const;
    Engine::Routine ResultRoutine(Tollan::Core::GameAction action);

    // Where and how large the card is presented on this screen.
    void PlacePresented(const Engine::RectTransform& cardRect);

    Engine::Vector3 _startPos{0.0f};
    float _yPos = 0.0f;
    float _scale = PresentedScale;
};

} // namespace Vennor::UI
