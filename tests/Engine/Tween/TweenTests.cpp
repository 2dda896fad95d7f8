#include "TweenTestSupport.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/Time.h"
#include "Engine/Runtime/Runtime.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace Engine;
using namespace Engine::Tween;
using TweenTesting::ExpectNear;
using TweenTesting::FakeGroup;
using TweenTesting::FakeImage;

namespace {
class TweenTest : public TweenTesting::TweenFixture {};
} // namespace

TEST_F(TweenTest, EasesAlongTheWayAndLandsExactlyOnTheEnd) {
    float value = 3.0f;
    int completions = 0;
    float* v = &value;
    TweenHandle h = To([v] { return *v; }, [v](float x) { *v = x; }, 13.0f, 1.0f)
                        .SetEase(Ease::InOutSine)
                        .OnComplete([&] { ++completions; });
    Step(0.25f);
    EXPECT_NEAR(value, 3.0f + 10.0f * Evaluate(Ease::InOutSine, 0.25f), 1e-5f);
    EXPECT_TRUE(h.IsActive());
    Step(0.25f, 2);
    EXPECT_NEAR(value, 3.0f + 10.0f * Evaluate(Ease::InOutSine, 0.75f), 1e-5f);
    Step(0.3f); // overshoots the end: the end value, exactly, and one completion
    EXPECT_EQ(value, 13.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(h.IsComplete());
    Step(0.25f, 4);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float value = 0.0f;
    float* v = &value;
    To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f);
    Step(0.5f);
    EXPECT_NEAR(value, 0.75f, 1e-6f);
}

// Without From the start is the target's value when the delay ends; From applies at once.
TEST_F(TweenTest, DelayedStartReadsTheTargetLateButFromAppliesAtOnce) {
    FakeGroup read, given;
    read.alpha = 1.0f;
    given.alpha = 1.0f;
    FadeTo(read, 0.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    FadeTo(given, 1.0f, 1.0f).From(0.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    EXPECT_EQ(given.alpha, 0.0f) << "From applies when it is called";
    read.alpha = 0.8f; // changed during the delay
    Step(0.25f);
    EXPECT_EQ(given.alpha, 0.0f);
    EXPECT_EQ(read.alpha, 0.8f);
    // One frame that crosses the end of the delay carries the rest into the tween.
    Step(0.5f);
    EXPECT_NEAR(given.alpha, 0.25f, 1e-6f);
    EXPECT_NEAR(read.alpha, 0.6f, 1e-6f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
    float scaled = 0.0f, unscaled = 0.0f;
    TweenHandle s = Linear(scaled, 0.0f, 1.0f, 1.0f);
    TweenHandle u = Linear(unscaled, 0.0f, 1.0f, 1.0f).SetUpdate(true);
    Step(0.125f, 4, 0.0f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-6f);
    Step(0.125f, 4, 0.0f);
    EXPECT_TRUE(u.IsComplete());
    EXPECT_TRUE(s.IsActive());
    Step(0.5f, 1, 1.0f);
    EXPECT_NEAR(scaled, 0.5f, 1e-6f);
}

TEST_F(TweenTest, KillStopsWhereItIsUnlessAskedToComplete) {
    float a = 0.0f, b = 0.0f;
    int aDone = 0, bDone = 0;
    TweenHandle ha = Linear(a, 0.0f, 1.0f, 1.0f).OnComplete([&] { ++aDone; });
    TweenHandle hb = Linear(b, 0.0f, 1.0f, 1.0f).OnComplete([&] { ++bDone; });
    Step(0.25f);
    ha.Kill();
    hb.Kill(true);
    EXPECT_NEAR(a, 0.25f, 1e-6f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_FALSE(ha.IsActive());
    EXPECT_FALSE(ha.IsComplete());
    EXPECT_TRUE(hb.IsComplete());
    Step(0.25f, 4);
    EXPECT_NEAR(a, 0.25f, 1e-6f);
    EXPECT_EQ(aDone + bDone, 1);
    hb.Kill(true); // an ended tween ignores further kills
    EXPECT_EQ(bDone, 1);
}

// A handle stays tied to its own tween after the pooled slot is reused.
TEST_F(TweenTest, StaleHandlesDoNotReachTheSlotsNextTween) {
    float a = 0.0f, b = 0.0f;
    TweenHandle first = Linear(a, 0.0f, 1.0f, 0.25f);
    Step(0.25f);
    ASSERT_TRUE(first.IsComplete());
    std::vector<TweenHandle> later;
    for (int i = 0; i < manager.PoolCapacity(); ++i)
        later.push_back(Linear(b, 0.0f, 1.0f, 1.0f));
    first.Kill();
    first.SetEase(Ease::InExpo).SetDelay(5.0f).From(0.5f);
    EXPECT_EQ(b, 0.0f) << "From on a stale handle wrote through a reused slot";
    for (const auto& h : later)
        EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(first.IsComplete()) << "the outcome is remembered after the slot was reused";
    Step(0.5f);
    EXPECT_NEAR(b, 0.5f, 1e-6f);
    TweenHandle empty;
    empty.Kill();
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FALSE(empty.SetEase(Ease::Linear).IsComplete());
}

TEST_F(TweenTest, KillAllTakesOnlyTheTargetsOwnTweens) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    TweenHandle move = LocalMoveTo(a.GetTransform(), {1, 0, 0}, 1.0f);
    TweenHandle scale = ScaleTo(a.GetTransform(), 2.0f, 1.0f);
    TweenHandle other = ScaleTo(b.GetTransform(), 2.0f, 1.0f);
    TweenHandle inside = LocalRotateTo(a.GetTransform(), Vector3(0, 90, 0), 1.0f);
    Sequence seq = NewSequence().Join(inside);
    EXPECT_EQ(KillAll(a.GetTransform()), 2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_TRUE(inside.IsActive()) << "a tween in a sequence is left to its sequence";
    Step(0.5f);
    EXPECT_EQ(a.GetTransform().LocalPosition(), Vector3(0.0f));
    EXPECT_EQ(a.GetTransform().LocalScale(), Vector3(1.0f));
    EXPECT_TRUE(seq.IsActive());

    FakeImage image;
    ColorTo(image, Color(0, 0, 1, 1), 1.0f);
    FadeTo(image, 0.0f, 1.0f).SetDelay(0.5f);
    EXPECT_EQ(KillAll(image, true), 2) << "interface targets are found by their object";
    EXPECT_EQ(image.color, Color(0, 0, 1, 0)) << "completed in order: colour, then the later fade";
}

TEST_F(TweenTest, TweensOfDestroyedTargetsAreDroppedSilently) {
    auto group = std::make_unique<FakeGroup>();
    int completions = 0;
    TweenHandle fade = FadeTo(*group, 0.0f, 1.0f).OnComplete([&] { ++completions; });
    float field = 0.0f;
    To(Ref<Object>(group.get()), field, 1.0f, 1.0f); // a value in place, bounded by its owner
    GameObject& object = Make("Doomed");
    TweenHandle move = LocalMoveTo(object.GetTransform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Step(0.25f);
    int writes = group->writes;
    float fieldBefore = field;
    group->Destroy();
    scene.reset(); // frees the transform: touching it now is a use after free
    Step(0.25f, 4);
    EXPECT_EQ(group->writes, writes);
    EXPECT_EQ(field, fieldBefore);
    EXPECT_GT(fieldBefore, 0.0f);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(move.IsComplete());
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(FadeTo(*group, 1.0f, 1.0f).IsActive()) << "no tween starts on a destroyed target";
}

// Tweens write in creation order within a frame, also across the blocks of the fast update lane and
// when a later tween is starting or ending while earlier ones run.
TEST_F(TweenTest, TheLatestTweenOnAValueWritesLast) {
    float shared = 0.0f;
    for (int i = 0; i < 40; ++i)
        Linear(shared, 0.0f, 1.0f, 10.0f);
    Step(0.5f);
    EXPECT_NEAR(shared, 0.05f, 1e-6f);
    Linear(shared, 10.0f, 20.0f, 1.0f);
    Step(0.5f); // the last tween starts in this update and must still win over the 40 running ones
    EXPECT_NEAR(shared, 15.0f, 1e-5f);
    Step(1.0f); // and when it ends
    EXPECT_EQ(shared, 20.0f);
}

// Floats written in place take a shorter path through the update than setters do. Both must give the
// same values: in blocks of one curve, of mixed curves, and next to a value whose owner dies mid-run.
TEST_F(TweenTest, InPlaceFloatsFollowTheSameCurvesAsSetters) {
    constexpr int N = 70; // more than two update blocks
    std::vector<float> inPlace(N, 0.0f), viaSetter(N, 0.0f);
    auto owner = std::make_unique<FakeGroup>();
    float owned = 0.0f;
    auto easeOf = [](int i) { return i < 35 ? Ease::InOutSine : i % 2 ? Ease::OutQuad : Ease::Linear; };
    for (int i = 0; i < N; ++i) {
        To(inPlace[i], 10.0f + i, 0.5f + 0.01f * i).From(-1.0f).SetEase(easeOf(i));
        if (i == 40) To(Ref<Object>(owner.get()), owned, 5.0f, 1.0f).From(0.0f).SetEase(Ease::Linear);
    }
    for (int i = 0; i < N; ++i) {
        float* v = &viaSetter[i];
        To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f + i, 0.5f + 0.01f * i)
            .From(-1.0f)
            .SetEase(easeOf(i));
    }
    float ownedWhenDestroyed = 0.0f;
    for (int frame = 1; frame <= 15; ++frame) {
        Step(0.1f);
        if (frame == 3) {
            EXPECT_NEAR(inPlace[0], -1.0f + 11.0f * Evaluate(Ease::InOutSine, 0.3f / 0.5f), 1e-5f);
            EXPECT_NEAR(owned, 1.5f, 1e-5f);
            owner->Destroy();
            ownedWhenDestroyed = owned;
        }
        for (int i = 0; i < N; ++i)
            ASSERT_NEAR(inPlace[i], viaSetter[i], 1e-5f) << "tween " << i << " at frame " << frame;
    }
    EXPECT_EQ(owned, ownedWhenDestroyed) << "its owner is gone: not written again";
    for (int i = 0; i < N; ++i)
        EXPECT_EQ(inPlace[i], 10.0f + i) << "lands exactly on the end";
    EXPECT_EQ(manager.ActiveCount(), 0);
}

// Callbacks that create or kill tweens while the manager updates: new tweens start on the next
// update; killed ones are skipped at once, even later in the same update.
TEST_F(TweenTest, CallbacksMayStartAndKillTweensDuringAnUpdate) {
    float first = 0.0f, victim = 0.0f, spawned = 0.0f;
    TweenHandle child, later;
    Linear(first, 0.0f, 1.0f, 0.25f).OnComplete([&] {
        later.Kill();
        child = Linear(spawned, 0.0f, 1.0f, 1.0f);
    });
    later = Linear(victim, 0.0f, 1.0f, 1.0f); // its turn comes after the killer's in each update
    Step(0.25f);
    EXPECT_EQ(victim, 0.0f) << "killed before its turn in the same update";
    EXPECT_FALSE(later.IsActive());
    ASSERT_TRUE(child.IsActive());
    EXPECT_EQ(child.Elapsed(), 0.0f) << "created during the update: not advanced yet";
    Step(0.25f);
    EXPECT_NEAR(spawned, 0.25f, 1e-6f);

    // A callback that throws is reported and the rest of the frame goes on.
    float after = 0.0f;
    To([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f).OnComplete([] { throw std::runtime_error("boom"); });
    Linear(after, 0.0f, 1.0f, 1.0f);
    Step(0.5f);
    EXPECT_TRUE(log.ContainsSubstring("boom"));
    EXPECT_NEAR(after, 0.5f, 1e-6f);
}

TEST_F(TweenTest, TransformShortcutsReachTheirTargets) {
    GameObject& parent = Make("Parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    GameObject& child = *GameObject::Create("Child", parent);
    GameObject& rect = Make("Rect", true);
    RectTransform& r = *rect.GetRectTransform();
    r.SetLocalPosition({1, 2, 7});
    Transform& t = child.GetTransform();

    MoveTo(t, {0, 5, 0}, 1.0f);
    ScaleTo(t, Vector3(2, 3, 4), 1.0f);
    AnchorPosTo(r, {30, 40}, 1.0f);
    AnchorPosYTo(r, -4.0f, 1.0f).SetDelay(2.0f);
    Step(0.5f, 2);
    ExpectNear(t.Position(), {0, 5, 0});
    ExpectNear(t.LocalPosition(), {-10, 5, 0});
    ExpectNear(t.LocalScale(), {2, 3, 4});
    ExpectNear(r.LocalPosition(), {30, 40, 7}); // the 2D anchored position keeps z
    Step(0.5f, 2);
    EXPECT_NEAR(r.AnchoredPosition().y, 40.0f, 1e-6f);
    Step(1.0f);
    ExpectNear(r.LocalPosition(), {30, -4, 7});
}

// 270 degrees of yaw from identity is a quarter turn the other way round.
TEST_F(TweenTest, RotationsTakeTheShortestWay) {
    Transform& t = Make("Turner").GetTransform();
    auto forward = [](const Quaternion& q) { return q * Vector3(0, 0, 1); };
    LocalRotateTo(t, Vector3(0, 270, 0), 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    Vector3 f = forward(t.LocalRotation());
    EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, -45.0f, 1e-3f);
    Step(0.5f);
    ExpectNear(forward(t.LocalRotation()), {-1, 0, 0});

    // World rotation under the turned parent; the Euler start of From applies at once.
    Transform& w = GameObject::Create("Child", t.GetGameObject())->GetTransform();
    RotateTo(w, Vector3(0, 0, 0), 1.0f).From(Vector3(0, 90, 0)).SetEase(Ease::Linear);
    ExpectNear(forward(w.Rotation()), {1, 0, 0});
    Step(1.0f);
    ExpectNear(forward(w.Rotation()), {0, 0, 1});
}

TEST_F(TweenTest, PunchSpringsOutAndReturnsExactlyToItsStart) {
    Transform& t = Make("Icon").GetTransform();
    t.SetLocalScale({1, 1, 1});
    Transform& stiff = Make("Stiff").GetTransform();
    stiff.SetLocalScale({2, 2, 2});
    TweenHandle h = PunchScale(t, {0.1f, 0.1f, 0.1f}, 0.2f, 10, 1.0f);
    PunchScale(stiff, {0.5f, 0.5f, 0.5f}, 0.2f, 4, 0.0f);
    float highest = 1.0f, lowest = 1.0f, stiffLowest = 2.0f;
    for (int i = 0; i < 199; ++i) {
        Step(0.001f);
        highest = std::max(highest, t.LocalScale().x);
        lowest = std::min(lowest, t.LocalScale().x);
        stiffLowest = std::min(stiffLowest, stiff.LocalScale().x);
    }
    EXPECT_NEAR(highest, 1.1f, 1e-3f) << "the first swing reaches the full punch";
    EXPECT_LT(lowest, 0.95f) << "elasticity 1 swings back past the start";
    EXPECT_GE(stiffLowest, 2.0f) << "elasticity 0 never goes below the start";
    Step(0.01f);
    EXPECT_EQ(t.LocalScale(), Vector3(1.0f));
    EXPECT_EQ(stiff.LocalScale(), Vector3(2.0f));
    EXPECT_TRUE(h.IsComplete());

    // Killed with completion in mid-swing, it still comes back to its start.
    TweenHandle again = PunchScale(t, {0.3f, 0.3f, 0.3f}, 1.0f);
    Step(0.03f);
    EXPECT_NE(t.LocalScale(), Vector3(1.0f));
    again.Kill(true);
    EXPECT_EQ(t.LocalScale(), Vector3(1.0f));
}

TEST_F(TweenTest, MistakesAreReportedAndChangeNothing) {
    FakeGroup group;
    group.alpha = 0.5f;
    TweenHandle h = FadeTo(group, 1.0f, -2.0f);
    EXPECT_TRUE(log.ContainsSubstring("duration must be zero or more seconds"));
    h.From(Vector3(1, 2, 3));
    EXPECT_TRUE(log.ContainsSubstring("a float tween cannot start from a Vector3 value"));
    EXPECT_EQ(group.alpha, 0.5f);
    Step(0.0f); // zero duration ends on the first update
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_TRUE(h.IsComplete());
}

TEST_F(TweenTest, ThePoolStopsGrowingOnceWarm) {
    float sink = 0.0f;
    auto wave = [&] {
        for (int i = 0; i < 300; ++i)
            Linear(sink, 0.0f, 1.0f, 0.1f).OnComplete([] {});
        Step(0.2f);
    };
    wave();
    int capacity = manager.PoolCapacity();
    for (int i = 0; i < 20; ++i)
        wave();
    EXPECT_EQ(manager.PoolCapacity(), capacity);
    EXPECT_EQ(manager.ActiveCount(), 0);
}

// The runtime owns the manager; a routine waits for a tween on real time at time scale 0.
namespace {
class Waiter : public Component {
public:
    std::vector<std::string> events;
    Routine Run(Transform& target) {
        events.push_back("start");
        TweenHandle h = ScaleTo(target, 3.0f, 0.5f).SetUpdate(true);
        co_await WaitForTween(h);
        events.push_back(h.IsComplete() ? "complete" : "ended");
    }
};
} // namespace

TEST(TweenRuntime, ARoutineWaitsForATweenRunningOnRealTime) {
    RuntimeOptions options;
    options.inMemoryStorage = true;
    Runtime runtime(options);
    GameObject* host = GameObject::Create("Host");
    auto* waiter = host->AddComponent<Waiter>();
    Time::SetTimeScale(0.0f);
    waiter->StartCoroutine(waiter->Run(host->GetTransform()));
    ASSERT_NE(runtime.FindSystem<TweenManager>(), nullptr) << "the runtime's manager is made on first use";
    for (int i = 0; i < 4; ++i)
        runtime.Frame(0.125f);
    EXPECT_EQ(waiter->events, std::vector<std::string>{"start"});
    EXPECT_EQ(host->GetTransform().LocalScale(), Vector3(3.0f));
    runtime.Frame(0.125f); // routines run before tweens: the wait ends on the next frame
    EXPECT_EQ(waiter->events, (std::vector<std::string>{"start", "complete"}));
    Time::SetTimeScale(1.0f);
}
