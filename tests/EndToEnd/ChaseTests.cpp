// Plays the shipped chase levels headless, from the splash scene on, with a scripted finger: a win by
// hacking, a win by ramming, an escape at the goal (with the speed areas on the way), a crash into an
// obstacle that a gate set spinning, a booster, and the chase interface following along. Two cases use a
// test-only template (tests/data/e2e/prefabs) slotted into the shipped game scene, where the shipped
// levels leave the outcome to chance.
#include "Tollan/Core/GameManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/Player/PlayerThiefDetector.h"
#include "Vennor/UI/GameUI.h"
#include "Vennor/UI/PolicePanel.h"
#include "Vennor/UI/ThiefCard.h"
#include "Vennor/UI/ThiefGameUI.h"
#include "Vennor/UI/ThiefUISlot.h"
#include "Vennor/World/AdjustSpeedArea.h"
#include "Vennor/World/Money.h"
#include "Vennor/World/Obstacle.h"
#include "Vennor/World/Road.h"
#include "Vennor/World/SpeedBooster.h"
#include "Vennor/World/Thief.h"
#include "Vennor/World/ThiefHackTarget.h"
#include "Vennor/World/ThiefMan.h"
#include "Vennor/World/ThiefWreck.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/RecorderBackend.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Spline/PathFollower.h"
#include "Engine/Spline/PathSpline.h"
#include "Engine/Spline/PathStrip.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Tollan::Core::GameManager;
using Tollan::Core::GameState;
using Vennor::Core::LevelManager;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class ChaseEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Engine::Audio::AudioSystem::Configure({Engine::Audio::BackendChoice::Recorder, {}});
    }
    static void TearDownTestSuite() { Engine::Audio::AudioSystem::Configure({}); }

    ~ChaseEndToEnd() override {
        if (_patchToken) Engine::SceneManager::SceneLoaded().Unsubscribe(*_patchToken);
        _rt.reset();
        if (!_contentCopy.empty()) std::filesystem::remove_all(_contentCopy);
    }

    // Boots the shipped content at a level number. With a template name, that test-only template takes
    // the level's place in the game scene's template list (the shipped content is copied beside it).
    void Boot(int levelNumber, const std::string& testTemplate = {}) {
        std::filesystem::path content = VENNOR_DEFAULT_CONTENT_DIR;
        if (!testTemplate.empty()) {
            _contentCopy = std::filesystem::temp_directory_path() /
                           ("vennor-e2e-" + std::to_string(::getpid()) + "-" + testTemplate);
            std::filesystem::remove_all(_contentCopy);
            std::filesystem::copy(content, _contentCopy, std::filesystem::copy_options::recursive);
            std::filesystem::copy_file(std::filesystem::path(VENNOR_TEST_DATA_DIR) / "e2e" / "prefabs" /
                                           (testTemplate + ".json"),
                                       _contentCopy / "prefabs" / (testTemplate + ".json"));
            content = _contentCopy;
        }
        _rt = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{
            .contentDir = content, .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1});
        if (!testTemplate.empty()) {
            // Before the level manager's first frame, which spawns the template.
            _patchToken = Engine::SceneManager::SceneLoaded().Subscribe(
                [levelNumber, testTemplate](Engine::Scene& scene, Engine::LoadSceneMode) {
                    if (scene.Name() != "Game") return;
                    auto* manager = Engine::FindObjectOfType<LevelManager>();
                    Engine::GameObject* prefab = Engine::ContentDatabase::Get().FindPrefab(testTemplate);
                    ASSERT_NE(manager, nullptr);
                    ASSERT_NE(prefab, nullptr);
                    manager->level.at(levelNumber - 1) = prefab->GetComponent<Vennor::Core::Level>();
                });
        }
        Engine::Storage::SaveStore::SaveInt(Tollan::Modules::LevelsSystem::LevelsManager::CurrentLevelKey,
                                            levelNumber);
        ASSERT_TRUE(Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0)));
        ASSERT_TRUE(RunUntil(
            [] {
                auto* m = LevelManager::TryInstance();
                return m && m->CurrentLevel() && Engine::SceneManager::GetActiveScene().Name() == "Game";
            },
            20.0f))
            << "the game scene never spawned a level";
    }

    void Frame() { _rt->Frame(kDt); }
    void RunFor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            Frame();
    }
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // The finger, held or lifted over the playfield (a point no interface element covers).
    void Hold(bool down) {
        if (_down == down) return;
        _down = down;
        auto& input = Engine::Runtime::Current().GetInput();
        if (down) {
            Engine::Vector2 p(Engine::UI::Screen::Width() * 0.5f, Engine::UI::Screen::Height() * 0.6f);
            EXPECT_FALSE(Engine::UI::EventSystem::Current().IsPointOverInterface(p));
            input.QueuePointerPosition(p);
        }
        input.QueueMouseButton(0, down);
    }

    LevelManager& Manager() { return LevelManager::Instance(); }
    Vennor::World::Thief& Thief() { return *Manager().Thief(); }
    Vennor::Player::PlayerController& Police() { return *Manager().PlayerController(); }
    Vennor::Player::PlayerThiefDetector& Detector() {
        return *Police().GetGameObject().GetComponent<Vennor::Player::PlayerThiefDetector>();
    }
    GameState State() { return GameManager::Instance().CurrentState(); }
    template <typename T> T& SceneObject() {
        T* found = Engine::FindObjectOfType<T>(true);
        if (!found) throw std::runtime_error("the game scene has no such interface object");
        return *found;
    }
    float CardAlpha() { return SceneObject<Vennor::UI::ThiefCard>().fadeGroup->Alpha(); }
    // How many times a clip started sounding (the headless recorder keeps every call).
    static int Played(const char* clip) {
        return Engine::Audio::AudioSystem::Get().RequireRecorder().Count(
            Engine::Audio::RecorderBackend::CallKind::Play, clip);
    }
    // Every listed clip was heard at least once.
    static void ExpectHeard(std::initializer_list<const char*> clips) {
        for (const char* clip : clips)
            EXPECT_GT(Played(clip), 0) << clip << " was never played";
    }

    void WaitUntilStartable() {
        ASSERT_TRUE(
            RunUntil([&] { return Manager().CanStartGame() && Manager().IsStartCutSceneDone(); }, 10.0f))
            << "the level never became startable";
    }

    std::unique_ptr<Engine::Runtime> _rt;

private:
    std::filesystem::path _contentCopy;
    std::optional<int> _patchToken;
    bool _down = false;
};

// Level 3 (health 3, three hack targets): the finger keeps the police vehicle inside the detection radius
// without ramming. Each hack takes detectDuration of uninterrupted detection, spends one health slot, and
// the third wins; the thief card tucks away at the start and comes back with the win mark.
TEST_F(ChaseEndToEnd, LevelThreeIsWonByThreeHacksOfTheDetectDurationEach) {
    Engine::LogCapture log;
    Boot(3);
    WaitUntilStartable();
    ASSERT_EQ(Manager().CurrentLevel()->ThiefHealth(), 3);
    ASSERT_EQ(Thief().hackTargets.size(), 3u);
    auto& slots = SceneObject<Vennor::UI::GameUI>();
    ASSERT_EQ(slots.Slots().size(), 3u);
    EXPECT_FLOAT_EQ(CardAlpha(), 1.0f);
    {
        auto& card = SceneObject<Vennor::UI::ThiefCard>();
        EXPECT_EQ(card.nameText->GetText(), "THE TWINS");
        ASSERT_NE(Manager().CurrentLevel()->ThiefAvatar(), nullptr);
        EXPECT_EQ(card.avatarImage->GetSprite(), Manager().CurrentLevel()->ThiefAvatar());
        for (size_t i = 0; i < card.stars.size(); ++i)
            EXPECT_EQ(card.stars[i]->GetGameObject().ActiveSelf(), i < 2u) << "star " << i;
    }

    const float detectDuration = Detector().detectDuration;
    std::vector<float> hackTimes; // seconds of uninterrupted detection before each hit
    std::vector<int> hackIndexAtHit;
    float detectedFor = 0;
    int health = 3;
    bool tuckedChecked = false;
    float started = -1;
    for (int i = 0; i < 90 * 60 && State() != GameState::Win && State() != GameState::Lose; ++i) {
        // Close in to just inside the radius and hover there: let go early enough that coasting does not
        // carry the police vehicle into the thief.
        const float closing = std::max(0.0f, Police().CurrentSpeed() - Thief().GetSpeedWithBoosters());
        Hold(State() == GameState::PreGame || Detector().Distance() > 3.8f + closing * 0.6f);
        Frame();
        if (State() == GameState::InGame && started < 0) started = Engine::Time::TimeSinceStart();
        if (!tuckedChecked && started >= 0 && Engine::Time::TimeSinceStart() - started > 0.6f) {
            tuckedChecked = true;
            EXPECT_FLOAT_EQ(CardAlpha(), 0.0f) << "the card fades out when the chase starts";
        }
        // The hack's frame resets the timer, so a hit reads the detection time up to the frame before.
        const float before = detectedFor;
        detectedFor = Detector().DetectTimer() > 0 ? detectedFor + kDt : 0;
        if (Thief().CurrentHealth() != health) {
            health = Thief().CurrentHealth();
            hackTimes.push_back(before + kDt);
            hackIndexAtHit.push_back(Thief().HackTargetIndex());
            // The slots are spent from the first on, one per hit.
            for (int s = 0; s < 3; ++s)
                EXPECT_EQ(slots.Slots()[s]->IsKilled(), s < 3 - health)
                    << "slot " << s << " at health " << health;
            detectedFor = 0;
        }
    }
    Hold(false);
    ASSERT_EQ(State(), GameState::Win);
    EXPECT_FALSE(Thief().IsAlive());
    EXPECT_EQ(hackIndexAtHit, (std::vector<int>{1, 2, 3})) << "every hit was a hack, none a ram";
    ASSERT_EQ(hackTimes.size(), 3u);
    for (float t : hackTimes)
        EXPECT_NEAR(t, detectDuration, 2 * kDt);
    EXPECT_FALSE(Police().IsAlive());

    // The result mark comes two real seconds later, with the card presented again.
    auto& card = SceneObject<Vennor::UI::ThiefCard>();
    RunFor(1.8f);
    EXPECT_FALSE(card.winObject->ActiveSelf());
    RunFor(0.8f);
    EXPECT_TRUE(card.winObject->ActiveSelf());
    EXPECT_FALSE(card.loseObject->ActiveSelf());
    EXPECT_NEAR(CardAlpha(), 1.0f, 1e-3f);
    EXPECT_GE(Played("HackDoneClip"), 3) << "each hack chimes";
    ExpectHeard({"HackTickClip", "CatchClip", "ExplosionClip", "WinClip"});
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Error), std::vector<std::string>{});
}

// Level 1 opens with its cut scene: touches do nothing until it ends, then the start prompt shows, and
// holding on rams the single-health thief before any hack can finish.
TEST_F(ChaseEndToEnd, LevelOneWaitsForItsCutSceneThenIsWonByRamming) {
    Engine::LogCapture log;
    Boot(1);
    auto& prompt = SceneObject<Vennor::UI::ThiefGameUI>();
    EXPECT_FALSE(Manager().CanStartGame());
    EXPECT_FALSE(Thief().GetGameObject().ActiveSelf()) << "the thief waits off the road during the cut scene";
    Hold(true);
    RunFor(0.5f);
    EXPECT_EQ(State(), GameState::PreGame);
    EXPECT_FLOAT_EQ(Police().CurrentSpeed(), 0.0f);
    EXPECT_FALSE(prompt.startGameText->ActiveSelf());
    Hold(false);
    Frame();

    WaitUntilStartable();
    Frame();
    EXPECT_TRUE(Thief().GetGameObject().ActiveSelf());
    EXPECT_TRUE(prompt.startGameText->ActiveSelf()) << "the start prompt shows once the level is startable";
    EXPECT_TRUE(Police().speedContainer->ActiveSelf());

    Hold(true);
    Frame();
    EXPECT_EQ(State(), GameState::InGame) << "the first touch starts the game";
    ASSERT_TRUE(RunUntil([&] { return State() != GameState::InGame; }, 30.0f));
    Hold(false);
    EXPECT_EQ(State(), GameState::Win);
    EXPECT_EQ(Thief().HackTargetIndex(), 0) << "a ram, not a hack";
    EXPECT_FALSE(Thief().IsAlive());
    EXPECT_TRUE(SceneObject<Vennor::UI::GameUI>().Slots().at(0)->IsKilled());
    EXPECT_EQ(Tollan::Modules::LevelsSystem::LevelsManager::Instance().CurrentLevelIndex(), 2);

    // The thief's car breaks apart in the catch's slow motion: body, cabin and wheels all fly off, apart
    // from one another, and come to rest on the road.
    auto* wreck = Thief().GetComponent<Vennor::World::ThiefWreck>();
    ASSERT_NE(wreck, nullptr);
    const std::vector<Engine::GameObject*> parts = wreck->Pieces();
    std::vector<std::string> names;
    for (auto* p : parts)
        names.push_back(p->Name());
    for (const char* part : {"Body", "Cabin", "Wheel0", "Wheel3"})
        EXPECT_NE(std::find(names.begin(), names.end(), part), names.end()) << part << " did not fly off";
    EXPECT_LT(Engine::Time::TimeScale(), 0.5f) << "the catch plays in slow motion";
    auto spread = [&] {
        float sum = 0.0f;
        for (auto* a : parts)
            for (auto* b : parts)
                sum += glm::distance(a->GetTransform().Position(), b->GetTransform().Position());
        return sum;
    };
    const float atCatch = spread();
    RunFor(0.5f);
    EXPECT_GT(spread(), atCatch * 1.3f);
    ASSERT_TRUE(RunUntil([&] { return wreck->HasSettled(); }, 6.0f)) << "the parts never came to rest";
    const float road = Thief().GetTransform().Position().y;
    for (auto* p : parts)
        EXPECT_NEAR(p->GetTransform().Position().y, road + wreck->restHeight, 0.35f) << p->Name();
    // Every action on the way had its sound.
    ExpectHeard({"EngineClip", "ChaseMusicClip", "BoostClip", "CoinClip", "RamClip", "CatchClip",
                 "ExplosionClip", "WinClip"});
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Error), std::vector<std::string>{});
}

// Level 1 with one tap to start and no chase: the thief crosses the slow and the fast area (its cruising
// speed follows each factor and returns to its own after), picks up the money, and escapes at the goal.
TEST_F(ChaseEndToEnd, ThiefLeftAloneFollowsTheSpeedAreasAndEscapesAtTheGoal) {
    Boot(1);
    WaitUntilStartable();
    Hold(true);
    Frame();
    Hold(false);
    ASSERT_EQ(State(), GameState::InGame);
    const float cruise = Thief().moveSpeed;
    float slowest = cruise, fastest = 0, afterAreas = 0;
    bool sawSlow = false, sawFast = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            float factor = Thief().ModifySpeed();
            float speed = Thief().CurrentSpeed();
            if (factor < 1) sawSlow = true, slowest = std::min(slowest, speed);
            if (factor > 1) sawFast = true, fastest = std::max(fastest, speed);
            if (sawFast && factor == 1) afterAreas = speed;
            return State() != GameState::InGame;
        },
        120.0f));
    EXPECT_TRUE(sawSlow);
    EXPECT_TRUE(sawFast);
    EXPECT_NEAR(slowest, cruise * 0.7f, 0.02f);
    EXPECT_NEAR(fastest, cruise * 1.3f, 0.02f);
    EXPECT_NEAR(afterAreas, cruise, 0.02f);

    EXPECT_EQ(State(), GameState::Lose);
    EXPECT_TRUE(Thief().HasReachedGoal());
    EXPECT_TRUE(Thief().IsAlive());
    EXPECT_FALSE(Police().IsAlive());
    EXPECT_FALSE(Police().PathFollower()->Enabled());
    for (auto* money :
         Manager().CurrentLevel()->GetGameObject().GetComponentsInChildren<Vennor::World::Money>(true))
        EXPECT_FALSE(money->GetGameObject().ActiveSelf())
            << money->GetGameObject().Path() << " was not picked up";
    // The thief drives on straight ahead past the goal.
    Engine::Vector3 before = Thief().GetTransform().Position();
    RunFor(1.0f);
    EXPECT_NEAR(glm::length(Thief().GetTransform().Position() - before), cruise, 0.1f);

    RunFor(2.0f);
    EXPECT_TRUE(SceneObject<Vennor::UI::ThiefCard>().loseObject->ActiveSelf());
    EXPECT_EQ(Tollan::Modules::LevelsSystem::LevelsManager::Instance().CurrentLevelIndex(), 1);
}

// A gate sets the obstacle on the centre line spinning as the thief drives through; the police vehicle,
// held on, crashes into it and the level is lost; the game's end stops the obstacle.
TEST_F(ChaseEndToEnd, CrashIntoAnObstacleSetMovingByAGateLoses) {
    Engine::LogCapture log;
    Boot(1, "E2eCrash");
    WaitUntilStartable();
    auto obstacles =
        Manager().CurrentLevel()->GetGameObject().GetComponentsInChildren<Vennor::World::Obstacle>();
    ASSERT_EQ(obstacles.size(), 1u);
    Vennor::World::Obstacle& obstacle = *obstacles[0];
    EXPECT_FALSE(obstacle.IsMoving());

    Hold(true);
    bool movingBeforeCrash = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Police().IsAlive()) movingBeforeCrash = obstacle.IsMoving();
            return State() == GameState::Lose || State() == GameState::Win;
        },
        40.0f));
    Hold(false);
    EXPECT_EQ(State(), GameState::Lose);
    EXPECT_TRUE(movingBeforeCrash) << "the gate had set the obstacle moving";
    EXPECT_TRUE(log.Contains("Should Die!"));
    EXPECT_FALSE(Police().IsAlive());
    EXPECT_TRUE(Thief().IsAlive());
    EXPECT_FALSE(obstacle.IsMoving()) << "the end of the game freezes the obstacles";
    EXPECT_FALSE(obstacle.autoRotate->Enabled());
    RunFor(0.5f);
    ExpectHeard({"CrashClip", "LoseClip"});
}

// A booster of factor 1.5 and 4 seconds: the held police vehicle runs up to 1.5 x moveSpeed, the bar
// empties over the booster's time, and the speed falls back to moveSpeed after it.
TEST_F(ChaseEndToEnd, BoosterRaisesTheTopSpeedForItsDuration) {
    Boot(1, "E2eBooster");
    WaitUntilStartable();
    Hold(true);
    ASSERT_TRUE(RunUntil([&] { return Police().CurrentSpeedBooster() != nullptr; }, 20.0f));
    Vennor::World::SpeedBooster& booster = *Police().CurrentSpeedBooster();
    const float top = Police().moveSpeed;
    const float boosted = booster.SpeedFactor() * top;
    ASSERT_NEAR(booster.BoostDuration(), 4.0f, 1e-6f);
    EXPECT_TRUE(Police().boostContainer->ActiveSelf());

    float running = 0, fastest = 0;
    std::optional<float> fillAtHalf;
    while (Police().CurrentSpeedBooster() && running < 10.0f) {
        Frame();
        running += kDt;
        fastest = std::max(fastest, Police().CurrentSpeed());
        if (!fillAtHalf && running >= 2.0f) fillAtHalf = Police().boostFillImage->FillAmount();
    }
    EXPECT_NEAR(running, 4.0f, 2 * kDt);
    EXPECT_GT(fastest, top + 0.5f * (boosted - top));
    EXPECT_NEAR(fastest, boosted, 0.15f);
    EXPECT_LE(fastest, boosted + 1e-3f);
    ASSERT_TRUE(fillAtHalf);
    EXPECT_NEAR(*fillAtHalf, 0.5f, 0.02f);
    EXPECT_FALSE(Police().boostContainer->ActiveSelf());

    RunFor(4.0f);
    EXPECT_NEAR(Police().CurrentSpeed(), top, 0.1f);
    Hold(false);
    EXPECT_EQ(State(), GameState::InGame);
}

} // namespace

namespace {

// The farthest any drawn vertex below `object` lies from the road's centre line, across the road.
float FarthestFromTheRoad(const Engine::GameObject& object, const Engine::Spline::PathSpline& road,
                          int& vertices) {
    float farthest = 0.0f;
    for (auto* filter : object.GetComponentsInChildren<Engine::Render::MeshFilter>()) {
        const Engine::Matrix4 toWorld = filter->GetTransform().LocalToWorldMatrix();
        for (const Engine::Vector3& p : filter->GetMesh().positions) {
            const Engine::Vector3 world(toWorld * Engine::Vector4(p, 1.0f));
            Engine::Vector3 across = world - road.EvaluatePosition(road.Project(world));
            across.y = 0.0f;
            farthest = std::max(farthest, glm::length(across));
            ++vertices;
        }
    }
    return farthest;
}

} // namespace

// What marks a speed area or a booster on the road is painted on the road: on every shipped level no
// vertex of it lies outside the road's width, bends included.
TEST_F(ChaseEndToEnd, SpeedAreasAndBoostersAreNoWiderThanTheRoadOnEveryLevel) {
    for (int n = 1, count = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        _rt.reset(); // one runtime at a time
        Boot(n);
        count = static_cast<int>(Manager().level.size());
        Vennor::World::Road* road = Manager().CurrentLevel()->Road();
        ASSERT_TRUE(road && road->RoadCurve());
        float width = 0.0f; // the road's surface: its widest strip from end to end
        for (auto* strip : road->GetGameObject().GetComponentsInChildren<Engine::Spline::PathStrip>())
            if (strip->ClipFrom() <= 0.0 && strip->ClipTo() >= 1.0) width = std::max(width, strip->width);
        ASSERT_GT(width, 0.0f);
        std::vector<const Engine::GameObject*> marks;
        for (auto* area : Engine::FindObjectsOfType<Vennor::World::AdjustSpeedArea>())
            marks.push_back(&area->GetGameObject());
        for (auto* booster : Engine::FindObjectsOfType<Vennor::World::SpeedBooster>())
            marks.push_back(&booster->GetGameObject());
        ASSERT_FALSE(marks.empty());
        for (const Engine::GameObject* mark : marks) {
            int vertices = 0;
            EXPECT_LE(FarthestFromTheRoad(*mark, *road->RoadCurve(), vertices), width / 2 + 0.01f)
                << mark->Path();
            EXPECT_GT(vertices, 0) << mark->Path() << " draws nothing";
        }
    }
}

// What a hit throws off the thief's car (a crew member at a ram, a wheel at a hack) lands on the ground
// beside the road and stays there instead of falling through it.
TEST_F(ChaseEndToEnd, CrewAndWheelsThrownOffLandOnTheGround) {
    Boot(3);
    WaitUntilStartable();
    Hold(true);
    Frame();
    ASSERT_EQ(State(), GameState::InGame);
    Hold(false);
    RunFor(0.5f);
    Vennor::World::Thief& thief = Thief();
    ASSERT_GE(thief.thiefMen.size(), 1u);
    Engine::GameObject& man = thief.thiefMen[0]->GetGameObject();
    Engine::GameObject& wheel = thief.CurrentHackTarget()->GetGameObject();
    const float road = thief.GetTransform().Position().y;
    ASSERT_EQ(thief.HitFrom(thief.GetTransform().Position() - thief.GetTransform().Forward() * 2.0f),
              Vennor::World::HitType::Damaged);
    thief.HackCurrentTarget();
    RunFor(4.0f);
    for (Engine::GameObject* thrown : {&man, &wheel}) {
        const float y = thrown->GetTransform().Position().y;
        EXPECT_GT(y, road - 0.3f) << thrown->Name() << " fell through the ground";
        EXPECT_LT(y, road + 1.5f) << thrown->Name() << " never came down";
    }
}
