#include "Engine/UI/Screen.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SystemRegistry.h"

namespace Engine::UI {

namespace {
struct ScreenSize {
    int width = Screen::DefaultWidth;
    int height = Screen::DefaultHeight;
};
struct ScreenSettings;
// What the last look found in which runtime (null: no settings there yet): the size is read many times
// a frame, and finding a runtime system hashes its type's name. Only Write() makes settings, and it
// updates this; the settings clear it when their runtime ends.
ScreenSettings* g_found = nullptr;
const SystemRegistry* g_foundIn = nullptr;

// Kept per runtime so one test's screen never leaks into the next.
struct ScreenSettings : IRuntimeSystem {
    ScreenSize size;
    ~ScreenSettings() override {
        if (g_found == this) g_found = nullptr, g_foundIn = nullptr;
    }
};
ScreenSize g_noRuntime;      // used when no runtime runs (tools)
const ScreenSize g_defaults; // a runtime that was never told its size

// Reading never makes the system: reads happen inside other systems' frame hooks, where adding a system
// would reorder the list being walked. Without a setting the default size holds.
const ScreenSize& Read() {
    if (!SystemRegistry::HasCurrent()) return g_noRuntime;
    SystemRegistry& runtime = SystemRegistry::Current();
    if (g_foundIn != &runtime) {
        g_found = runtime.Find<ScreenSettings>();
        g_foundIn = &runtime;
    }
    return g_found ? g_found->size : g_defaults;
}
ScreenSize& Write() {
    if (!SystemRegistry::HasCurrent()) return g_noRuntime;
    SystemRegistry& runtime = SystemRegistry::Current();
    g_found = &runtime.Get<ScreenSettings>();
    g_foundIn = &runtime;
    return g_found->size;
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
