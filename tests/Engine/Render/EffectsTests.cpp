/*
 * Plays particle bursts, spinning, keyframe animation and feedback sets over simulated frames and
 * checks what they leave on the objects. The tests build their objects in code, advance the run
 * with Frames at 1/60 s a frame, then read back transforms, counts, colours or log lines. Expected
 * values are worked out from the frame count, so changing a duration or a Frames call means
 * redoing the sum. The feedback tests share a fixture that builds the player and clears the global
 * sound sink afterwards.
 */
#include "RenderFixture.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Animator.h"
#include "Engine/Render/AutoRotate.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CameraRig.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/TextAndSprites.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(const Vector3& got, const Vector3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

class Effects : public RenderTests::RenderFixture {};

// Ages two overlapping bursts against one lifetime of 0.5 s, which is 30 frames. A pause in the
// middle must add nothing to their age.
TEST_F(Effects, ParticleBurstHasItsCountAndLivesItsLifetimeOnScaledTime) {
    GameObject* go = GameObject::Create("Sparks");
    go->GetTransform().SetPosition({1, 2, 3});
    auto* fx = go->AddComponent<ParticleEffect>();
    fx->burstCount = 12;
    fx->lifetime = 0.5f;
    fx->speed = 2;
    // Without gravity the velocity stays constant, so the distance flown is simply speed times
    // time: 2 * 29 / 60 = 0.967 after 29 frames.
    fx->gravity = 0;
    fx->Play();
    ASSERT_EQ(fx->ParticleCount(), 12);
    for (auto& p : fx->Particles()) {
        ExpectNear(p.position, {1, 2, 3});
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
    }
    Frames(29); // 0.483 s
    ASSERT_EQ(fx->ParticleCount(), 12);
    EXPECT_NEAR(glm::length(fx->Particles()[0].position - Vector3(1, 2, 3)), 2.0f * 29 / 60, 1e-3f);
    // The scale is global, so it has to go back to 1 before the later frames can age anything.
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(fx->ParticleCount(), 12) << "a paused game freezes the burst";
    Time::SetTimeScale(1);
    fx->Play(); // a second burst joins the first
    EXPECT_EQ(fx->ParticleCount(), 24);
    // The first burst is now 29 + 2 = 31 frames old, 0.517 s, and gone; the second is only 2
    // frames old. Going one frame past 30 avoids depending on rounding at exactly 0.5 s.
    Frames(2);
    EXPECT_EQ(fx->ParticleCount(), 12) << "the first burst has lived its half second";
    // Brings the second burst to 32 frames, 0.533 s, so nothing is left alive.
    Frames(30);
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(Effects, RotatorTurnsByRateTimesElapsedTimeOnlyWhileEnabled) {
    GameObject* go = GameObject::Create("Fan");
    auto* spin = go->AddComponent<AutoRotate>();
    spin->degreesPerSecond = 45;
    Frames(1); // Start
    // Sampled after the first frame, so the next 60 frames are measured from a component that is
    // already running.
    Vector3 before = go->GetTransform().Forward();
    Frames(60); // one second: 45 degrees about +Y
    // The dot product of two unit vectors is the cosine of the angle between them. The clamp
    // matters because rounding can push it just past 1, where acos returns NaN. The result has no
    // sign, so the direction of the turn is checked separately.
    float angle =
        glm::degrees(std::acos(glm::clamp(glm::dot(before, go->GetTransform().Forward()), -1.0f, 1.0f)));
    EXPECT_NEAR(angle, 45.0f, 0.05f);
    EXPECT_GT(go->GetTransform().Forward().x, 0) << "positive turns about +Y swing forward towards +X";
    spin->SetEnabled(false);
    Vector3 stopped = go->GetTransform().Forward();
    Frames(30);
    ExpectNear(go->GetTransform().Forward(), stopped);
}

TEST_F(Effects, AnimatorLoopsItsStateAroundTheRestPoseAndSwitchesOnTriggers) {
    GameObject* go = GameObject::Create("Saw");
    go->GetTransform().SetLocalPosition({10, 0, 0});
    auto* anim = go->AddComponent<Animator>();
    // Key positions are offsets from the rest position (10, 0, 0): Swing goes up 2 by 1 s and is
    // back at 2 s. Scales are added as well, so Rest's {1, 1, 1} on a rest scale of 1 gives 2.
    anim->states = {
        AnimatorState{
            "Swing", {{0, {0, 0, 0}, {}, {}}, {1, {0, 2, 0}, {}, {}}, {2, {0, 0, 0}, {}, {}}}, true, 1},
        AnimatorState{"Rest", {{0, {0, 0, 0}, {}, {1, 1, 1}}}, true, 1}};
    anim->transitions = {AnimatorTransition{"Swing", "Rest", "Stop"}};
    // Called by hand once the states are filled in, because the current state is read before any
    // frame has run.
    anim->Awake();
    EXPECT_EQ(anim->CurrentState(), "Swing") << "the first state by default";
    Frames(30); // 0.5 s
    ExpectNear(go->GetTransform().LocalPosition(), {10, 1, 0}, 2e-2f);
    // 30 + 120 = 150 frames make 2.5 s; less one 2 s loop that is 0.5 s again, halfway to the
    // upper key.
    Frames(120); // 2.5 s: looped to 0.5 s
    ExpectNear(go->GetTransform().LocalPosition(), {10, 1, 0}, 2e-2f);
    // Disabling holds the pose reached so far; it does not return the object to rest.
    anim->SetEnabled(false);
    Vector3 held = go->GetTransform().LocalPosition();
    Frames(20);
    ExpectNear(go->GetTransform().LocalPosition(), held);
    anim->SetEnabled(true);
    // The trigger switches the state at once, before a frame runs; the pose is read one frame
    // later.
    anim->SetTrigger("Stop");
    EXPECT_EQ(anim->CurrentState(), "Rest");
    Frames(1);
    ExpectNear(go->GetTransform().LocalPosition(), {10, 0, 0});
    ExpectNear(go->GetTransform().LocalScale(), {2, 2, 2});
    LogCapture log;
    anim->Play("Fly");
    EXPECT_TRUE(log.ContainsSubstring("Saw: Animator has no state named \"Fly\""));
    EXPECT_EQ(anim->CurrentState(), "Rest");
}

class Feedbacks : public RenderTests::RenderFixture {
protected:
    // The sink is static, and one test installs a lambda that refers to its local vector. Left in
    // place, it would outlive that vector and a later sound would write through a dangling
    // reference.
    void TearDown() override {
        FeedbackPlayer::SetSoundSink(nullptr);
        RenderFixture::TearDown();
    }
    // The object's name matters: the missing-target test expects "Feedbacks" at the start of the
    // logged error.
    FeedbackPlayer* MakeSet(std::vector<FeedbackItem> items) {
        auto* set = GameObject::Create("Feedbacks")->AddComponent<FeedbackPlayer>();
        set->items = std::move(items);
        return set;
    }
};

TEST_F(Feedbacks, PunchesAnimateOverTheirDurationAndPutTheTargetBack) {
    GameObject* target = GameObject::Create("Label");
    target->GetTransform().SetLocalScale({2, 2, 2});
    target->GetTransform().SetLocalPosition({0, 5, 0});
    FeedbackItem scale;
    scale.kind = FeedbackKind::ScalePunch;
    scale.target = target;
    scale.amplitude = {0.5f, 0.5f, 0.5f};
    scale.duration = 0.25f;
    scale.vibrato = 2;
    FeedbackItem move = scale;
    move.kind = FeedbackKind::PositionPunch;
    move.amplitude = {1, 0, 0};
    move.delay = 0.1f;
    FeedbackPlayer* set = MakeSet({scale, move});
    int completed = 0;
    // Counts completions of the whole set: two items finish at different times, yet one event is
    // expected.
    set->Completed().Subscribe([&] { ++completed; });
    set->Play();
    Frames(3); // 0.05 s: out towards the punch
    EXPECT_GT(target->GetTransform().LocalScale().x, 2.0f);
    ExpectNear(target->GetTransform().LocalPosition(), {0, 5, 0}); // still waiting for its delay
    Frames(5);                                                     // 0.133 s
    EXPECT_NE(target->GetTransform().LocalPosition().x, 0.0f);
    Frames(20); // past both ends
    ExpectNear(target->GetTransform().LocalScale(), {2, 2, 2});
    ExpectNear(target->GetTransform().LocalPosition(), {0, 5, 0});
    EXPECT_FALSE(set->IsPlaying());
    EXPECT_EQ(completed, 1);

    // Played again mid-way, and switched off mid-way: the target never drifts from its rest pose.
    set->Play();
    Frames(2);
    // Restarts while the scale is still punched. If the player took the current scale as the new
    // rest pose, the target would end up away from 2.
    set->Play();
    Frames(2);
    // No frame runs before the check, so switching off must itself restore the scale.
    set->SetEnabled(false);
    ExpectNear(target->GetTransform().LocalScale(), {2, 2, 2});
}

TEST_F(Feedbacks, CameraShakeGoesThroughTheBrainAndFlashFadesBack) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->AddComponent<CameraBrain>();
    cam->GetTransform().SetPosition({0, 1, -10});
    auto* sprite = GameObject::Create("Badge")->AddComponent<SpriteRenderer>();
    sprite->color = Color::Blue();

    FeedbackItem shake;
    shake.kind = FeedbackKind::CameraShake;
    shake.amplitude = {0.3f, 0.3f, 0};
    shake.duration = 0.2f;
    FeedbackItem flash;
    flash.kind = FeedbackKind::Flash;
    flash.target = &sprite->GetGameObject();
    flash.color = Color::White();
    flash.duration = 0.2f;
    FeedbackPlayer* set = MakeSet({shake, flash});
    set->Play();
    EXPECT_EQ(sprite->color, Color::White()) << "the flash shows at once";
    // 4 frames are 0.067 s of the 0.2 s effects. Red goes from 1 in white to 0 in blue, so a value
    // strictly between them shows the fade under way.
    Frames(4);
    EXPECT_GT(glm::length(cam->GetTransform().Position() - Vector3(0, 1, -10)), 1e-3f);
    EXPECT_GT(sprite->color.r, 0.0f);
    EXPECT_LT(sprite->color.r, 1.0f);
    // 19 frames in all, 0.317 s, so both effects are over and the camera and colour must be back
    // where they began.
    Frames(15);
    ExpectNear(cam->GetTransform().Position(), {0, 1, -10});
    EXPECT_EQ(sprite->color, Color::Blue());
}

TEST_F(Feedbacks, InstantItemsPlaySoundsParticlesAndActivation) {
    std::vector<std::pair<std::string, float>> sounds;
    FeedbackPlayer::SetSoundSink([&](const std::string& s, float v, GameObject&) {
        sounds.push_back({s, v});
    });
    GameObject* wheel = GameObject::Create("Wheel");
    GameObject* smoke = GameObject::Create("Smoke", *wheel);
    auto* fx = smoke->AddComponent<ParticleEffect>();
    fx->burstCount = 5;
    GameObject* mark = GameObject::Create("WinMark");
    mark->SetActive(false);

    FeedbackItem sound;
    sound.kind = FeedbackKind::Sound;
    sound.sound = "Crash";
    sound.volume = 0.5f;
    FeedbackItem particles;
    particles.kind = FeedbackKind::Particles;
    // The effect sits on the child "Smoke" while the item names its parent, so the player has to
    // look below the target.
    particles.target = wheel;
    FeedbackItem show;
    show.kind = FeedbackKind::SetActive;
    show.target = mark;
    show.delay = 0.5f;
    // A disabled copy of the sound item: a single "Crash" in the recorded list shows that it was
    // skipped.
    FeedbackItem off = sound;
    off.enabled = false;
    FeedbackPlayer* set = MakeSet({sound, particles, show, off});
    set->Play();
    // Sound and particles take effect inside Play, before any frame; only the item with a delay
    // waits.
    EXPECT_EQ(sounds, (std::vector<std::pair<std::string, float>>{{"Crash", 0.5f}}));
    EXPECT_EQ(fx->ParticleCount(), 5);
    EXPECT_FALSE(mark->ActiveSelf());
    // The 0.5 s delay is 30 frames; the extra one takes the set safely past it.
    Frames(31);
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_FALSE(set->IsPlaying());
}

TEST_F(Feedbacks, MissingTargetsAreReportedAndSkipped) {
    GameObject* gone = GameObject::Create("Gone");
    FeedbackItem punch;
    punch.kind = FeedbackKind::ScalePunch;
    punch.target = gone;
    FeedbackItem shake;
    shake.kind = FeedbackKind::CameraShake; // no main camera in this scene
    FeedbackPlayer* set = MakeSet({punch, shake});
    // The frame after Destroy lets the removal take effect before Play meets the item.
    Destroy(gone);
    Frames(1);
    LogCapture log;
    set->Play();
    Frames(20);
    // One error for the destroyed target and one for the shake without a camera. Counting after 20
    // frames also shows that the errors are not repeated on each frame.
    EXPECT_EQ(log.Texts(LogSeverity::Error).size(), 2u);
    EXPECT_TRUE(log.ContainsSubstring("Feedbacks: FeedbackPlayer.items[0]: the target is missing"));
    EXPECT_FALSE(set->IsPlaying());
}

} // namespace
