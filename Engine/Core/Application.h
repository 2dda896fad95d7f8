#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// The running application: frame rate, focus, quitting, and opening web addresses.
class Application {
public:
    // -1 lets the backend run as fast as it can (or at the display's rate with vsync).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool IsFocused();
    // Asks the frame loop to end after this frame; components then get their quit step.
    static void Quit();
    static bool IsQuitting();
    static bool IsHeadless();
    static void SetHeadless(bool headless);

    // Opens an http or https address in the user's browser. Anything else is refused with an error.
    // The browser is started with an argument vector (never through a shell). Returns false when refused.
    static bool OpenURL(std::string_view url);
    // Whether a text is an address OpenURL accepts: http(s)://host[...], no spaces or control characters.
    static bool IsSafeWebAddress(std::string_view url);
    // Tests replace the launcher to see what would be opened.
    using UrlLauncher = std::function<bool(const std::string& url)>;
    static void SetUrlLauncher(UrlLauncher launcher);

    static void ResetForRuntime();
};

} // namespace Engine
