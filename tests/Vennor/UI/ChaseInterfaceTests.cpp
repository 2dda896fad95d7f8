/*
 * Drives the health row, the police panel with its thief card and the start prompt against a
 * running level, and checks what they show. A test keeps an Interface beside its PlayerWorld and
 * passes Build to LoadGame as the scene callback, so the widgets are in the scene when the level
 * runs. Rams, touches and calls on GameManager then change the game, and the checks read the
 * result through the pointers that Build stored. The card is followed through its poses: presented
 * large, tucked away once the chase starts, and brought back with a win or lose mark.
 */
#include "Vennor/Player/PlayerTestWorld.h"

#include "Vennor/Player/PlayerInteraction.h"
#include "Vennor/UI/GameUI.h"
#include "Vennor/UI/PolicePanel.h"
#include "Vennor/UI/ThiefCard.h"
#include "Vennor/UI/ThiefGameUI.h"

#include "Tollan/Core/GameManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Canvas.h"

#include <gtest/gtest.h>

namespace {

using PlayerTest::PlayerWorld;
using Tollan::Core::GameManager;

// The chase interface, built in code: health row, police panel with the thief card, start prompt.
struct Interface {
    // These pointers stay null until Build has run, so Killed and StarsShown must not be called
    // before the level is loaded.
    Vennor::UI::GameUI* gameUI = nullptr;
    Vennor::UI::ThiefUISlot* slotTemplate = nullptr;
    Vennor::UI::PolicePanel* panel = nullptr;
    Vennor::UI::ThiefCard* card = nullptr;
    Vennor::UI::ThiefGameUI* prompt = nullptr;

    void Build(Engine::Scene& scene) {
        auto* canvas = Engine::GameObject::Create("Canvas", &scene, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        canvas->AddComponent<Engine::UI::CanvasScaler>()->scaleFactor = 1.0f;

        auto* row = Engine::GameObject::Create("Health", *canvas, true);
        auto* slotObject = Engine::GameObject::Create("Slot", *row, true);
        slotTemplate = slotObject->AddComponent<Vennor::UI::ThiefUISlot>();
        slotTemplate->normalObject = Engine::GameObject::Create("Normal", *slotObject, true);
        slotTemplate->killObject = Engine::GameObject::Create("Killed", *slotObject, true);
        gameUI = canvas->AddComponent<Vennor::UI::GameUI>();
        gameUI->slotTemplate = slotTemplate;

        auto* panelObject = Engine::GameObject::Create("Panel", *canvas, true);
        // Half of this width, 540, is the x at which the tests expect the presented card, so
        // changing the size means changing those numbers too.
        panelObject->GetRectTransform()->sizeDelta = {1080.0f, 1920.0f};
        panel = panelObject->AddComponent<Vennor::UI::PolicePanel>();
        auto* cardObject = Engine::GameObject::Create("Card", *panelObject, true);
        // The pose the card must return to when the chase starts; the panel test checks for
        // exactly this 100 and 50.
        cardObject->GetRectTransform()->SetAnchoredPosition({100.0f, 50.0f});
        card = cardObject->AddComponent<Vennor::UI::ThiefCard>();
        card->fadeGroup = cardObject->AddComponent<Engine::UI::CanvasGroup>();
        auto* win = Engine::GameObject::Create("Win", *cardObject, true);
        auto* lose = Engine::GameObject::Create("Lose", *cardObject, true);
        // Both marks start hidden, so whichever is active later was switched on by the card.
        win->SetActive(false);
        lose->SetActive(false);
        card->winObject = win;
        card->loseObject = lose;
        card->avatarImage =
            Engine::GameObject::Create("Avatar", *cardObject, true)->AddComponent<Engine::UI::Image>();
        card->nameText =
            Engine::GameObject::Create("Name", *cardObject, true)->AddComponent<Engine::UI::Text>();
        card->amountText =
            Engine::GameObject::Create("Amount", *cardObject, true)->AddComponent<Engine::UI::Text>();
        // Five images set the upper limit: a level asking for 9 stars can show only 5.
        for (int i = 0; i < 5; ++i)
            card->stars.emplace_back(
                Engine::GameObject::Create("Star", *cardObject, true)->AddComponent<Engine::UI::Image>());
        panel->card = card;

        auto* promptObject = Engine::GameObject::Create("StartPrompt", *canvas, true);
        promptObject->SetActive(false);
        // The component sits on the canvas and not on the prompt, so its own object stays active
        // while the prompt is off.
        prompt = canvas->AddComponent<Vennor::UI::ThiefGameUI>();
        prompt->startGameText = promptObject;
    }

    // A slot counts as killed only when its flag and both of its looks agree; a slot with the flag
    // set but its normal look still showing reads as false.
    std::vector<bool> Killed() const {
        std::vector<bool> out;
        for (const auto& slot : gameUI->Slots())
            out.push_back(slot->IsKilled() && slot->killObject->ActiveSelf() &&
                          !slot->normalObject->ActiveSelf());
        return out;
    }
    int StarsShown() const {
        int shown = 0;
        for (const auto& star : card->stars)
            shown += star->GetGameObject().ActiveSelf() ? 1 : 0;
        return shown;
    }
};

// Calls the trigger handler directly with the thief's collider, so a hit needs no driving and no
// physics step.
void Ram(PlayerWorld& world) {
    world.Player().GetComponent<Vennor::Player::PlayerInteraction>()->OnTriggerEnter(
        *world.Thief().col.Get());
}

class HealthSlots : public testing::TestWithParam<int> {};

// The template is switched off and is not one of the slots: a health of 3 must give three slots
// beside it, under the same parent.
TEST_P(HealthSlots, OneSlotPerHealthPointSpentInOrder) {
    const int health = GetParam();
    PlayerWorld world;
    Interface ui;
    world.LoadGame(
        "PlayerLevel", [health](Vennor::Core::Level& level) { level.thiefHealth = health; },
        [&ui](Engine::Scene& scene) { ui.Build(scene); });
    world.Frames(1);
    EXPECT_FALSE(ui.slotTemplate->GetGameObject().ActiveSelf());
    ASSERT_EQ(static_cast<int>(ui.gameUI->Slots().size()), health);
    EXPECT_EQ(ui.Killed(), std::vector<bool>(health, false));
    for (const auto& slot : ui.gameUI->Slots())
        EXPECT_EQ(slot->GetGameObject().Parent(), ui.slotTemplate->GetGameObject().Parent());

    for (int hit = 0; hit < health; ++hit) {
        // A new capture for each hit keeps a number logged by an earlier hit from satisfying this
        // one's check.
        Engine::LogCapture log;
        Ram(world);
        // Slots are spent from the front: with a health of 3, the second hit expects true, true,
        // false.
        std::vector<bool> expected(health, false);
        for (int i = 0; i <= hit; ++i)
            expected[i] = true;
        EXPECT_EQ(ui.Killed(), expected) << "after hit " << hit + 1;
        EXPECT_TRUE(log.Contains(std::to_string(hit)));
    }
}

INSTANTIATE_TEST_SUITE_P(Health, HealthSlots, testing::Values(3, 1));

struct StarCase {
    int stars;
    // What the card can show of the level's count: 4 gives 4, 0 gives none, and 9 is cut to the 5
    // images there are.
    int shown;
};

class CardStars : public testing::TestWithParam<StarCase> {};

TEST_P(CardStars, StarsShownUpToTheLevelsCount) {
    PlayerWorld world;
    Interface ui;
    const int stars = GetParam().stars;
    world.LoadGame(
        "PlayerLevel", [stars](Vennor::Core::Level& level) { level.thiefStars = stars; },
        [&ui](Engine::Scene& scene) { ui.Build(scene); });
    world.Frames(1);
    EXPECT_EQ(ui.StarsShown(), GetParam().shown);
    EXPECT_EQ(ui.card->nameText->GetText(), "DON KARLONE");
    EXPECT_EQ(ui.card->amountText->GetText(), "222.000.000$");
}

INSTANTIATE_TEST_SUITE_P(Stars, CardStars, testing::Values(StarCase{4, 4}, StarCase{0, 0}, StarCase{9, 5}));

TEST(PolicePanel, PresentsTheCardThenTucksItAwayWhenTheChaseStarts) {
    PlayerWorld world;
    Interface ui;
    world.LoadGame("PlayerLevel", {}, [&ui](Engine::Scene& scene) { ui.Build(scene); });
    world.Frames(1);
    auto* rect = ui.card->RectTransform();
    EXPECT_FLOAT_EQ(ui.panel->YPos(), -440.0f);
    EXPECT_EQ(rect->AnchoredPosition(), Engine::Vector2(540.0f, -440.0f));
    EXPECT_EQ(rect->LocalScale(), Engine::Vector3(1.5f));

    // The touch starts the chase, and 0.6 s has to cover the whole move back to the authored
    // position, to scale 1 and to full transparency.
    world.TouchDown(0);
    world.RunFor(0.6f);
    EXPECT_NEAR(rect->AnchoredPosition().x, 100.0f, 0.01f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 50.0f, 0.01f);
    EXPECT_NEAR(rect->LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(ui.card->fadeGroup->Alpha(), 0.0f, 1e-4f);
}

class ResultCard : public testing::TestWithParam<bool> {};

TEST_P(ResultCard, ShowsTheMarkTwoRealSecondsAfterTheOutcome) {
    const bool win = GetParam();
    PlayerWorld world;
    Interface ui;
    world.LoadGame("PlayerLevel", {}, [&ui](Engine::Scene& scene) { ui.Build(scene); });
    world.TouchDown(0);
    // Gives the card time to tuck itself away first, so the pose checked at the end proves that it
    // came back.
    world.RunFor(1.0f);
    if (win)
        GameManager::Instance().WinGame();
    else
        GameManager::Instance().Lose();
    // Game time now stands still, so a delay counted on it would never end. The marks must still
    // be off after 1.9 s and one of them on after 2.1 s.
    Engine::Time::SetTimeScale(0.0f);
    world.RunFor(1.9f);
    EXPECT_FALSE(ui.card->winObject->ActiveSelf());
    EXPECT_FALSE(ui.card->loseObject->ActiveSelf());
    world.RunFor(0.2f);
    EXPECT_EQ(ui.card->winObject->ActiveSelf(), win);
    EXPECT_EQ(ui.card->loseObject->ActiveSelf(), !win);

    Engine::Time::SetTimeScale(1.0f); // the card's own tweens run on game time
    world.RunFor(0.6f);
    // The same pose as at the start of the level: 540 and -440 at scale 1.5, fully opaque again.
    EXPECT_NEAR(ui.card->RectTransform()->AnchoredPosition().x, 540.0f, 0.01f);
    EXPECT_NEAR(ui.card->RectTransform()->AnchoredPosition().y, -440.0f, 0.01f);
    EXPECT_NEAR(ui.card->RectTransform()->LocalScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(ui.card->fadeGroup->Alpha(), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Outcome, ResultCard, testing::Bool());

TEST(StartPrompt, ShownOnceStartableAndHiddenWhenTheChaseStarts) {
    for (const char* level : {"PlayerLevel", "PlayerLevelCut"}) {
        SCOPED_TRACE(level);
        PlayerWorld world;
        Interface ui;
        world.LoadGame(level, {}, [&ui](Engine::Scene& scene) { ui.Build(scene); });
        world.Frames(1);
        const bool withCut = std::string(level) == "PlayerLevelCut";
        EXPECT_EQ(ui.prompt->startGameText->ActiveSelf(), !withCut);
        // The level with a cut keeps the prompt hidden on the first frame; within a second it must
        // be startable and show it.
        if (withCut) world.RunFor(1.0f);
        EXPECT_TRUE(ui.prompt->startGameText->ActiveSelf());
        world.TouchDown(0);
        EXPECT_EQ(GameManager::Instance().CurrentState(), Tollan::Core::GameState::InGame);
        EXPECT_FALSE(ui.prompt->startGameText->ActiveSelf());
    }
}

} // namespace
