// Questions: freezing and unfreezing the game, answer buttons copied from the template, dropped and
// forced questions, and the popup's entrance and exit on their clocks.
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/AnimationSystem/AnimationItems.h"
#include "Tollan/Modules/AskSystem/AskManager.h"
#include "Tollan/Modules/AskSystem/AskPopup.h"

#include "Engine/Core/Time.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Selectable.h"

#include <cmath>

namespace AskTests {
namespace {

using namespace Tollan::Modules::AskSystem;
using Engine::Color;
using Engine::GameObject;

// RunFor divides by this step to get its frame count, so it has to match the step of
// ModuleWorld::Frames. The usual 0.55 s makes 33 frames, just past the 30 that the 0.5 s fade
// takes.
constexpr float Dt = 1.0f / 60.0f;

// The bootstrap with an AskManager whose popup fades in and out (0.5 s) and copies its answer buttons
// from a template under "Answers".
struct AskWorld {
    ModuleTests::ModuleWorld world;
    AskManager* manager = nullptr;
    // The popup, group and answers pointers stay null in a world built without the popup; Visible,
    // Button and Label must not be called there.
    AskPopup* popup = nullptr;
    Engine::UI::CanvasGroup* group = nullptr;
    GameObject* answers = nullptr;

    explicit AskWorld(bool withPopup = true) {
        world.BootWith([&](GameObject& root) {
            auto* holder = GameObject::Create("Questions", root, true);
            holder->AddComponent<Engine::UI::Canvas>();
            manager = holder->AddComponent<AskManager>();
            // Leaves askPopup unset, for the test of the missing popup.
            if (!withPopup) return;
            auto* popupObject = GameObject::Create("Popup", *holder, true);
            // Goes on before the fade item, which is given no fadeGroup here and works on the
            // group of its own object.
            group = popupObject->AddComponent<Engine::UI::CanvasGroup>();
            popupObject->AddComponent<Tollan::Modules::AnimationSystem::FadeAnimationItem>();
            popup = popupObject->AddComponent<AskPopup>();
            popup->questionText =
                GameObject::Create("Text", *popupObject, true)->AddComponent<Engine::UI::Text>();
            answers = GameObject::Create("Answers", *popupObject, true);
            // First child of Answers, at index 0, so the copied buttons follow from index 1.
            auto* templateObject = GameObject::Create("AnswerTemplate", *answers, true);
            templateObject->AddComponent<Engine::UI::Image>();
            popup->answerButtonTemplate = templateObject->AddComponent<Engine::UI::Button>();
            GameObject::Create("Label", *templateObject, true)
                ->AddComponent<Engine::UI::Text>()
                ->SetText("?");
            manager->askPopup = popup;
        });
    }
    // The time scale is set through a static call and does not belong to the world, so it is put
    // back to 1 whatever the test left. The world member is still alive while this body runs,
    // which the last frame needs.
    ~AskWorld() {
        Engine::Time::SetTimeScale(1);
        // Replaced answer buttons are destroyed at the end of a frame; let that frame run before the
        // runtime goes (tearing down with destructions still queued is not safe in the engine today).
        world.Frames(1);
    }

    // Rounds to whole frames; RunFor(Dt) is exactly one, enough to carry out queued destructions.
    void RunFor(float seconds) { world.Frames(static_cast<int>(std::lround(seconds / Dt))); }
    bool Visible() const { return popup->GetGameObject().ActiveSelf(); }
    Engine::UI::Button& Button(size_t i) const { return *popup->Buttons().at(i); }
    std::string Label(size_t i) const {
        return Button(i).GetGameObject().GetComponentInChildren<Engine::UI::Text>(true)->GetText();
    }
};

TEST(Ask, FrozenQuestionComesInOnRealTimeAndTheAnswerRunsThenUnfreezes) {
    AskWorld w;
    Engine::LogCapture cap;
    struct Seen {
        bool asking;
        float timeScale;
    };
    // Filled from inside the answer's action, to show what the manager's state and the clock are
    // at that moment.
    std::vector<Seen> seen;
    Question question("Get 250 diamonds?",
                      {QuestionAnswer("YES!", Color(0, 1, 0, 1),
                                      [&] {
                                          // Marks the moment of the action in the log, so that its
                                          // place can be compared with the manager's own answer
                                          // line.
                                          Engine::Log::Info("Answer is Yes");
                                          seen.push_back({w.manager->IsAsking(), Engine::Time::TimeScale()});
                                      }),
                       QuestionAnswer("NO!", Color(1, 0, 0, 1))});
    w.manager->Ask(question, true);
    EXPECT_EQ(Engine::Time::TimeScale(), 0);
    EXPECT_TRUE(w.manager->IsAsking());
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.popup->questionText->GetText(), "Get 250 diamonds?");
    EXPECT_TRUE(cap.Contains("Question => <color=White>Get 250 diamonds?</color>"));
    // The fade puts its start value in place at once, before any frame has run.
    EXPECT_NEAR(w.group->Alpha(), 0, 1e-4f);
    w.RunFor(0.55f);
    EXPECT_NEAR(w.group->Alpha(), 1, 1e-4f); // came in although the game is frozen

    w.Button(0).Press();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].asking); // the action runs before the module is told
    EXPECT_EQ(seen[0].timeScale, 0);
    EXPECT_FALSE(w.manager->IsAsking());
    EXPECT_EQ(Engine::Time::TimeScale(), 1);
    auto texts = cap.Texts();
    // Gives the index of the first matching line, or the size of the list if there is none. The
    // two checks below therefore also prove that both lines exist: the first index is below the
    // second, and the second is below the size.
    auto at = [&](const char* line) { return std::find(texts.begin(), texts.end(), line) - texts.begin(); };
    EXPECT_LT(at("Answer is Yes"),
              at("Question => <color=White>Get 250 diamonds?</color> Answer => <color=White>YES!</color>"));
    EXPECT_LT(at("Question => <color=White>Get 250 diamonds?</color> Answer => <color=White>YES!</color>"),
              static_cast<long>(texts.size()));

    // The exit runs on the game's clock, which is running again.
    EXPECT_TRUE(w.Visible());
    w.RunFor(0.55f);
    EXPECT_FALSE(w.Visible());
}

TEST(Ask, AnswersBecomeButtonsInOrderAndReplaceThePreviousOnes) {
    AskWorld w;
    GameObject& templateObject = w.popup->answerButtonTemplate->GetGameObject();
    w.manager->Ask(
        Question("First?", {QuestionAnswer("A", Color(1, 0, 0, 1)), QuestionAnswer("B", Color(0, 1, 0, 1))}));
    EXPECT_FALSE(templateObject.ActiveSelf()); // hidden at creation
    ASSERT_EQ(w.popup->Buttons().size(), 2u);
    // Answering frees the manager; without this the next question, which is not forced, would be
    // dropped.
    w.Button(0).Press();
    // Held as Ref because it tests false once its object is destroyed, which the check after the
    // frame relies on. Plain pointers would dangle there.
    std::vector<Engine::Ref<GameObject>> old{&w.Button(0).GetGameObject(), &w.Button(1).GetGameObject()};

    struct Expected {
        const char* text;
        // The alpha of 0.5 on Blue shows that the whole colour reaches the button, not just red,
        // green and blue.
        Color color;
    } expected[] = {{"Red", Color(1, 0, 0, 1)}, {"Green", Color(0, 1, 0, 1)}, {"Blue", Color(0, 0, 1, 0.5f)}};
    std::vector<QuestionAnswer> list;
    for (auto& e : expected)
        list.emplace_back(e.text, e.color);
    w.manager->Ask(Question("Colour?", list));
    for (auto& o : old)
        EXPECT_FALSE(o->ActiveSelf()); // off at once, gone at the end of the frame
    w.RunFor(Dt);
    for (auto& o : old)
        EXPECT_FALSE(o);

    // The old pair is gone by now, so the three copies take indices 1 to 3 behind the template.
    ASSERT_EQ(w.popup->Buttons().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GameObject& copy = w.Button(i).GetGameObject();
        EXPECT_EQ(copy.Parent(), w.answers);
        EXPECT_EQ(copy.SiblingIndex(), static_cast<int>(i) + 1); // after the template, in list order
        EXPECT_TRUE(copy.ActiveSelf());
        EXPECT_EQ(w.Label(i), expected[i].text);
        EXPECT_EQ(copy.GetComponent<Engine::UI::Image>()->GetColor(), expected[i].color);
    }
}

TEST(Ask, SecondQuestionIsDroppedUntilTheFirstIsAnswered) {
    AskWorld w;
    w.manager->Ask(Question("One?", {QuestionAnswer("Ok", Color(1, 1, 1, 1))}));
    // Asks for a freeze on purpose: a dropped question must leave the clock alone as well as the
    // text.
    w.manager->Ask(Question("Two?", {QuestionAnswer("Ok", Color(1, 1, 1, 1))}), true);
    EXPECT_EQ(w.popup->questionText->GetText(), "One?");
    EXPECT_EQ(Engine::Time::TimeScale(), 1); // the dropped question froze nothing
    EXPECT_EQ(w.manager->CurrentQuestion()->Text(), "One?");
    // With the first question answered, the third is accepted without being forced.
    w.Button(0).Press();
    w.manager->Ask(Question("Three?", {QuestionAnswer("Ok", Color(1, 1, 1, 1))}));
    EXPECT_EQ(w.popup->questionText->GetText(), "Three?");
    EXPECT_TRUE(w.manager->IsAsking());
}

TEST(Ask, TappingTwiceBeforeThePopupHasLeftRunsActionAndHandlerTwice) {
    AskWorld w;
    Engine::LogCapture cap;
    int actions = 0;
    w.manager->Ask(Question("Twice?", {QuestionAnswer("Yes", Color(1, 1, 1, 1), [&] { ++actions; })}), true);
    w.RunFor(0.5f);
    w.Button(0).Press();
    // The first tap has already ended the question and lifted the freeze, but the popup is only
    // 0.1 s into its 0.5 s exit and still active.
    w.RunFor(0.1f); // leaving; the buttons still take taps
    w.Button(0).Press();
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(cap.Count("Question => <color=White>Twice?</color> Answer => <color=White>Yes</color>"), 2);
    EXPECT_FALSE(w.manager->IsAsking());
    EXPECT_EQ(Engine::Time::TimeScale(), 1);
    // Counted from the second tap: a full exit of 0.5 s fits into these 33 frames.
    w.RunFor(0.55f); // the exit started again with the second tap
    EXPECT_FALSE(w.Visible());
}

TEST(Ask, ForcedQuestionReplacesTheWaitingOneAndKeepsItsFreezeUntilAnswered) {
    AskWorld w;
    int oldActions = 0, newActions = 0;
    w.manager->Ask(Question("Old?", {QuestionAnswer("Old", Color(1, 1, 1, 1), [&] { ++oldActions; })}), true);
    // This pointer stays valid after the replacement because the old button is destroyed only at
    // the end of a frame, and no frame runs before the Press below. Adding one in between would
    // leave it dangling.
    Engine::UI::Button* oldButton = &w.Button(0);
    // Asked without a freeze but forced. The clock must still stand at 0 afterwards, since the
    // freeze of the old question passes on to this one.
    w.manager->Ask(Question("New?", {QuestionAnswer("New", Color(1, 1, 1, 1), [&] { ++newActions; })}), false,
                   true);
    oldButton->Press(); // already off: the replaced question's answers never run
    EXPECT_EQ(oldActions, 0);
    EXPECT_EQ(w.popup->questionText->GetText(), "New?");
    EXPECT_EQ(Engine::Time::TimeScale(), 0);

    w.Button(0).Press();
    EXPECT_EQ(newActions, 1);
    EXPECT_FALSE(w.manager->IsAsking());
    EXPECT_EQ(Engine::Time::TimeScale(), 1); // the freeze of the replaced question ends with this answer
}

TEST(Ask, NewQuestionWhileThePreviousOneLeavesStaysOnScreen) {
    AskWorld w;
    w.manager->Ask(Question("First?", {QuestionAnswer("Ok", Color(1, 1, 1, 1))}));
    w.RunFor(0.5f);
    w.Button(0).Press();
    // The first exit is 0.2 s in, with 0.3 s still to go when the second question arrives.
    w.RunFor(0.2f);
    w.manager->Ask(Question("Second?", {QuestionAnswer("Ok", Color(1, 1, 1, 1))}));
    // If the end of the old exit still took effect, it would hide the popup within this second,
    // although the new question is waiting.
    w.RunFor(1.0f); // past the end of the first question's exit
    EXPECT_TRUE(w.Visible());
    EXPECT_NEAR(w.group->Alpha(), 1, 1e-4f);
    EXPECT_TRUE(w.manager->IsAsking());
}

TEST(Ask, TheExitRunsOnTheGameClockWhileTheEntranceRunsOnRealTime) {
    AskWorld w;
    Engine::Time::SetTimeScale(0); // paused by someone else; the question itself freezes nothing
    w.manager->Ask(Question("Paused?", {QuestionAnswer("Ok", Color(1, 1, 1, 1))}));
    w.RunFor(0.55f);
    EXPECT_NEAR(w.group->Alpha(), 1, 1e-4f);
    w.Button(0).Press();
    EXPECT_EQ(Engine::Time::TimeScale(), 0); // not its freeze to lift
    // Twice the length of the exit in real time, and still no progress at time scale 0.
    w.RunFor(1.0f);
    EXPECT_TRUE(w.Visible());
    EXPECT_NEAR(w.group->Alpha(), 1, 1e-4f); // jumped to its end value, waiting for the game's clock
    // Only now does the exit start to move, so its full 0.5 s has to pass before the popup is
    // hidden.
    Engine::Time::SetTimeScale(1);
    w.RunFor(0.55f);
    EXPECT_FALSE(w.Visible());
}

TEST(Ask, QuestionWithoutAnswersWaitsUntilAForcedOneReplacesIt) {
    AskWorld w;
    Engine::LogCapture cap;
    w.manager->Ask(Question("Stuck?", std::vector<QuestionAnswer>{}));
    EXPECT_TRUE(w.popup->Buttons().empty());
    EXPECT_EQ(w.popup->questionText->GetText(), "Stuck?");
    EXPECT_TRUE(cap.Contains(
        "AskManager: the question \"Stuck?\" has no answers; only a forced question can replace it"));
    // Time alone does not release the question: with no button to press, the manager goes on
    // asking.
    w.RunFor(1.0f);
    EXPECT_TRUE(w.manager->IsAsking());
    // The last argument forces the question through; without it the manager, still asking, would
    // drop it.
    w.manager->Ask(Question("Free?", {QuestionAnswer("Ok", Color(1, 1, 1, 1))}), false, true);
    w.Button(0).Press();
    EXPECT_FALSE(w.manager->IsAsking());
}

TEST(Ask, MissingPopupIsReportedAndFreezesNothing) {
    AskWorld w(false);
    Engine::LogCapture cap;
    // The freeze is requested, yet the time scale has to stay at 1, because the question is turned
    // down before the clock is touched.
    w.manager->Ask(Question("Lost?", {QuestionAnswer("Ok", Color(1, 1, 1, 1))}), true);
    EXPECT_TRUE(cap.Contains("AskManager: askPopup is not set; the question \"Lost?\" was not asked"));
    EXPECT_FALSE(w.manager->IsAsking());
    EXPECT_EQ(Engine::Time::TimeScale(), 1);
}

TEST(Ask, FreezingWithoutTheTimeModuleRaisesAnErrorNamingItAndChangesNothing) {
    AskWorld w;
    Engine::Destroy(&Tollan::Core::TollanTimeManager::Instance());
    // Destruction is carried out at the end of a frame, so one must run before the time module is
    // really gone.
    w.RunFor(Dt);
    try {
        // Only a question that freezes is asked here, as the freeze is what needs the time module.
        w.manager->Ask(Question("Frozen?", {QuestionAnswer("Ok", Color(1, 1, 1, 1))}), true);
        ADD_FAILURE() << "no error for the missing module";
    } catch (const Engine::MissingReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("TollanTimeManager"), std::string::npos);
    }
    // The error has to come before any change of state. A manager left asking would drop later
    // questions, with no popup on screen to answer.
    EXPECT_FALSE(w.manager->IsAsking());
    EXPECT_FALSE(w.Visible());
}

} // namespace
} // namespace AskTests
