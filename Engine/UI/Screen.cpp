#include "Engine/UI/Screen.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"

namespace Engine::UI {

namespace {
// Kept per runtime so one test's screen never leaks into the next.
struct ScreenSettings : IRuntimeSystem {
    int width = Screen::DefaultWidth;
    int height = Screen::DefaultHeight;
};
ScreenSettings g_noRuntime;      // used when no runtime runs (tools)
const ScreenSettings g_defaults; // a runtime that was never told its size

// Reading never makes the system: reads happen inside other systems' frame hooks, where adding a system
// would reorder the list being walked. Without a setting the default size holds.
const ScreenSettings& Read() {
    if (!Runtime::HasCurrent()) return g_noRuntime;
    auto* s = Runtime::Current().FindSystem<ScreenSettings>();
    return s ? *s : g_defaults;
}
ScreenSettings& Write() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<ScreenSettings>() : g_noRuntime;
}
} // namespace

int Screen::Width() {
    return Read().width;
}
int Screen::Height() {
    return Read().height;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Warning("Screen size {} x {} ignored: both sides must be at least one pixel", width, height);
        return;
    }
    auto& s = Write();
    s.width = width;
    s.height = height;
}

} // namespace Engine::UI
