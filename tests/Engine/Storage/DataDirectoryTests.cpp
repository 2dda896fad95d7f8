/*
 * Checks where saves go by default, steering the lookup through XDG_DATA_HOME and HOME, which
 * ScopedEnvironment changes and then puts back so that other tests see the real environment.
 */
#include "Engine/Storage/DataDirectory.h"
#include "StorageTestSupport.h"

#include <cstdlib>
#include <optional>

namespace StorageTests {
namespace {

using Engine::Storage::DefaultDataDirectory;
using Engine::Storage::DefaultSaveFile;

// Sets an environment variable for the test's lifetime.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : _name(name) {
        // Copied at once, because the pointer from getenv may not outlive the setenv below. An
        // unset variable leaves _old empty, which the destructor tells apart from one set to an
        // empty string.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

using DataDirectoryTest = StorageTest;

TEST_F(DataDirectoryTest, FollowsXdgDataHomeAndCreatesTheDirectory) {
    ScopedEnvironment xdg("XDG_DATA_HOME", (Directory() / "data").c_str());
    fs::path expected = Directory() / "data" / "vennor";
    EXPECT_EQ(DefaultDataDirectory("vennor"), expected);
    // Asking for the path is enough to create the directory.
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(DefaultSaveFile("vennor"), expected / "save.db");
}

TEST_F(DataDirectoryTest, FallsBackToTheHomeDirectoryWhenXdgDataHomeIsUnsetOrRelative) {
    ScopedEnvironment home("HOME", Directory().c_str());
    fs::path expected = Directory() / ".local" / "share" / "vennor";
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        // Restored at the end of each pass, so every value is tried from the same starting state.
        ScopedEnvironment scoped("XDG_DATA_HOME", xdg);
        EXPECT_EQ(DefaultDataDirectory("vennor"), expected) << (xdg ? xdg : "(unset)");
    }
    EXPECT_TRUE(fs::is_directory(expected));
}

} // namespace
} // namespace StorageTests
