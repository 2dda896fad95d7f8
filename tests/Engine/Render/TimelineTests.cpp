/*
 * Plays cut-scene timelines frame by frame in a running engine and checks their effect on signals,
 * cameras, activation and transforms. SetUp loads the Rig scene, hooks handlers that append a name
 * and the director's time to one shared list, and binds the camera tracks before a test calls
 * Play. A test then steps the runtime, with normal or very long frames, and compares that list or
 * the bound objects with the clip times. The transform test builds its own asset and player
 * instead of using the scene's director.
 */
#include "RenderFixture.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CameraRig.h"
#include "Engine/Render/Timeline.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// The Rig scene's director plays "Intro": the thief is active for 0..1.5 s (inactive after playback), the
// close-up camera is live for 0..1 s, and signals "Halfway" at 0.5 s and "OnSceneCutDone" at 2 s.
class Timelines : public RenderTests::RenderFixture {
protected:
    // The base SetUp has to come first, because it boots the runtime that the scene is loaded
    // into. The handlers keep a pointer to this fixture; TearDown destroys the runtime while the
    // list they write to still exists.
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(SceneManager::LoadScene("Rig"));
        auto& scene = SceneManager::GetActiveScene();
        director = scene.Find("Director")->GetComponent<TimelinePlayer>();
        thief = scene.Find("Thief");
        brain = scene.Find("Main Camera")->GetComponent<CameraBrain>();
        ASSERT_TRUE(director && thief && brain);
        auto* receiver = thief->AddComponent<SignalReceiver>();
        // Each handler copies op, since the loop variable is gone when a signal fires. The time is
        // read from the director at that moment, so it is the time the handler really saw.
        for (std::string op : {"Halfway", "OnSceneCutDone"})
            receiver->Register(op, [this, op] { fired.push_back({op, director->Time()}); });
        // Stopped goes into the same list as the signals, which lets a test check their order
        // against each other.
        director->Stopped().Subscribe([this](TimelinePlayer&) {
            fired.push_back({"Stopped", director->Time()});
        });
        // Bind every camera track to the main camera's brain, as a cut scene does with a shared timeline.
        for (auto& out : director->Outputs())
            if (out.kind == TrackKind::CameraRig)
                director->SetBinding(out.trackName, Camera::Main()->GetComponent<CameraBrain>());
    }
    // Drops the times, so that order and count can be checked with one comparison.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& f : fired)
            out.push_back(f.first);
        return out;
    }
    TimelinePlayer* director = nullptr;
    GameObject* thief = nullptr;
    CameraBrain* brain = nullptr;
    std::vector<std::pair<std::string, float>> fired;
};

TEST_F(Timelines, SignalsFireOnceAtTheirTimeAndTheEndSignalBeforeStopped) {
    director->Play();
    const float frame = 1.0f / 60.0f;
    // 29 frames of 1/60 s come to about 0.483 s, just short of the first signal.
    for (int i = 0; i < 29; ++i)
        Frames(1);
    EXPECT_TRUE(fired.empty()) << "nothing is due before 0.5 s (at " << director->Time() << " s)";
    // Another 200 frames add 3.3 s, well past the end at 2 s, so a signal that fired twice would
    // show up here.
    Frames(200);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Halfway", "OnSceneCutDone", "Stopped"}));
    EXPECT_GE(fired[0].second, 0.5f);
    EXPECT_LT(fired[0].second, 0.5f + frame + 1e-4f) << "fired in the first frame at or after its time";
    // The end signal sees the duration itself as the time, not an overshoot past it.
    EXPECT_FLOAT_EQ(fired[1].second, 2.0f);
    EXPECT_FALSE(director->IsPlaying());
}

TEST_F(Timelines, OneLongFrameFiresEverySignalItJumpsOverOnceInOrder) {
    // Raised above the longest step used below, so that the 5 s frame is not cut short.
    Time::SetMaximumDeltaTime(10);
    director->Play();
    Frames(1, 0.25f);
    EXPECT_TRUE(fired.empty());
    // Goes from 0.25 s to 5.25 s, jumping over both signals and the end in one step.
    Frames(1, 5.0f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Halfway", "OnSceneCutDone", "Stopped"}));
    Frames(3, 1.0f);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(Timelines, LoopingFiresEachSignalOncePerPassAndHoldStaysAtTheEnd) {
    Time::SetMaximumDeltaTime(10);
    director->wrapMode = WrapMode::Loop;
    director->Play();
    Frames(1, 1.0f);  // 1.0
    Frames(1, 1.75f); // 2.75: the end of pass one and 0.5 of pass two
    // 2.75 s is 0.75 s into the second pass: "Halfway" has been crossed twice, the end once, and a
    // loop raises no Stopped.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Halfway", "OnSceneCutDone", "Halfway"}));
    EXPECT_TRUE(director->IsPlaying());
    director->Stop();

    // Stop has just added its own entry, which would spoil the next comparison.
    fired.clear();
    director->wrapMode = WrapMode::Hold;
    director->Play();
    Frames(1, 3.0f);
    // The first long frame already reached the end; this one must neither fire the signals again
    // nor move the time past 2 s.
    Frames(1, 3.0f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Halfway", "OnSceneCutDone"}));
    EXPECT_TRUE(director->IsPlaying());
    EXPECT_FLOAT_EQ(director->Time(), 2.0f);
}

TEST_F(Timelines, ActivationAndCameraTracksDriveTheirBoundObjects) {
    // One frame before Play lets the brain choose its camera without a timeline shot.
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera()->GetGameObject().Name(), "Chase");
    director->Play();
    Frames(6); // 0.1 s
    EXPECT_TRUE(thief->ActiveSelf());
    EXPECT_EQ(brain->ActiveVirtualCamera()->GetGameObject().Name(), "CloseUp") << "the shot beats priority";
    Frames(60); // 1.1 s
    EXPECT_EQ(brain->ActiveVirtualCamera()->GetGameObject().Name(), "Chase") << "after the shot";
    EXPECT_TRUE(thief->ActiveSelf());
    Frames(30); // 1.6 s
    EXPECT_FALSE(thief->ActiveSelf()) << "outside its clip";
    // 136 frames since Play make about 2.27 s, so playback has ended.
    Frames(40);
    EXPECT_FALSE(director->IsPlaying());
    EXPECT_FALSE(thief->ActiveSelf()) << "post-playback Inactive";
}

TEST_F(Timelines, BindingsCanBeChangedAtRunTime) {
    // The signals now go to another object; the thief's receiver hears nothing.
    GameObject* other = GameObject::Create("Other");
    std::vector<std::string> heard;
    auto* receiver = other->AddComponent<SignalReceiver>();
    receiver->Register("Halfway", [&] { heard.push_back("Halfway"); });
    director->SetBinding("Events", other);
    EXPECT_EQ(director->GetBinding("Events"), other);
    director->Play();
    LogCapture log;
    Frames(130);
    EXPECT_EQ(heard, (std::vector<std::string>{"Halfway"}));
    // Stopped is still heard because it is subscribed on the director itself, not through the
    // "Events" binding.
    EXPECT_TRUE(fired.size() == 1 && fired[0].first == "Stopped");
    // "OnSceneCutDone" has no handler on the new object: an error names the operation and the object.
    EXPECT_TRUE(log.ContainsSubstring("no component on \"Other\" handles the signal \"OnSceneCutDone\""));
}

TEST_F(Timelines, StopReleasesTheCameraAndDisablingStopsPlayback) {
    director->Play();
    Frames(6);
    EXPECT_NE(brain->Override(), nullptr);
    director->Stop();
    EXPECT_EQ(brain->Override(), nullptr);
    // Stopped is raised inside Stop, with no further frame needed. At 0.1 s no signal was due yet.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Stopped"}));
    director->playOnAwake = true;
    director->SetEnabled(false);
    director->SetEnabled(true);
    EXPECT_TRUE(director->IsPlaying()) << "plays when enabled";
    // Deactivating the whole object has to stop playback just as disabling the component does.
    director->GetGameObject().SetActive(false);
    EXPECT_FALSE(director->IsPlaying());
}

TEST_F(Timelines, TransformTrackMovesItsObjectFromThePoseItHadAtPlay) {
    auto made = std::make_unique<TimelineAsset>();
    made->SetName("Slide");
    made->duration = 1;
    TimelineTrack track;
    track.name = "Mover";
    track.kind = TrackKind::Transform;
    // Each key holds a time, then offsets for position, rotation in degrees and scale. A scale
    // offset of 1 on a scale of 1 ends at 2.
    track.keys = {{0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {1, {4, 0, 0}, {0, 90, 0}, {1, 1, 1}}};
    made->tracks = {track};
    // The database takes over the asset, so the player gets a plain pointer to it.
    auto* slide = static_cast<TimelineAsset*>(ContentDatabase::Get().AddAsset(std::move(made)));
    GameObject* mover = GameObject::Create("Mover");
    mover->GetTransform().SetLocalPosition({0, 2, 0});
    auto* player = GameObject::Create("SlidePlayer")->AddComponent<TimelinePlayer>();
    player->playOnAwake = false;
    player->timeline = slide;
    player->SetBinding("Mover", mover);
    player->Play();
    Frames(30); // 0.5 s
    Vector3 p = mover->GetTransform().LocalPosition();
    // Halfway between offsets 0 and 4 is 2, with slack for the frame steps.
    EXPECT_NEAR(p.x, 2.0f, 0.05f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f) << "offsets add to the pose at Play";
    Frames(40);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(mover->GetTransform().LocalPosition().x, 4.0f, 1e-4f) << "the last key is where it ends";
    EXPECT_NEAR(mover->GetTransform().LocalScale().x, 2.0f, 1e-4f);
    // A turn of 90 degrees about Y points forward along +X.
    EXPECT_NEAR(mover->GetTransform().Forward().x, 1.0f, 1e-4f);
}

} // namespace
