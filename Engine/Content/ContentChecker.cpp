/*
 * Checks a whole content folder and gathers the problems as findings instead of stopping at the
 * first. Run loads assets, then templates, then scenes, and validates only after that, so a rule
 * can compare objects from different files. The loaded roots are shared through a static list that
 * ComponentsInCheckedContent reads during validation. Resources, the build list and the registered
 * folder checks follow. Scene and folder checks must be registered before Run to take part.
 */
#include "Engine/Content/ContentChecker.h"

#include "Engine/Content/BuildList.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/ContentFiles.h"
#include "Engine/Content/SceneFile.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

#include <algorithm>
#include <memory>

namespace Engine {

namespace {
// A static inside a function is built on first use, so checks can be registered during static
// initialisation of other files.
std::vector<ContentChecker::SceneCheck>& SceneChecks() {
    static std::vector<ContentChecker::SceneCheck> checks;
    return checks;
}

// The roots of every file loaded by the check that is running.
std::vector<ContentChecker::FolderCheck>& FolderChecks() {
    static std::vector<ContentChecker::FolderCheck> checks;
    return checks;
}

// Filled by Run just before validation and emptied after it; the pointers are borrowed from the
// template scene and Run's own scenes.
std::vector<GameObject*>& CheckedRootsOfRun() {
    static std::vector<GameObject*> roots;
    return roots;
}

// Sorted, so that findings come in the same order on every run. A folder that does not exist
// yields an empty list, not an error.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return files;
    // Every entry, not only regular files: a pipe or a link out of the folder is reported, not skipped.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (!e.is_directory(ec) && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Reports a component's messages under "object path:type name", or "?" in place of the name for an
// unregistered type, then goes down into the children.
void ValidateTree(const std::string& file, const GameObject& object,
                  std::vector<ContentChecker::Finding>& out) {
    for (auto& c : object.Components())
        for (auto& message : c->Validate())
            out.push_back(
                {file, object.Path() + ":" + (c->Type() ? c->Type()->name : std::string("?")), message});
    for (auto& child : object.Children())
        ValidateTree(file, *child, out);
}

// Splits "file: rest" as the loader writes its errors.
ContentChecker::Finding FromError(const std::string& text) {
    // Cuts at the first colon followed by a space: "a.json: scenes: empty" gives the file "a.json"
    // and the message "scenes: empty". Text without such a colon becomes the message alone.
    size_t colon = text.find(": ");
    if (colon == std::string::npos) return {"", "", text};
    return {text.substr(0, colon), "", text.substr(colon + 2)};
}
} // namespace

// Joins the non-empty parts with ": ", so a finding without a place reads "a.json: message" with
// no doubled separator.
std::string ContentChecker::Finding::Text() const {
    std::string out = file;
    if (!where.empty()) out += (out.empty() ? "" : ": ") + where;
    return out + (out.empty() ? "" : ": ") + message;
}

void ContentChecker::AddSceneCheck(SceneCheck check) {
    SceneChecks().push_back(std::move(check));
}

void ContentChecker::AddFolderCheck(FolderCheck check) {
    FolderChecks().push_back(std::move(check));
}

const std::vector<GameObject*>& ContentChecker::CheckedRoots() {
    return CheckedRootsOfRun();
}

std::vector<ContentChecker::Finding> ContentChecker::Run() {
    std::vector<Finding> findings;
    ContentDatabase& content = ContentDatabase::Get();
    const auto& dir = content.ContentDirectory();

    // Loading has to come first, as it fills the error list read next.
    content.EnsureAssetsLoaded();
    for (auto& e : content.LoadErrors())
        findings.push_back(FromError(e));
    for (Asset* a : content.AssetsOfType<Asset>())
        for (auto& message : a->Validate())
            findings.push_back({"assets", a->Name(), message});

    // Everything is loaded first and validated afterwards, so a rule can look across files.
    struct LoadedFile {
        std::string file;
        std::vector<GameObject*> roots;
    };
    std::vector<LoadedFile> loaded;
    // Owns the scenes whose roots are held as raw pointers in loaded, so it must live until
    // validation is over.
    std::vector<std::unique_ptr<Scene>> scenes;
    for (auto& file : JsonFiles(dir / "prefabs")) {
        std::string name = file.stem().string();
        try {
            GameObject* root = content.FindPrefab(name);
            if (root) loaded.push_back({file.string(), {root}});
        } catch (const std::exception& e) {
            findings.push_back(FromError(e.what()));
        }
    }
    for (auto& file : JsonFiles(dir / "scenes")) {
        auto scene = std::make_unique<Scene>(file.stem().string(), -1, false);
        // Catches any standard exception per file, so one broken scene costs one finding and the
        // rest are still loaded.
        try {
            if (auto problem = ContentPathProblem(dir, file)) throw ContentError(file.string() + ": " + *problem);
            LoadSceneFile(file, *scene);
            // Reached only when loading succeeded; a scene that failed is not validated, which
            // avoids follow-on findings from half-built objects.
            loaded.push_back({file.string(), scene->GetRootGameObjects()});
        } catch (const std::exception& e) {
            findings.push_back(FromError(e.what()));
        }
        scenes.push_back(std::move(scene));
    }

    // The list is complete before the first Validate runs. Otherwise a rule across files would see
    // only the files handled so far.
    auto& checkedRoots = CheckedRootsOfRun();
    checkedRoots.clear();
    for (auto& f : loaded)
        checkedRoots.insert(checkedRoots.end(), f.roots.begin(), f.roots.end());
    for (auto& f : loaded) {
        try {
            for (GameObject* r : f.roots)
                ValidateTree(f.file, *r, findings);
            // Registered checks run after the file's own components. An exception from either ends
            // the checks for this file only and becomes a finding.
            for (auto& check : SceneChecks())
                check(f.file, f.roots, findings);
        } catch (const std::exception& e) {
            findings.push_back({f.file, "", std::string("the check stopped: ") + e.what()});
        }
    }
    // Emptied before the scenes are destroyed at the end of Run, so no dangling roots remain in
    // the static list.
    checkedRoots.clear();

    for (auto& file : JsonFiles(dir / "resources")) {
        // LoadResource logs the cause itself and returns null, so the finding can only point to
        // the log.
        if (!content.LoadResource(file.stem().string()))
            findings.push_back({file.string(), "", "the resource could not be loaded (see the error above)"});
    }
    // The list the boot reads, by the same loader; every scene on it must exist.
    try {
        std::vector<std::string> buildList = ReadBuildList(dir);
        // The index goes into the finding, so a missing second scene is reported at "scenes[1]".
        for (size_t i = 0; i < buildList.size(); ++i) {
            auto file = dir / "scenes" / (buildList[i] + ".json");
            if (!std::filesystem::exists(file))
                findings.push_back({(dir / "build.json").string(), "scenes[" + std::to_string(i) + "]",
                                    "the scene " + Quoted(buildList[i]) + " has no file " + file.string()});
        }
    } catch (const ContentError& e) {
        findings.push_back(FromError(e.what()));
    }
    for (auto& check : FolderChecks())
        check(dir, findings);
    return findings;
}

} // namespace Engine
