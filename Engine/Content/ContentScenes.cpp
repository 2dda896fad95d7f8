#include "Engine/Content/ContentScenes.h"

#include "Engine/Content/BuildList.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/SceneFile.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"

namespace Engine {

namespace {
// The boot's reading of the scene list: the shared loader, with a broken list logged and taken as empty
// (the game then refuses to start, as the checker refuses the folder).
std::vector<std::string> BootBuildList(const std::filesystem::path& contentDir) {
    if (!std::filesystem::exists(contentDir / "build.json")) return {};
    try {
        return ReadBuildList(contentDir);
    } catch (const ContentError& e) {
        Log::Error("The build's scene list could not be read: {}", e.what());
        return {};
    }
}
} // namespace

void UseContentScenes(World& world, ContentDatabase& content) {
    world.SetSceneSource(BootBuildList(content.ContentDirectory()), [&content](const std::string& name, Scene& scene) {
        auto file = content.ContentDirectory() / "scenes" / (name + ".json");
        if (!content.StaysInside(file))
            throw ContentError(file.string() + ": the scene file links outside the content folder");
        LoadSceneFile(file, scene);
    });
}

} // namespace Engine
