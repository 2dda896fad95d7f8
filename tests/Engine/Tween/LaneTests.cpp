// Running floats written in place take the update's lanes (loops over one curve, with their own forms of
// the curves); everything else goes tween by tween through the scalar curve. These tests hold the lanes
// to the scalar curve, frame by frame, through starts, delays, ends, kills and changes made mid-run.
#include "TweenTestSupport.h"

#include <cmath>
#include <vector>

using namespace Engine;
using namespace Engine::Tween;
using namespace TweenTesting;

namespace {

class LaneTest : public TweenFixture {};

// What a float tween in place must hold, worked out with the scalar curve and the same float steps the
// manager takes.
struct Probe {
    Ease ease = Ease::Linear;
    EaseParams params;
    float duration = 1.0f;
    float delay = 0.0f;
    float position = 0.0f;
    float value = 0.0f;
    bool running = true;
    TweenHandle handle;
    std::vector<int> victims; // killed by this tween's completion callback

    float Expected() const {
        const float p = std::fmin(position * (1.0f / duration), 1.0f);
        return Evaluate(ease, p, params);
    }
};

Probe MakeProbe(Ease ease, EaseParams params, float duration) {
    Probe p;
    p.ease = ease;
    p.params = params;
    p.duration = duration;
    return p;
}

// The kinds with the parameters a designer might give them; every kind also runs with its defaults.
struct Shape {
    Ease ease;
    float overshoot, period;
};
const Shape GivenShapes[] = {
    {Ease::InElastic, 1.5f, 0.2f},   {Ease::OutElastic, 2.0f, 0.6f}, {Ease::InOutElastic, 1.0f, 0.3f},
    {Ease::InBack, 3.0f, 0.3f},      {Ease::OutBack, 0.5f, 0.3f},    {Ease::InOutBack, 2.5f, 0.3f},
    {Ease::OutElastic, 1.0f, 0.01f}, // too short a period for the loop form: the scalar curve in a lane
    {Ease::Flash, 4.0f, 0.5f},       {Ease::InOutFlash, 2.0f, 1.0f},
};

// Steps the manager and the probes one frame, in creation order (a completion may kill later probes
// before their turn), and checks every probe.
void StepAndCheck(TweenManager& manager, std::vector<Probe>& probes, float dt, int frame) {
    manager.Update(dt, dt);
    for (auto& probe : probes) {
        if (!probe.running) continue;
        probe.position += dt;
        if (probe.position < 0.0f) continue;
        if (probe.position >= probe.duration) {
            probe.value = 1.0f;
            probe.running = false;
            for (int v : probe.victims)
                probes[static_cast<std::size_t>(v)].running = false;
            continue;
        }
        probe.value = probe.Expected();
    }
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const Probe& probe = probes[i];
        ASSERT_EQ(probe.handle.IsActive(), probe.running) << "tween " << i << " at frame " << frame;
        if (probe.running) {
            ASSERT_NEAR(probe.handle.Elapsed(), std::fmax(probe.position, 0.0f), 1e-6f);
        }
    }
}

} // namespace

// More tweens than one lane holds, every kind side by side, each sampled along its whole curve (many
// durations), with delays, ends at all sorts of frames, kills between frames and from a callback.
TEST_F(LaneTest, LanesGiveTheScalarCurvesResultsForEveryKind) {
    std::vector<Probe> probes;
    std::vector<float> values;
    constexpr int PerShape = 100;
    for (int i = 0; i < PerShape; ++i) {
        for (int k = 0; k < EaseCount; ++k)
            probes.push_back(MakeProbe(static_cast<Ease>(k), DefaultParams(static_cast<Ease>(k)),
                                       0.5f + 0.25f * static_cast<float>(i % 40)));
        for (const Shape& s : GivenShapes)
            probes.push_back(MakeProbe(s.ease, Sanitize(s.ease, {s.overshoot, s.period}),
                                       0.4f + 0.25f * static_cast<float>(i % 40)));
    }
    // A few start late; a few end early and, on ending, kill some later and some earlier tweens.
    for (std::size_t i = 0; i < probes.size(); i += 97)
        probes[i].delay = 0.05f * static_cast<float>(i % 7 + 1);
    const std::size_t killer = probes.size() / 2;
    probes[killer].duration = 0.3f;
    probes[killer].victims = {static_cast<int>(killer) - 5, static_cast<int>(killer) + 3,
                              static_cast<int>(probes.size()) - 1};
    ASSERT_GT(probes.size(), 4096u) << "the test must span more than one lane";

    values.assign(probes.size(), -7.0f);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        Probe& p = probes[i];
        p.handle =
            To(values[i], 1.0f, p.duration).From(0.0f).SetEase(p.ease, p.params.overshoot, p.params.period);
        if (p.delay > 0.0f) p.handle.SetDelay(p.delay);
        p.position = -p.delay;
    }
    std::vector<TweenHandle> victims;
    for (int v : probes[killer].victims)
        victims.push_back(probes[static_cast<std::size_t>(v)].handle);
    probes[killer].handle.OnComplete([victims] {
        for (const TweenHandle& victim : victims)
            victim.Kill();
    });
    // Ragged steps: 1/64 s is exact in float, the others are not.
    const float steps[] = {0.015625f, 1.0f / 60.0f, 0.0333f, 0.004f, 0.1f, 0.25f, 0.0071f};
    long laned = 0, running = 0; // tween-frames
    for (int frame = 0; frame < 200; ++frame) {
        if (frame == 40) { // between frames: killed in place, killed to the end
            probes[3].handle.Kill();
            probes[3].running = false;
            probes[4].handle.Kill(true);
            probes[4].running = false;
            probes[4].value = 1.0f;
        }
        StepAndCheck(manager, probes, steps[frame % 7], frame);
        if (HasFatalFailure()) return;
        laned += manager.LastLaneCount();
        for (const Probe& p : probes)
            running += p.running && p.position >= 0.0f;
        for (std::size_t i = 0; i < probes.size(); ++i) {
            ASSERT_NEAR(values[i], probes[i].value, 1e-6f)
                << ToString(probes[i].ease) << " (tween " << i << ") at "
                << probes[i].position / probes[i].duration << " of the way, frame " << frame;
        }
        if (frame == 0) {
            EXPECT_EQ(manager.LastLaneCount(), 0) << "starting tweens go one by one";
        }
    }
    EXPECT_GT(laned, running / 2) << "most tweens must run in lanes most of the time, or this proves nothing";
    EXPECT_EQ(manager.ActiveCount(), 0);
    std::vector<bool> killed(probes.size(), false);
    killed[3] = true;
    for (int v : probes[killer].victims)
        killed[static_cast<std::size_t>(v)] = true;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (!killed[i]) {
            EXPECT_EQ(values[i], 1.0f) << "tween " << i << " lands exactly on its end";
        }
    }
}

// Whatever changes a tween that runs in a lane takes effect from its current place: its position, curve,
// delay, clock and start all come back from the lane first.
TEST_F(LaneTest, ChangesToALanedTweenTakeEffectFromWhereItIs) {
    std::vector<float> values(64, 0.0f);
    std::vector<TweenHandle> handles;
    for (float& v : values)
        handles.push_back(To(v, 1.0f, 4.0f).From(0.0f).SetEase(Ease::Linear));
    Step(0.5f, 3);
    ASSERT_EQ(manager.LastLaneCount(), 64);
    EXPECT_FLOAT_EQ(handles[0].Elapsed(), 1.5f);

    handles[1].SetEase(Ease::InQuad);
    handles[2].SetDelay(1.0f); // the clock steps back by the delay
    handles[3].SetUpdate(true);
    handles[4].From(0.5f);
    Step(0.5f, 1, 0.0f); // scaled time stands still: only the unscaled tween moves
    EXPECT_FLOAT_EQ(values[0], 1.5f / 4.0f);
    EXPECT_FLOAT_EQ(values[1], Evaluate(Ease::InQuad, 1.5f / 4.0f));
    EXPECT_FLOAT_EQ(handles[2].Elapsed(), 0.5f);
    EXPECT_FLOAT_EQ(values[3], 2.0f / 4.0f);
    EXPECT_FLOAT_EQ(values[4], 0.5f + 0.5f * 1.5f / 4.0f);
    Step(0.5f, 2);
    EXPECT_FLOAT_EQ(values[0], 2.5f / 4.0f);
    EXPECT_FLOAT_EQ(values[2], 1.5f / 4.0f);
    EXPECT_EQ(manager.LastLaneCount(), 64) << "back in a lane once nothing changes";

    Sequence s = NewSequence().Append(handles[5]); // leaves the lane for the sequence's clock
    Step(0.5f);
    EXPECT_FLOAT_EQ(values[5], 0.5f / 4.0f);
    EXPECT_TRUE(s.IsActive());
}

// Regrouped by curve, two tweens of one float would write out of order: the later one must still win.
TEST_F(LaneTest, TheLatestTweenOnAFloatInPlaceWritesLast) {
    struct Case {
        Ease first, second;
    };
    const Case cases[] = {
        {Ease::Linear, Ease::Linear}, {Ease::OutQuad, Ease::Linear}, {Ease::Linear, Ease::InOutSine}};
    for (const Case& c : cases) {
        float shared = 0.0f, other = 0.0f;
        To(other, 1.0f, 10.0f).From(0.0f).SetEase(Ease::InCubic);
        To(shared, 1.0f, 10.0f).From(0.0f).SetEase(c.first);
        To(shared, 20.0f, 10.0f).From(10.0f).SetEase(c.second);
        for (int frame = 0; frame < 4; ++frame) {
            Step(0.5f);
            EXPECT_NEAR(shared, 10.0f + 10.0f * Evaluate(c.second, 0.05f * (frame + 1)), 1e-5f)
                << ToString(c.first) << " then " << ToString(c.second) << ", frame " << frame;
        }
        manager.Clear();
    }
}
