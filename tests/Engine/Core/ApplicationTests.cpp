/*
 * Checks which addresses reach the URL launcher, using one that only records them, and that a
 * saved integer is read back by a second runtime on the same directory.
 */
#include "CoreFixture.h"

#include "Engine/Core/Application.h"
#include "Engine/Storage/SaveStore.h"

#include <filesystem>
#include <unistd.h>

using namespace Engine;

namespace {

TEST(ApplicationUrls, OnlyHttpAndHttpsAddressesAreOpened) {
    std::vector<std::string> opened;
    Application::SetUrlLauncher([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {{"https://example.org/privacy", true}, {"HTTP://example.org", true},
                 {"file:///etc/passwd", false},         {"javascript:alert(1)", false},
                 {"https://", false},                   {"https://a b", false},
                 {"https://x\n--flag", false},          {"-https://x", false},
                 {"", false}};
    for (auto& c : cases) EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy", "HTTP://example.org"}));
    // The launcher holds a reference to the local list, so it must be removed before the test
    // returns.
    Application::SetUrlLauncher(nullptr);
}

TEST(RuntimeStorage, ValuesSurviveARestartOnTheSameDataDirectory) {
    auto dir = std::filesystem::temp_directory_path() / ("vennor-core-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The inner scope destroys this runtime before the next one opens the same directory.
        Runtime rt({.contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/core", .dataDir = dir});
        Storage::SaveStore::SaveInt("CurrentLevelKey", 4);
        rt.Frame(1.0f / 60);
    }
    {
        Runtime rt({.contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/core", .dataDir = dir});
        // The fallback 1 differs from the saved 4, so a lost value cannot pass for a stored one.
        EXPECT_EQ(Storage::SaveStore::LoadInt("CurrentLevelKey", 1), 4);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
