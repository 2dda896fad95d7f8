/*
 * Loads content with deliberate mistakes and checks that the engine names each one and keeps
 * running. The first test loads a whole broken scene, compares the logged errors and the
 * Validate() results with the expected texts, then plays the faulty components for a while. The
 * second builds a timeline player in code and takes it from having no timeline to having one with
 * an unbound track. Both capture the log and clear it between phases, so that each check sees only
 * the messages of its own phase.
 */
#include "RenderFixture.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/TextAndSprites.h"
#include "Engine/Render/Timeline.h"

#include <algorithm>

using namespace Engine;
using namespace Engine::Render;

namespace {

// Matches by substring, so a logged line may carry more text around the expected part. An empty
// list gives false, which lets the EXPECT_FALSE checks pass when nothing was logged.
bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

class BadContent : public RenderTests::RenderFixture {
protected:
    // Replaces the base SetUp() without calling it, so Boot() alone prepares the engine for these
    // tests.
    void SetUp() override { Boot("broken"); }
};

// Each designer mistake is reported once with the object (or asset) and the field, in the log and in
// Validate() for the content checker, and the scene still loads and runs.
TEST_F(BadContent, SizesAndSignalsAreReportedByObjectAndFieldWithoutACrash) {
    // Has to exist before LoadScene(), because the mistakes are reported while the scene loads.
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadScene("Broken"));
    auto errors = log.Texts(LogSeverity::Error);
    // The two cameraFade rows break different halves of the rule: (-1, 3) starts below 0, while
    // (7, 4) ends nearer than it starts. In Crate's size (1, 0, 2) a single zero axis is enough to
    // refuse the whole box.
    const char* expected[] = {
        "Crate: MeshFilter.size must be positive on every axis, found (1, 0, 2)",
        "Pillar: MeshFilter.radius must be positive, found -1",
        "Beam: LineRenderer.width must be positive, found 0",
        "Sparks: ParticleEffect.burstCount must be positive, found 0",
        "Sparks: ParticleEffect.lifetime must be positive, found -1",
        "Label: WorldText.fontSize must be positive, found -2",
        "Sign: MeshRenderer.cameraFade must give the depth where it is hidden (0 or more) and then the depth "
        "where it shows fully (no nearer), found (-1, 3)",
        "Sign: WorldText.cameraFade must give the depth where it is hidden (0 or more) and then the depth "
        "where it shows fully (no nearer), found (7, 4)",
        "Fx: FeedbackPlayer.items[0].duration must be positive, found 0",
        "Fx: FeedbackPlayer.items[1].sound names no sound",
        "asset \"Careless\": TimelineAsset.tracks[0].signals[0].operation names no operation",
    };
    for (const char* e : expected)
        EXPECT_TRUE(AnyContains(errors, e)) << "missing: " << e;

    auto& scene = SceneManager::GetActiveScene();
    auto* crate = scene.Find("Crate")->GetComponent<MeshFilter>();
    EXPECT_TRUE(crate->GetMesh().Empty()) << "an unusable box draws nothing";
    // Validate() gives one message per bad field: Crate has only its size wrong, while Sparks has
    // both burstCount and lifetime wrong and so gives two.
    EXPECT_EQ(crate->Validate().size(), 1u);
    EXPECT_EQ(scene.Find("Sparks")->GetComponent<ParticleEffect>()->Validate().size(), 2u);
    auto* careless = ContentDatabase::Get().FindAsset<TimelineAsset>("Careless");
    ASSERT_NE(careless, nullptr);
    EXPECT_TRUE(AnyContains(careless->Validate(), "tracks[0].signals[0].operation"));

    // Playing on: the nameless signal is skipped, the named one reaches the bound object (which cannot
    // handle it, and says so), bad particles and punches are refused with a message.
    log.Clear();
    scene.Find("Sparks")->GetComponent<ParticleEffect>()->Play();
    scene.Find("Fx")->GetComponent<FeedbackPlayer>()->Play();
    scene.Find("Beam")->GetComponent<LineRenderer>()->SetPosition(3, {1, 1, 1});
    // Must be long enough for the timeline to pass its "Done" signal and end, since the checks
    // below expect both the unhandled-signal error and a Director that has stopped. The test never
    // calls Play() on Director itself.
    Frames(90);
    errors = log.Texts(LogSeverity::Error);
    EXPECT_TRUE(AnyContains(errors, "Sparks: ParticleEffect cannot play a burst of 0 particles"));
    EXPECT_TRUE(AnyContains(errors, "Beam: LineRenderer has 0 positions; index 3 is outside them"));
    EXPECT_TRUE(AnyContains(errors, "handles the signal \"Done\""));
    EXPECT_FALSE(AnyContains(errors, "signal \"\""));
    EXPECT_FALSE(scene.Find("Director")->GetComponent<TimelinePlayer>()->IsPlaying());
}

TEST_F(BadContent, PlayerWithoutTimelineOrBindingsSaysWhatIsMissing) {
    // Created in code, so its timeline is still unset and Play() has to refuse: the player stays
    // stopped, and the log and Validate() give the same message.
    auto* player = GameObject::Create("Cutscene")->AddComponent<TimelinePlayer>();
    LogCapture log;
    player->Play();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(log.ContainsSubstring("Cutscene: TimelinePlayer.timeline is not set"));
    EXPECT_TRUE(AnyContains(player->Validate(), "Cutscene: TimelinePlayer.timeline is not set"));

    player->timeline = ContentDatabase::Get().FindAsset<TimelineAsset>("Careless");
    // Looping is what gives the count below its meaning, as a single pass might meet the signal
    // only once.
    player->wrapMode = WrapMode::Loop; // "Done" comes round again and again
    EXPECT_TRUE(AnyContains(player->Validate(), "has no object for the Signal track \"Events\""));
    log.Clear();
    player->Play();
    Frames(200);
    auto errors = log.Texts(LogSeverity::Error);
    // Counts the matches instead of using AnyContains(), because a report repeated on every loop
    // would also satisfy a mere presence check.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) {
                                return e.find("the signal track \"Events\" is not bound") !=
                                       std::string::npos;
                            }),
              1)
        << "the unbound track is reported once, not at every signal";
}

} // namespace
