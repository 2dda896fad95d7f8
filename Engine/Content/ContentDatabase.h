#pragma once
#include "Engine/Content/Asset.h"
#include "Engine/Content/FieldList.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

// The designer assets (content/assets/**.json) and level templates (content/prefabs/<Name>.json) of
// the content folder, loaded on first use and kept for the whole run.
class ContentDatabase {
public:
    explicit ContentDatabase(std::filesystem::path contentDir);
    ~ContentDatabase();

    // The runtime's content; Get() raises MissingReferenceError when none is open.
    static ContentDatabase& Get();
    static void SetCurrent(ContentDatabase* content);
    // The open database, or null when there is none (for checks that can do without one).
    static ContentDatabase* Current();

    // An asset by its name; null (and an error logged by callers as they see fit) when there is none.
    Asset* FindAsset(std::string_view name);
    template <typename T> T* FindAsset(std::string_view name) { return dynamic_cast<T*>(FindAsset(name)); }
    // Every asset of a type, in name order.
    template <typename T> std::vector<T*> AssetsOfType() {
        std::vector<T*> out;
        EnsureAssetsLoaded();
        for (auto& [name, a] : _assets)
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
        return out;
    }
    // A template by name ("Level1" for content/prefabs/Level1.json); its root lives in the template
    // scene and never runs. Throws ContentError when the file is missing or broken.
    GameObject* FindPrefab(std::string_view name);
    // A resource asset (content/resources/<name>.json), e.g. "Settings". A name that would leave the
    // resources folder is refused with an error; null when missing.
    Asset* LoadResource(std::string_view name);

    // Adds an asset made by code (tests, tools); the database owns it.
    Asset* AddAsset(std::unique_ptr<Asset> asset);
    // Errors met while loading the asset files (also logged).
    const std::vector<std::string>& LoadErrors() const { return _errors; }
    void EnsureAssetsLoaded();
    const std::filesystem::path& ContentDirectory() const { return _contentDir; }

    // Loads one asset file's entries (tests). Throws ContentError.
    void LoadAssetFile(const std::filesystem::path& file);
    static bool IsSafeName(std::string_view name);
    // Whether the file, once every symbolic link is followed, still lies inside the content folder.
    bool StaysInside(const std::filesystem::path& file) const;

private:
    struct PendingFile;
    void LoadAssetFiles(const std::vector<std::filesystem::path>& files);
    void CreateAssets(PendingFile& pending);
    void LoadFields(PendingFile& pending);

    std::filesystem::path _contentDir;
    bool _assetsLoaded = false;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> _assets;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> _resources;
    std::map<std::string, GameObject*, std::less<>> _prefabs;
    std::vector<std::string> _prefabsBuilding; // the templates being built, outermost first
    std::vector<std::string> _errors;
};

// Loads resources by name, as the framework's settings asset is found.
class Resources {
public:
    template <typename T> static T* Load(std::string_view name) {
        return dynamic_cast<T*>(ContentDatabase::Get().LoadResource(name));
    }
};

} // namespace Engine
