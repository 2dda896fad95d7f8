#include "TweenTestSupport.h"

#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Tween;

namespace {

class SequenceTest : public TweenTesting::TweenFixture {
protected:
    float values[3] = {0, 0, 0};
    std::vector<std::string> order;

    // Linear 0 -> 1 over one second with a delay, recording its completion.
    TweenHandle Item(int i, float delay) {
        return Linear(values[i], 0.0f, 1.0f, 1.0f).SetDelay(delay).OnComplete([this, i] {
            order.push_back("item" + std::to_string(i));
        });
    }
};

} // namespace

// With every item's value t - start while it runs, the values at one moment show where each started.
TEST_F(SequenceTest, JoinedItemsStartAfterTheDelaysAddUpAloneAfterTheirOwn) {
    Sequence seq = NewSequence().OnComplete([this] { order.push_back("sequence"); });
    for (int i = 0; i < 3; ++i)
        seq.Join(Item(i, 0.1f * static_cast<float>(i + 1)));
    EXPECT_NEAR(seq.Duration(), 1.6f, 1e-6f);
    Step(0.125f, 6); // t = 0.75
    EXPECT_NEAR(values[0], 0.65f, 1e-5f);
    EXPECT_NEAR(values[1], 0.45f, 1e-5f);
    EXPECT_NEAR(values[2], 0.15f, 1e-5f);
    Step(0.125f, 6); // t = 1.5: the first two have ended, the last has not
    EXPECT_EQ(order, (std::vector<std::string>{"item0", "item1"}));
    Step(0.125f);
    EXPECT_EQ(order, (std::vector<std::string>{"item0", "item1", "item2", "sequence"}));
    EXPECT_EQ(values[2], 1.0f);

    order.clear();
    for (int i = 0; i < 3; ++i)
        Item(i, 0.1f * static_cast<float>(i + 1)).From(0.0f);
    Step(0.125f, 6);
    EXPECT_NEAR(values[0], 0.65f, 1e-5f);
    EXPECT_NEAR(values[1], 0.55f, 1e-5f);
    EXPECT_NEAR(values[2], 0.45f, 1e-5f);
}

TEST_F(SequenceTest, AppendAndInsertPlaceItemsOnTheTimeline) {
    Sequence seq = NewSequence();
    seq.Append(Item(0, 0.0f));         // 0 .. 1
    seq.Append(Item(1, 0.5f));         // 1.5 .. 2.5
    seq.Insert(0.25f, Item(2, 0.25f)); // 0.5 .. 1.5
    EXPECT_NEAR(seq.Duration(), 2.5f, 1e-6f);
    Step(0.25f, 7); // t = 1.75
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_NEAR(values[1], 0.25f, 1e-6f);
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"item0", "item2"}));
}

// The sequence's clock drives its items; the items' own settings only matter when they run alone.
TEST_F(SequenceTest, TheSequenceClockDrivesItsItems) {
    Sequence real = NewSequence().SetUpdate(true);
    real.Join(Item(0, 0.0f)); // scaled by itself
    Sequence game = NewSequence();
    game.Join(Item(1, 0.0f).SetUpdate(true)); // unscaled by itself
    Step(0.25f, 2, 0.0f);                     // time scale 0
    EXPECT_NEAR(values[0], 0.5f, 1e-6f);
    EXPECT_EQ(values[1], 0.0f);
    Step(0.25f, 2, 1.0f);
    EXPECT_NEAR(values[1], 0.5f, 1e-6f);
}

// One long frame over the whole timeline still gives every item its end and its completion, in order.
TEST_F(SequenceTest, ALongFrameLandsEveryItemInOrder) {
    Sequence inner = NewSequence();
    inner.Append(Item(1, 0.0f)).Append(Item(2, 0.0f));
    Sequence outer = NewSequence().OnComplete([this] { order.push_back("outer"); });
    outer.Append(Item(0, 0.0f)).Append(inner.OnComplete([this] { order.push_back("inner"); }));
    EXPECT_NEAR(outer.Duration(), 3.0f, 1e-6f);
    Step(10.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"item0", "item1", "item2", "inner", "outer"}));
    for (float v : values)
        EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_TRUE(inner.IsComplete());
}

TEST_F(SequenceTest, KillingASequenceStopsOrCompletesWhatItHolds) {
    TweenHandle a = Item(0, 0.0f), b = Item(1, 0.0f);
    Sequence seq = NewSequence().OnComplete([this] { order.push_back("sequence"); });
    seq.Append(a).Append(b);
    Step(0.5f);
    seq.Kill();
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    Step(1.0f, 3);
    EXPECT_NEAR(values[0], 0.5f, 1e-6f);
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_TRUE(order.empty());

    TweenHandle c = Item(2, 0.0f);
    Sequence done = NewSequence().OnComplete([this] { order.push_back("sequence"); });
    done.Append(c);
    done.Kill(true);
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"item2", "sequence"}));
    EXPECT_TRUE(done.IsComplete());
}

// The menu pattern: reopening kills the running sequence without completing it and starts a new one.
TEST_F(SequenceTest, ASequenceRebuiltFromACallbackReplacesTheOld) {
    Sequence current;
    int hides = 0;
    auto close = [&] {
        current.Kill();
        current = NewSequence().SetUpdate(true);
        current.Join(Item(0, 0.0f).From(1.0f));
        current.OnComplete([&] { ++hides; });
    };
    close();
    Step(0.5f);
    close(); // again while closing: the first close's completion never runs
    Step(0.5f, 2);
    EXPECT_EQ(hides, 1);
}

TEST_F(SequenceTest, MisuseIsReportedAndIgnored) {
    TweenHandle a = Item(0, 0.0f);
    Sequence first = NewSequence().Join(a);
    Sequence second = NewSequence().Join(a);
    EXPECT_TRUE(log.ContainsSubstring("already inside a sequence"));
    EXPECT_EQ(second.Duration(), 0.0f);
    a.Kill();
    EXPECT_TRUE(log.ContainsSubstring("kill its sequence instead"));
    EXPECT_TRUE(a.IsActive());
    first.Join(first);
    EXPECT_TRUE(log.ContainsSubstring("cannot hold itself"));
    Step(0.25f);
    first.Join(Item(1, 0.0f));
    EXPECT_TRUE(log.ContainsSubstring("already started"));
    EXPECT_NEAR(first.Duration(), 1.0f, 1e-6f);
    EXPECT_FALSE(second.IsActive()) << "an empty sequence completes on its first update";
    EXPECT_TRUE(second.IsComplete());
}
