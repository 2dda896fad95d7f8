/*
 * Steps coroutines frame by frame and reads the marks they leave on their host to tell when each
 * one resumed. The fixture makes a new host for each test; a test starts routines on it, advances
 * time with Frames and compares the marks so far.
 */
#include "CoreFixture.h"

#include "Engine/Core/Time.h"

using namespace Engine;

namespace {

class RoutineHost : public Component {
public:
    std::vector<std::string> marks;
    Routine ScaledWait(float s) {
        marks.push_back("begin");
        co_await WaitForSeconds(s);
        marks.push_back("scaled done");
    }
    Routine RealWait(float s) {
        co_await WaitForSecondsRealtime(s);
        marks.push_back("real done");
    }
    Routine Child() {
        co_await NextFrame();
        marks.push_back("child");
    }
    Routine Parent() {
        co_await Child();
        marks.push_back("parent");
    }
    // Has no end of its own, so it stops only when something outside ends it.
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            marks.push_back("tick");
        }
    }
};

class Routines : public CoreTests::CoreFixture {
protected:
    RoutineHost* host = nullptr;
    void SetUp() override {
        CoreFixture::SetUp();
        host = GameObject::Create("Host")->AddComponent<RoutineHost>();
    }
};

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsRun) {
    host->StartCoroutine(host->ScaledWait(0.5f));
    host->StartCoroutine(host->RealWait(0.5f));
    EXPECT_EQ(host->marks, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";
    // Set before any frame runs, so none of the 1.2 s counts towards the scaled wait.
    Time::SetTimeScale(0);
    Frames(60, 0.02f); // 1.2 s of real time
    EXPECT_EQ(host->marks, (std::vector<std::string>{"begin", "real done"}));
    Time::SetTimeScale(1);
    Frames(24, 0.02f);
    EXPECT_EQ(host->marks.size(), 2u) << "0.48 s of scaled time is not yet 0.5";
    // 26 frames make 0.52 s, one frame more than 0.5 needs, so rounding in the summed steps cannot
    // decide the result.
    Frames(2, 0.02f);
    EXPECT_EQ(host->marks.back(), "scaled done");
}

TEST_F(Routines, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    host->StartCoroutine(host->Parent());
    EXPECT_TRUE(host->marks.empty());
    Frames(1);
    EXPECT_EQ(host->marks, (std::vector<std::string>{"child"}));
    // The child ended in the first frame, but its parent resumes only in the next one.
    Frames(1);
    EXPECT_EQ(host->marks, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(Routines, EndWhenTheObjectIsDeactivatedOrOnStopAll) {
    host->StartCoroutine(host->Forever());
    Frames(3);
    EXPECT_EQ(host->marks.size(), 3u);
    host->GetGameObject().SetActive(false);
    host->GetGameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(host->marks.size(), 3u) << "deactivation ended the routine";

    host->StartCoroutine(host->Forever());
    Frames(2);
    host->StopAllCoroutines();
    Frames(2);
    // Three ticks from the first routine and two from the second; the frames after the stop add
    // none.
    EXPECT_EQ(host->marks.size(), 5u);
    EXPECT_EQ(Runtime::Current().Routines().ActiveCount(), 0);

    host->StartCoroutine(host->Forever());
    Destroy(&host->GetGameObject());
    Frames(2);
    EXPECT_EQ(Runtime::Current().Routines().ActiveCount(), 0);
}

} // namespace
