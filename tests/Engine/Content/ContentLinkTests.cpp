// Content files are read from inside the content folder only: a symbolic link that leads out of it, or a
// scene name that is a path, is refused with a line that names the file; a link that stays inside works.
#include "Engine/Audio/AudioClip.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace Engine;

namespace {

// Creates the folders on the way, and closes the file at the end of the statement, so it can be
// read at once.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class ContentLinks : public ::testing::Test {
protected:
    // Members are initialized in the order they are declared, so root has to stay above the two
    // paths built from it.
    fs::path root = fs::temp_directory_path() / ("vennor-links-" + std::to_string(::getpid()));
    fs::path content = root / "content";
    fs::path outside = root / "outside";

    void SetUp() override {
        fs::remove_all(root);
        const std::string resource = R"({"type": "AudioClip", "fields": {"file": "sounds/a.wav"}})";
        const std::string scene = R"({"objects": [{"name": "A"}]})";
        // The resource and the scene outside are valid content, so refusing them can only be due
        // to where they lie.
        Write(outside / "resource.json", resource);
        Write(outside / "scene.json", scene);
        Write(outside / "sound.wav", "RIFF");
        // "Linked" is in the scene list, so LoadScene cannot turn it down merely for being
        // unlisted.
        Write(content / "build.json", R"({"scenes": ["Main", "Linked"]})");
        Write(content / "scenes/Main.json", scene);
        Write(content / "resources/Real.json", resource);
        // The clip is declared in an ordinary file inside the folder; only the sound file it names
        // is a link.
        Write(
            content / "assets/clips.json",
            R"({"assets": [{"type": "AudioClip", "name": "LinkedClip", "fields": {"file": "sounds/linked.wav"}}]})");
        fs::create_directories(content / "prefabs");
        fs::create_directories(content / "sounds");
        fs::create_symlink(outside / "resource.json", content / "resources/Linked.json");
        // The one link that stays inside the content folder, to show that links as such are
        // accepted.
        fs::create_symlink(content / "resources/Real.json", content / "resources/Alias.json");
        // A scene and a template are both files with an "objects" list, so the same outside file
        // serves for both links.
        fs::create_symlink(outside / "scene.json", content / "prefabs/Linked.json");
        fs::create_symlink(outside / "scene.json", content / "scenes/Linked.json");
        fs::create_symlink(outside / "sound.wav", content / "sounds/linked.wav");
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(ContentLinks, LeadingOutOfTheContentFolderAreRefused) {
    Log::SetConsoleEnabled(false);
    {
        // Has to exist before the Runtime, so that lines logged while the content loads are caught
        // too.
        LogCapture log;
        Runtime rt({.contentDir = content, .inMemoryStorage = true});
        EXPECT_NE(Resources::Load<Asset>("Alias"), nullptr) << "a link inside the folder is fine";
        // The ways in refuse differently: a resource gives null and a log line, a template throws
        // a ContentError, and a scene makes LoadScene return false and log.
        EXPECT_EQ(Resources::Load<Asset>("Linked"), nullptr);
        EXPECT_TRUE(
            log.ContainsSubstring("resources/Linked.json: the file links outside the content folder"));

        try {
            ContentDatabase::Get().FindPrefab("Linked");
            ADD_FAILURE() << "a template linked from outside was loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("prefabs/Linked.json: the template file links outside"),
                      std::string::npos)
                << e.what();
        }

        EXPECT_FALSE(SceneManager::LoadScene("Linked"));
        EXPECT_TRUE(
            log.ContainsSubstring("scenes/Linked.json: the scene file links outside the content folder"));

        auto* clip = ContentDatabase::Get().FindAsset<Audio::AudioClip>("LinkedClip");
        // The asset itself still loads and can be found; only its sound data is missing.
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Data(), nullptr);
        EXPECT_TRUE(
            log.ContainsSubstring("the sound file \"sounds/linked.wav\" links outside the content folder"));
    }
    Log::SetConsoleEnabled(true);
}

} // namespace
