#include "CoreFixture.h"

#include "Engine/Content/RegisterType.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"

#include <algorithm>
#include <functional>

using namespace Engine;
using CoreTests::Journal;
using Lines = std::vector<std::string>;

namespace {

class Lifecycle : public CoreTests::CoreFixture {};

TEST_F(Lifecycle, SceneLoadRunsStepsInPriorityThenHierarchyOrder) {
    SceneManager::SceneLoaded().Subscribe([](Scene& s, LoadSceneMode m) {
        Journal().push_back(std::string("SceneLoaded ") + s.Name() + " " + ToString(m));
    });
    ASSERT_TRUE(SceneManager::LoadScene("Order"));
    Frames(1);
    Lines expected = {
        "Cm100.Awake", "Cm100.OnEnable", "Bm50.Awake",  "Bm50.OnEnable",  "Cm40.Awake",
        "Cm40.OnEnable", "Cm20.Awake", // disabled: created, not enabled
        "A1m10.Awake", "A1m10.OnEnable", "A0.Awake", "A0.OnEnable", "B0.Awake", "B0.OnEnable",
        "SceneLoaded Order Single",
        "Cm100.Start", "Bm50.Start", "Cm40.Start", "A1m10.Start", "A0.Start", "B0.Start",
        "Cm100.Update", "Bm50.Update", "Cm40.Update", "A1m10.Update", "A0.Update", "B0.Update",
    };
    EXPECT_EQ(Journal(), expected);

    // References between objects of the file resolve.
    auto* b0 = SceneManager::GetActiveScene().Find("B")->GetComponents<CoreTests::Recorder>()[1];
    EXPECT_EQ(b0->other.Get(), SceneManager::GetActiveScene().Find("A/A1"));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedWhenFirstActivatedAndStartsNextFrame) {
    ASSERT_TRUE(SceneManager::LoadScene("Order"));
    Frames(1);
    GameObject* sleeper = SceneManager::GetActiveScene().Find("A/Sleeper");
    ASSERT_NE(sleeper, nullptr);
    EXPECT_FALSE(sleeper->GetComponent<CoreTests::Recorder>()->IsAwake());
    Journal().clear();
    sleeper->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"Sleeper.Awake", "Sleeper.OnEnable"}));
    Journal().clear();
    Frames(1);
    // Start runs before the first Update, in the frame after activation, first by priority.
    ASSERT_GE(Journal().size(), 2u);
    EXPECT_EQ(Journal()[0], "Sleeper.Start");
    EXPECT_EQ(Journal()[1], "Sleeper.Update");

    // Deactivating the parent disables the subtree; reactivating enables it without a second creation.
    Journal().clear();
    sleeper->Parent()->SetActive(false);
    sleeper->Parent()->SetActive(true);
    Lines toggled = {"A0.OnDisable", "A1m10.OnDisable", "Sleeper.OnDisable", "Sleeper.OnEnable", "A1m10.OnEnable",
                     "A0.OnEnable"};
    std::sort(toggled.begin(), toggled.end());
    Lines got = Journal();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, toggled);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Sleeper.Awake"), 0);
}

// Switches its object off in its first Start, before the object's later components start (as a track
// obstacle that waits for its gate does).
class SwitchesOffInStart : public Component {
    ENGINE_OBJECT(SwitchesOffInStart)
public:
    static constexpr int ExecutionOrder = -60;
    bool _done = false;
    void Start() override {
        if (!_done) GetGameObject().SetActive(false);
        _done = true;
    }
};
ENGINE_REGISTER_COMPONENT(SwitchesOffInStart)

// Whether an object is active in the hierarchy follows every change above it: its own flag, an
// ancestor's, a new parent, and a child made under an inactive parent.
TEST_F(Lifecycle, ActiveInHierarchyFollowsFlagsAndParentsAllTheWayDown) {
    auto* root = GameObject::Create("Root");
    auto* mid = GameObject::Create("Mid", *root);
    auto* leaf = GameObject::Create("Leaf", *mid);
    auto* off = GameObject::Create("Off");
    off->SetActive(false);
    auto* bornOff = GameObject::Create("BornOff", *off);
    const auto states = [&] {
        return std::vector<bool>{root->ActiveInHierarchy(), mid->ActiveInHierarchy(), leaf->ActiveInHierarchy(),
                                 bornOff->ActiveInHierarchy()};
    };
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, false}));
    root->SetActive(false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
    mid->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false}));
    mid->SetActive(true);
    mid->SetParent(off);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false}));
    off->SetActive(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
    leaf->SetParent(nullptr);
    off->SetActive(false);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, true, false}));
}

// The Update lines of one frame, in the order they ran.
Lines UpdatesOfOneFrame(const std::function<void(int)>& frames) {
    Journal().clear();
    frames(1);
    Lines updates;
    for (const std::string& line : Journal())
        if (line.ends_with(".Update")) updates.push_back(line.substr(0, line.size() - 7));
    return updates;
}

// Objects and components switched off are passed over, and switched on again they step at their place
// in (priority, hierarchy) order, whether or not the order was worked out again in between; one switched
// off before its first Start still starts once it is back.
TEST_F(Lifecycle, SwitchingOffAndOnKeepsTheStepOrderAndStartsLateStarters) {
    ASSERT_TRUE(SceneManager::LoadScene("Order"));
    Frames(1);
    const auto frames = [this](int n) { Frames(n); };
    const Lines all = {"Cm100", "Bm50", "Cm40", "A1m10", "A0", "B0"};
    ASSERT_EQ(UpdatesOfOneFrame(frames), all);
    Scene& scene = SceneManager::GetActiveScene();
    GameObject* a1 = scene.Find("A/A1");
    GameObject* b = scene.Find("B");
    auto* cm40 = scene.Find("C")->GetComponents<CoreTests::Recorder>()[1];

    a1->SetActive(false);
    b->SetActive(false);
    cm40->SetEnabled(false);
    EXPECT_EQ(UpdatesOfOneFrame(frames), (Lines{"Cm100", "A0"}));
    b->SetActive(true);
    EXPECT_EQ(UpdatesOfOneFrame(frames), (Lines{"Cm100", "Bm50", "A0", "B0"}));
    // A new object makes the world work out its order while A1 and Cm40 are off.
    GameObject::Create("Late")->AddComponent<CoreTests::Recorder>()->label = "Late";
    Frames(1);
    a1->SetActive(true);
    cm40->SetEnabled(true);
    Lines withLate = all;
    withLate.push_back("Late");
    EXPECT_EQ(UpdatesOfOneFrame(frames), withLate);

    // Its first component's Start switches the object off before the second one started: the second
    // starts once the object is back, before its first Update.
    auto* early = GameObject::Create("Early");
    early->AddComponent<SwitchesOffInStart>();
    early->AddComponent<CoreTests::RecorderM50>()->label = "Early";
    Journal().clear();
    Frames(2);
    ASSERT_FALSE(early->ActiveSelf());
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Early.Start"), 0);
    early->SetActive(true);
    Journal().clear();
    Frames(1);
    ASSERT_GE(Journal().size(), 2u);
    EXPECT_EQ(Journal()[0], "Early.Start");
    EXPECT_EQ(UpdatesOfOneFrame(frames), (Lines{"Cm100", "Bm50", "Early", "Cm40", "A1m10", "A0", "B0", "Late"}));

    // Never switched on since the load (a component left off in the file, an object that slept): they
    // start in step order and then step at their places, as after a new order.
    scene.Find("C")->GetComponents<CoreTests::Recorder>()[2]->SetEnabled(true);
    scene.Find("A/Sleeper")->SetActive(true);
    Journal().clear();
    Frames(1);
    ASSERT_GE(Journal().size(), 2u);
    EXPECT_EQ(Lines(Journal().begin(), Journal().begin() + 2), (Lines{"Sleeper.Start", "Cm20.Start"}));
    EXPECT_EQ(UpdatesOfOneFrame(frames),
              (Lines{"Sleeper", "Cm100", "Bm50", "Early", "Cm40", "Cm20", "A1m10", "A0", "B0", "Late"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesReferences) {
    GameObject* parent = GameObject::Create("Parent");
    auto* rec = parent->AddComponent<CoreTests::Recorder>();
    rec->label = "P";
    GameObject* child = GameObject::Create("Child", *parent);
    child->AddComponent<CoreTests::Recorder>()->label = "C";
    Ref<GameObject> parentRef = parent;
    Ref<CoreTests::Recorder> recRef = rec;
    Frames(1);
    Journal().clear();

    Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    EXPECT_TRUE(Journal().empty());
    Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(recRef);
    EXPECT_TRUE(recRef.IsDangling());
    EXPECT_THROW((void)recRef->label, MissingReferenceError);
    // Destroyed objects are not updated in their last frame's later steps, and get disable then destroy.
    Lines expectedTail = {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"};
    ASSERT_GE(Journal().size(), 4u);
    EXPECT_EQ(Lines(Journal().end() - 4, Journal().end()), expectedTail);
}

TEST_F(Lifecycle, InstantiateRemapsInnerReferencesKeepsOuterOnesAndCreatesAtOnce) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* templ = GameObject::Create("Template", &World::Current().TemplateScene());
    GameObject* inner = GameObject::Create("Inner", *templ);
    auto* toInner = templ->AddComponent<CoreTests::Recorder>();
    toInner->label = "T";
    toInner->other = inner;
    auto* toOutside = inner->AddComponent<CoreTests::Recorder>();
    toOutside->label = "I";
    toOutside->other = outside;
    EXPECT_FALSE(toInner->IsAwake()) << "templates never run";

    Journal().clear();
    GameObject* copy = Instantiate(*templ);
    EXPECT_EQ(Journal(), (Lines{"T.Awake", "T.OnEnable", "I.Awake", "I.OnEnable"}));
    auto* copyRec = copy->GetComponent<CoreTests::Recorder>();
    GameObject* copyInner = copy->Child("Inner");
    ASSERT_NE(copyInner, nullptr);
    EXPECT_EQ(copyRec->other.Get(), copyInner);
    EXPECT_EQ(copyInner->GetComponent<CoreTests::Recorder>()->other.Get(), outside);
    EXPECT_EQ(copy->GetScene(), &SceneManager::GetActiveScene());

    Journal().clear();
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"T.Start", "I.Start", "T.Update", "I.Update"}));

    // The copy keeps working when the template's target is destroyed.
    Destroy(outside);
    Frames(1);
    EXPECT_FALSE(copyInner->GetComponent<CoreTests::Recorder>()->other);
}

TEST_F(Lifecycle, AsyncLoadReportsProgressAndReplacesTheScene) {
    ASSERT_TRUE(SceneManager::LoadScene("Order"));
    Frames(1);
    Journal().clear();
    std::vector<std::string> loaded;
    SceneManager::SceneLoaded().Subscribe([&](Scene& s, LoadSceneMode) { loaded.push_back(s.Name()); });
    auto op = SceneManager::LoadSceneAsync(1);
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(loaded.empty());
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(loaded, (Lines{"Second"}));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "A0.OnDestroy"), Journal().end());
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "S0.OnEnable"), Journal().end());
}

TEST_F(Lifecycle, KeptObjectsSurviveASingleSceneLoad) {
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<CoreTests::Recorder>()->label = "K";
    DontDestroyOnLoad(keeper);
    Ref<GameObject> ref = keeper;
    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    Frames(2);
    EXPECT_TRUE(ref);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "K.OnDestroy"), 0);
}

TEST_F(Lifecycle, ObjectsDestroyedInTheLastFrameOrBeforeALoadAreFreedOnce) {
    GameObject* doomed = GameObject::Create("Doomed");
    doomed->AddComponent<CoreTests::Recorder>()->label = "D";
    GameObject* child = GameObject::Create("Child", *doomed);
    Destroy(child);
    Destroy(doomed);
    ASSERT_TRUE(SceneManager::LoadScene("Second")) << "a load right after a destroy request";
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "D.OnDestroy"), 1);
    GameObject* late = GameObject::Create("Late");
    Destroy(late);
    runtime.reset(); // shutting down with a destroy request pending
    SUCCEED();
}

class Thrower : public Component {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("broken on purpose");
    }
};

TEST_F(Lifecycle, AnErrorInOneComponentsStepIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    auto* thrower = GameObject::Create("Broken")->AddComponent<Thrower>();
    auto* after = GameObject::Create("After")->AddComponent<CoreTests::Recorder>();
    after->label = "After";
    Frames(2);
    EXPECT_EQ(thrower->updates, 2);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "After.Update"), 2);
    EXPECT_TRUE(log.ContainsSubstring("failed: broken on purpose"));
}

TEST_F(Lifecycle, UnknownSceneFailsWithAnErrorAndKeepsTheCurrentOne) {
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync(7);
    Frames(2);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    EXPECT_TRUE(log.ContainsSubstring("there is no scene with build index 7"));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Untitled");
}

} // namespace
