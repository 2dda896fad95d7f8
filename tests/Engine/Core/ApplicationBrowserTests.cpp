// The real browser start, with a stand-in xdg-open first on PATH: the address arrives as one argument,
// untouched by any shell, and the finished opener is reaped rather than left as a zombie.
#include "Engine/Core/Application.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace Engine;

namespace {

// Whether a child of this process exists (running or a zombie), without reaping it.
bool HasChild() {
    siginfo_t info{};
    int rc = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT);
    return !(rc == -1 && errno == ECHILD);
}

TEST(ApplicationBrowser, GetsTheAddressAsOneArgumentAndIsReaped) {
    ASSERT_FALSE(HasChild()) << "the test needs a process without children";
    fs::path dir = fs::temp_directory_path() / ("vennor-opener-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "args";
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << out.string()
               << ".tmp\nmv " << out.string() << ".tmp " << out.string() << "\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    const std::string url = "https://example.org/p?a=1&b=$(touch%20x);echo";
    Application::SetUrlLauncher(nullptr);
    EXPECT_TRUE(Application::OpenURL(url));

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (HasChild() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", oldPath.c_str(), 1);

    std::ifstream in(out);
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), url + "\n");
    EXPECT_FALSE(HasChild()) << "the opener was left as a zombie";
    fs::remove_all(dir);
}

} // namespace
