#include "AudioTestSupport.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"

using namespace Engine;
using namespace Engine::Audio;

namespace {

class AudioClipTest : public AudioTests::AudioFixture {};

TEST_F(AudioClipTest, LoadsItsFileFromTheContentFolderOnFirstUse) {
    auto* beep = ContentDatabase::Get().FindAsset<AudioClip>("Beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_FALSE(beep->IsLoaded());
    EXPECT_NEAR(beep->Length(), 0.25, 1e-9);
    EXPECT_EQ(beep->Frequency(), 8000);
    EXPECT_EQ(beep->Channels(), 1);
    EXPECT_TRUE(beep->Validate().empty());
}

// Clips are read when a scene loads, so none is first read in the frame that plays it; only the scene a
// program boots with lets its first frame be drawn before its clips are read (at the start of the second).
TEST_F(AudioClipTest, AScenesClipsAreReadBeforeItsSecondFrameAndALaterScenesAsItLoads) {
    auto beep = [] { return ContentDatabase::Get().FindAsset<AudioClip>("Beep"); };
    ASSERT_NE(beep(), nullptr);
    AudioSystem::Get(); // started before the first scene, as the game does
    ASSERT_TRUE(SceneManager::LoadScene("Silence"));
    EXPECT_FALSE(beep()->IsLoaded()) << "the boot scene's first frame waits for its clips";
    Frames(1);
    EXPECT_FALSE(beep()->IsLoaded());
    Frames(1);
    EXPECT_TRUE(beep()->IsLoaded()) << "the boot scene's clips are read at its second frame";

    runtime.reset();
    runtime = std::make_unique<Runtime>(AudioTests::Options());
    AudioSystem::Get();
    Frames(3);
    ASSERT_FALSE(beep()->IsLoaded());
    ASSERT_TRUE(SceneManager::LoadScene("Silence"));
    EXPECT_TRUE(beep()->IsLoaded()) << "a scene loaded in a running game reads its clips as it loads";
}

TEST_F(AudioClipTest, BadFilesAreRefusedOnceWithAnErrorNamingThemAndTheSourceStaysSilent) {
    struct Case {
        const char* clip;
        const char* message;
    };
    const Case cases[] = {
        {"Missing", "assets/clips.json: Missing.file: the sound file \"sounds/missing.wav\" does not exist"},
        {"Truncated", "sounds/truncated.wav is truncated"},
        {"Text", "sounds/text.wav is not a RIFF/WAVE file"},
        {"ULaw", "sounds/ulaw.wav uses sample format 7"},
        {"Escape", "assets/clips.json: Escape.file: the sound file \"../core/build.json\" has an empty, \".\" or \"..\" step"},
        {"Absolute", "Absolute.file: the sound file \"/etc/passwd\" is an absolute path"},
    };
    AudioSource* source = MakeSource();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        auto* clip = ContentDatabase::Get().FindAsset<AudioClip>(c.clip);
        ASSERT_NE(clip, nullptr);
        // The content checker sees the fault before anything plays.
        ASSERT_EQ(clip->Validate().size(), 1u);
        EXPECT_NE(clip->Validate()[0].find(c.message), std::string::npos) << clip->Validate()[0];

        LogCapture log;
        source->SetClip(clip);
        source->Play();
        source->PlayOneShot(clip);
        Frames(1);
        EXPECT_FALSE(source->IsPlaying());
        auto errors = log.Texts(LogSeverity::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(clip->LoadError(), errors[0]);
        EXPECT_EQ(clip->Length(), 0.0);
    }
    EXPECT_TRUE(Recorder().Calls().empty());
}

} // namespace
