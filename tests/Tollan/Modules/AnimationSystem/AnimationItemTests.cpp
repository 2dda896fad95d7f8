// Animation items: start values applied at once, real-time clocks, restarts, the timing of joined
// sequences, and the sine loops.
#include "Tollan/Modules/AnimationSystem/AnimationItemGroup.h"
#include "Tollan/Modules/AnimationSystem/AnimationItems.h"
#include "Tollan/Modules/AnimationSystem/AnimationLoops.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace AnimationTests {
namespace {

using namespace Tollan::Modules::AnimationSystem;
using Engine::GameObject;
using Engine::Vector3;
namespace Tw = Engine::Tween;

constexpr float Dt = 1.0f / 60.0f;
constexpr float Pi = 3.14159265f;

class AnimationFixture : public ::testing::Test {
public:
    Engine::Runtime rt{
        {.contentDir = VENNOR_TEST_DATA_DIR, .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1}};
    GameObject* canvas = nullptr;

    void SetUp() override {
        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
    }

    // An interface element whose item components are added while it is inactive, so playAtStart does not
    // fire before the test has set the fields; Activate() brings it to life.
    GameObject* Element(const std::string& name) {
        auto* go = GameObject::Create(name, *canvas, true);
        go->SetActive(false);
        return go;
    }
    template <typename T> T* Item(GameObject& go, bool playAtStart = false) {
        T* item = go.AddComponent<T>();
        item->SetPlayAtStart(playAtStart);
        if constexpr (!std::is_same_v<T, FadeAnimationItem>) item->target = &go;
        return item;
    }
    FadeAnimationItem* Fade(GameObject& go, float delay = 0, float duration = 0.5f) {
        if (!go.GetComponent<Engine::UI::CanvasGroup>()) go.AddComponent<Engine::UI::CanvasGroup>();
        auto* item = Item<FadeAnimationItem>(go);
        item->delay = delay;
        item->duration = duration;
        return item;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Frame(Dt);
    }
    // Frames until `seconds` have passed (rounded to whole frames).
    void RunFor(float seconds) { Frames(static_cast<int>(std::lround(seconds / Dt))); }
};

float AlphaOf(GameObject& go) {
    return go.GetComponent<Engine::UI::CanvasGroup>()->Alpha();
}

// Every kind with its defaults (rotation and move get end values to see), played at time scale 0: the
// start value is there at once, half-way is half-way (in-out sine), the end after `duration`, and
// the reverse jumps to the end value and comes back.
TEST_F(AnimationFixture, EachItemJumpsToItsStartAndReachesItsEndOnRealTime) {
    struct Case {
        const char* kind;
        std::function<BaseAnimationItem*(AnimationFixture&, GameObject&)> make;
        std::function<float(GameObject&)> read;
        float from, to;
    } cases[] = {
        {"Fade", [](AnimationFixture& f, GameObject& go) { return f.Fade(go); }, AlphaOf, 0, 1},
        {"Scale", [](AnimationFixture& f, GameObject& go) { return f.Item<ScaleAnimationItem>(go); },
         [](GameObject& go) { return go.GetTransform().LocalScale().y; }, 0, 1},
        {"Move",
         [](AnimationFixture& f, GameObject& go) {
             auto* m = f.Item<MoveAnimationItem>(go);
             m->from = {0, -200, 0};
             m->to = {0, 100, 5};
             return m;
         },
         [](GameObject& go) { return go.GetRectTransform()->AnchoredPosition().y; }, -200, 100},
        {"Rotate",
         [](AnimationFixture& f, GameObject& go) {
             auto* r = f.Item<RotateAnimationItem>(go);
             r->to = {0, 0, 90};
             return r;
         },
         [](GameObject& go) { return go.GetTransform().EulerAngles().z; }, 0, 90},
    };
    Engine::Time::SetTimeScale(0);
    for (auto& c : cases) {
        SCOPED_TRACE(c.kind);
        GameObject* go = Element(c.kind);
        go->GetTransform().SetLocalScale(Vector3(7)); // not a value any item starts from
        BaseAnimationItem* item = c.make(*this, *go);
        go->SetActive(true);
        const float span = c.to - c.from;

        Tw::TweenHandle tween = item->Animate();
        EXPECT_NEAR(c.read(*go), c.from, 1e-3f);
        RunFor(0.25f);
        EXPECT_NEAR(c.read(*go), c.from + span * 0.5f, std::abs(span) * 0.02f);
        RunFor(0.25f);
        EXPECT_NEAR(c.read(*go), c.to, 1e-3f);
        EXPECT_FALSE(tween.IsActive());

        item->AnimateReverse();
        EXPECT_NEAR(c.read(*go), c.to, 1e-3f);
        RunFor(0.5f);
        EXPECT_NEAR(c.read(*go), c.from, 1e-3f);
    }
}

TEST_F(AnimationFixture, AnimateAgainRestartsFromTheStartButLeavesJoinedTweensAlone) {
    GameObject* go = Element("Panel");
    FadeAnimationItem* fade = Fade(*go);
    fade->SetPlayAtStart(true);
    go->SetActive(true); // playAtStart: the standalone fade starts with the enabling
    EXPECT_NEAR(AlphaOf(*go), 0, 1e-4f);
    RunFor(0.25f);
    EXPECT_NEAR(AlphaOf(*go), 0.5f, 0.02f);

    Tw::TweenHandle restart = fade->Animate();
    EXPECT_NEAR(AlphaOf(*go), 0, 1e-4f);
    RunFor(0.4f);
    EXPECT_TRUE(restart.IsActive()); // the full duration again, counted from the second call
    RunFor(0.1f);
    EXPECT_FALSE(restart.IsActive());
    EXPECT_NEAR(AlphaOf(*go), 1, 1e-4f);

    // A tween joined into a sequence belongs to the sequence: clearing the item does not stop it.
    Tw::Sequence sequence = Tw::NewSequence().SetUpdate(true).Join(fade->AnimateReverse());
    fade->ClearAnimation();
    RunFor(0.25f);
    EXPECT_NEAR(AlphaOf(*go), 0.5f, 0.02f);
    RunFor(0.25f);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_NEAR(AlphaOf(*go), 0, 1e-4f);
}

// The first frame at which each element has left its start value, in seconds since Animate.
std::vector<float> StartTimes(std::vector<GameObject*> elements, float until,
                              const std::function<void()>& step) {
    std::vector<float> starts(elements.size(), -1);
    float t = 0;
    while (t < until) {
        step();
        t += Dt;
        for (size_t i = 0; i < elements.size(); ++i)
            if (starts[i] < 0 && AlphaOf(*elements[i]) > 0) starts[i] = t;
    }
    return starts;
}

TEST_F(AnimationFixture, DelaysAddUpInsideAGroupButNotWhenItemsRunByThemselves) {
    std::vector<GameObject*> elements;
    AnimationItemGroup* group = canvas->AddComponent<AnimationItemGroup>();
    group->playAtStart = false;
    for (float delay : {0.1f, 0.2f, 0.3f}) {
        GameObject* go = Element("E" + std::to_string(elements.size()));
        group->items.emplace_back(Fade(*go, delay, 0.2f));
        go->SetActive(true);
        go->GetComponent<Engine::UI::CanvasGroup>()->SetAlpha(1);
        elements.push_back(go);
    }
    auto step = [this] { rt.Frame(Dt); };
    // Both clocks at time scale 0: the group's sequence and the items alone run on real time.
    Engine::Time::SetTimeScale(0);

    struct Case {
        const char* how;
        std::vector<float> expectedStarts;
    } cases[] = {{"group", {0.1f, 0.3f, 0.6f}}, {"alone", {0.1f, 0.2f, 0.3f}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        Tw::TweenHandle sequence;
        if (std::string(c.how) == "group") {
            sequence = group->Animate();
        } else {
            for (auto& item : group->items)
                item->Animate();
        }
        // Each element shows its start value (0) from the call on, through its delay.
        for (GameObject* go : elements)
            EXPECT_EQ(AlphaOf(*go), 0);
        auto starts = StartTimes(elements, 0.9f, step);
        for (size_t i = 0; i < starts.size(); ++i) {
            EXPECT_GT(starts[i], c.expectedStarts[i] - 1e-4f) << i;
            EXPECT_LE(starts[i], c.expectedStarts[i] + Dt + 1e-4f) << i;
        }
        for (GameObject* go : elements)
            EXPECT_EQ(AlphaOf(*go), 1);
    }
}

TEST_F(AnimationFixture, JoinedSequenceEndsWithItsLastItemAndRunsOnItsOwnClock) {
    std::vector<GameObject*> elements;
    AnimationItemGroup* group = canvas->AddComponent<AnimationItemGroup>();
    group->playAtStart = false;
    // Ends: 0.1 + 0.5 = 0.6, then 0.3 + 0.1 = 0.4: the first item ends last.
    for (auto [delay, duration] : {std::pair{0.1f, 0.5f}, std::pair{0.2f, 0.1f}}) {
        GameObject* go = Element("E" + std::to_string(elements.size()));
        group->items.emplace_back(Fade(*go, delay, duration));
        go->SetActive(true);
        elements.push_back(go);
    }
    Tw::TweenHandle sequence = group->Animate();
    EXPECT_NEAR(sequence.Duration(), 0.6f, 1e-5f);

    // A sequence on scaled time holds items that would run on real time by themselves: at time scale 0
    // it does not move.
    Tw::Sequence scaled = Tw::NewSequence();
    sequence.Kill();
    for (auto& item : group->items)
        scaled.Join(item->AnimateReverse());
    Engine::Time::SetTimeScale(0);
    RunFor(1.0f);
    EXPECT_TRUE(scaled.IsActive());
    for (GameObject* go : elements)
        EXPECT_EQ(AlphaOf(*go), 1);
    Engine::Time::SetTimeScale(1);
    RunFor(0.55f);
    EXPECT_TRUE(scaled.IsActive());
    RunFor(0.1f);
    EXPECT_FALSE(scaled.IsActive());
    for (GameObject* go : elements)
        EXPECT_EQ(AlphaOf(*go), 0);
}

TEST_F(AnimationFixture, ItemWithoutItsTargetReportsItAndReturnsNoTween) {
    GameObject* go = GameObject::Create("Plain"); // no rectangle, no alpha group
    go->SetActive(false);
    auto* move = go->AddComponent<MoveAnimationItem>();
    move->SetPlayAtStart(false);
    move->target = go;
    auto* scale = go->AddComponent<ScaleAnimationItem>();
    scale->SetPlayAtStart(false);
    auto* fade = go->AddComponent<FadeAnimationItem>();
    fade->SetPlayAtStart(false);
    Engine::LogCapture cap;
    go->SetActive(true);
    EXPECT_FALSE(move->Animate().IsActive());
    EXPECT_FALSE(scale->Animate().IsActive());
    EXPECT_FALSE(fade->Animate().IsActive());
    EXPECT_TRUE(cap.Contains("MoveAnimationItem on \"Plain\": target \"Plain\" is not an interface object"));
    EXPECT_TRUE(cap.Contains("ScaleAnimationItem on \"Plain\" has no target to animate"));
    EXPECT_TRUE(cap.Contains("FadeAnimationItem on \"Plain\" has no fadeGroup to fade"));
    EXPECT_FALSE(move->Validate().empty());
    EXPECT_FALSE(fade->Validate().empty());
}

// Loops --------------------------------------------------------------------------------------------

TEST_F(AnimationFixture, LoopsFollowTheirSineOnTheirClock) {
    struct Case {
        const char* name;
        float timeScale;
        std::function<void(GameObject&)> add;
        std::function<float(GameObject&)> read;
        std::function<float(float t)> expected; // t: seconds of the loop's clock
    } cases[] = {
        {"move, no rectangle", 1,
         [](GameObject& go) {
             go.GetTransform().SetLocalPosition({10, 20, 30});
             go.AddComponent<MoveAnimationLoop>();
         },
         [](GameObject& go) { return go.GetTransform().LocalPosition().z; },
         [](float t) { return 30 + std::sin(t * 5); }},
        {"move, frozen", 0, [](GameObject& go) { go.AddComponent<MoveAnimationLoop>(); },
         [](GameObject& go) { return go.GetTransform().LocalPosition().x; }, [](float) { return 0.0f; }},
        {"scale", 1, [](GameObject& go) { go.AddComponent<ScaleAnimationLoop>(); },
         [](GameObject& go) { return go.GetTransform().LocalScale().x; },
         [](float t) { return 1 + std::sin(t * 5); }},
        {"scale, frozen, time independent", 0,
         [](GameObject& go) { go.AddComponent<ScaleAnimationLoop>()->timeIndependent = true; },
         [](GameObject& go) { return go.GetTransform().LocalScale().x; },
         [](float t) { return 1 + std::sin(t * 5); }},
        {"scale, frozen", 0, [](GameObject& go) { go.AddComponent<ScaleAnimationLoop>(); },
         [](GameObject& go) { return go.GetTransform().LocalScale().x; }, [](float) { return 1.0f; }},
        {"rotate about z after a start turn", 1,
         [](GameObject& go) {
             go.GetTransform().SetEulerAngles({0, 90, 0});
             auto* loop = go.AddComponent<RotateAnimationLoop>();
             loop->magnitudeX = loop->magnitudeY = 0;
             loop->magnitudeZ = 40;
         },
         // The offset is applied in the object's own frame, after the start rotation.
         [](GameObject& go) {
             Engine::Quaternion offset =
                 glm::inverse(Engine::EulerToQuaternion({0, 90, 0})) * go.GetTransform().Rotation();
             return Engine::QuaternionToEuler(offset).z;
         },
         [](float t) {
             float a = 40 * std::sin(t * 5);
             return a < 0 ? a + 360 : a;
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Time::SetTimeScale(c.timeScale);
        GameObject* go = GameObject::Create(c.name);
        c.add(*go);
        float t = 0;
        float worst = 0;
        for (int frame = 0; frame < 90; ++frame) {
            rt.Frame(Dt);
            t += Dt;
            float got = c.read(*go), want = c.expected(t);
            float diff = std::abs(got - want);
            if (diff > 180) diff = 360 - diff; // angles
            worst = std::max(worst, diff);
        }
        EXPECT_LT(worst, 0.05f);
        Engine::Destroy(go);
        rt.Frame(Dt);
    }
    Engine::Time::SetTimeScale(1);
}

TEST_F(AnimationFixture, MoveLoopPeakPeriodAndNewCentreAfterReenabling) {
    GameObject* go = GameObject::Create("Bob");
    auto* loop = go->AddComponent<MoveAnimationLoop>();
    // Peak at t = pi / 10 (a quarter of the 2 pi / 5 period): +1 on every axis.
    float peak = Pi / 10, t = 0;
    while (t + Dt <= peak + 1e-6f) {
        rt.Frame(Dt);
        t += Dt;
    }
    EXPECT_NEAR(go->GetTransform().LocalPosition().x, std::sin(t * 5), 1e-4f);
    EXPECT_GT(go->GetTransform().LocalPosition().y, 0.98f);

    loop->resetOnEnable = false;
    loop->SetEnabled(false);
    Vector3 displaced = go->GetTransform().LocalPosition();
    rt.Frame(Dt);
    EXPECT_EQ(go->GetTransform().LocalPosition(), displaced); // stays where it stopped
    loop->SetEnabled(true);
    rt.Frame(Dt);
    t += Dt; // the timer went on from where it was
    EXPECT_NEAR(go->GetTransform().LocalPosition().x, displaced.x + std::sin(t * 5), 1e-4f);

    // With resetOnEnable the timer restarts at 0 around the point of enabling.
    loop->resetOnEnable = true;
    loop->SetEnabled(false);
    displaced = go->GetTransform().LocalPosition();
    loop->SetEnabled(true);
    rt.Frame(Dt);
    EXPECT_NEAR(go->GetTransform().LocalPosition().x, displaced.x + std::sin(Dt * 5), 1e-4f);
}

TEST_F(AnimationFixture, MoveLoopWithARectangleSwingsItsAnchoredPositionInTheXYPlane) {
    GameObject* go = Element("Badge");
    go->GetRectTransform()->SetAnchoredPosition3D({50, 60, 7});
    auto* loop = go->AddComponent<MoveAnimationLoop>();
    loop->anchoredTarget = go;
    loop->magnitudeY = 10;
    go->SetActive(true);
    Frames(6);
    float s = std::sin(6 * Dt * 5);
    Vector3 p = go->GetRectTransform()->AnchoredPosition3D();
    EXPECT_NEAR(p.x, 50 + s, 1e-3f);
    EXPECT_NEAR(p.y, 60 + 10 * s, 1e-3f);
    EXPECT_EQ(p.z, 7); // the z of the rectangle is not part of the motion
}

} // namespace
} // namespace AnimationTests
