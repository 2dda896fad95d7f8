/*
 * Keeps process-wide settings in one lazily created state and forwards focus and quit calls to the
 * current SystemRegistry, with a fixed answer or no effect when there is none. A web address first
 * passes a syntax check, then goes to the installed launcher or, without one, to xdg-open in a
 * child process.
 */
#include "Engine/Core/Application.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SystemRegistry.h"

#include <cctype>
#include <thread>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Engine {

namespace {
struct AppState {
    int targetFrameRate = -1;
    bool headless = false;
    Application::UrlLauncher launcher;
};
AppState& S() {
    static AppState s;
    return s;
}

// Starts the desktop's opener with the address as one argument; no shell ever sees it.
bool LaunchBrowser(const std::string& url) {
    const char* opener = "xdg-open";
    // The list has to end with a null pointer. The casts are needed because posix_spawnp takes
    // char* although it does not change the text.
    char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The result is the error number itself, not a flag with errno set. Zero means that the opener
    // was started, not that a page came up.
    int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("The browser could not be started for {} (xdg-open: error {})", url, rc);
        return false;
    }
    // Reaped when it ends, so no zombie is left behind; xdg-open returns quickly, but not before we do.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
} // namespace

int Application::TargetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
bool Application::IsFocused() { return SystemRegistry::HasCurrent() ? SystemRegistry::Current().HasFocus() : true; }
void Application::Quit() {
    if (SystemRegistry::HasCurrent()) SystemRegistry::Current().RequestQuit();
}
bool Application::IsQuitting() { return SystemRegistry::HasCurrent() && SystemRegistry::Current().QuitRequested(); }
bool Application::IsHeadless() { return S().headless; }
void Application::SetHeadless(bool headless) { S().headless = headless; }
void Application::SetUrlLauncher(UrlLauncher launcher) { S().launcher = std::move(launcher); }
// Headless mode and the launcher keep their values.
void Application::ResetForRuntime() { S().targetFrameRate = -1; }

bool Application::IsSafeWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view p) {
        if (url.size() < p.size()) return false;
        // The prefix has to be given in lower case, since just the address is lowered. The cast
        // avoids passing a negative char to tolower, which is undefined.
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    size_t schemeLength = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    char first = url[schemeLength];
    return first != '/' && first != '?' && first != '#';
}

bool Application::OpenURL(std::string_view url) {
    std::string address(url);
    if (!IsSafeWebAddress(address)) {
        Log::Error("Refused to open \"{}\": only http and https web addresses are opened", address);
        return false;
    }
    if (S().launcher) return S().launcher(address);
    return LaunchBrowser(address);
}

} // namespace Engine
