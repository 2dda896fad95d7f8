#include "Engine/Content/ContentScenes.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/SceneFile.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace Engine {

std::vector<std::string> ReadBuildList(const std::filesystem::path& contentDir) {
    std::vector<std::string> names;
    auto file = contentDir / "build.json";
    if (!std::filesystem::exists(file)) return names;
    try {
        std::ifstream in(file);
        auto json = nlohmann::json::parse(in, nullptr, true, true);
        if (!json.contains("scenes") || !json["scenes"].is_array())
            throw std::runtime_error("expected {\"scenes\": [names...]}");
        for (auto& s : json["scenes"]) {
            if (!s.is_string()) throw std::runtime_error("every scene entry must be a name");
            // A scene is a file of the scenes folder: a name, never a path.
            if (!ContentDatabase::IsSafeName(s.get<std::string>()) || s.get<std::string>().find('/') != std::string::npos)
                throw std::runtime_error("the scene name \"" + s.get<std::string>() + "\" is not a plain name");
            names.push_back(s.get<std::string>());
        }
    } catch (const std::exception& e) {
        Log::Error("{}: the build's scene list could not be read: {}", file.string(), e.what());
    }
    return names;
}

void UseContentScenes(World& world, ContentDatabase& content) {
    world.SetSceneSource(ReadBuildList(content.ContentDirectory()), [&content](const std::string& name, Scene& scene) {
        auto file = content.ContentDirectory() / "scenes" / (name + ".json");
        if (!content.StaysInside(file))
            throw ContentError(file.string() + ": the scene file links outside the content folder");
        LoadSceneFile(file, scene);
    });
}

} // namespace Engine
