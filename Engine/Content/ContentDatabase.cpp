/*
 * Loads assets, templates and resources from the content folder by name and keeps them for later
 * lookups. Assets are read all together on first need, in two passes: every asset is created, then
 * fields are loaded and references resolved, so files may refer to each other in any order.
 * Templates and resources are read one at a time when asked for and then served from their maps.
 * Assets and resources are owned here, while template objects live in the world's template scene.
 * Bad asset files are logged and collected, template errors are thrown, and resource errors are
 * logged and give null.
 */
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentFiles.h"

#include "Engine/Content/ObjectBuilder.h"
#include "Engine/Content/SceneFile.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"

#include <algorithm>

namespace Engine {

ContentDatabase::ContentDatabase(std::filesystem::path contentDir) : _contentDir(std::move(contentDir)) {}
ContentDatabase::~ContentDatabase() = default;

namespace {
// The database that Get and Current return; a plain pointer that owns nothing, so it has to be
// reset before that database is destroyed.
ContentDatabase* g_current = nullptr;
}

ContentDatabase& ContentDatabase::Get() {
    if (!g_current) throw MissingReferenceError("No content database is open (create an Engine::Runtime first)");
    return *g_current;
}
void ContentDatabase::SetCurrent(ContentDatabase* content) { g_current = content; }
ContentDatabase* ContentDatabase::Current() { return g_current; }

// Accepts relative names with "/" between folders, such as "ui/Button". This looks at the text
// only; StaysInside deals with links on disk.
bool ContentDatabase::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    if (name.front() == '/' || name.front() == '.') return false;
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 letters, would
    // be negative and be refused as control characters.
    for (char c : name)
        if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
    // No ".." segment anywhere.
    size_t start = 0;
    // The bound includes name.size() so that a trailing slash is seen: "a/" leaves start at 2, the
    // segment there is empty, and the name is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view seg = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg == ".." || seg == "." || seg.empty()) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Resolves links and ".." in both paths before comparing them. If either cannot be resolved the
// answer is false, so doubt counts as outside.
bool ContentDatabase::StaysInside(const std::filesystem::path& file) const {
    std::error_code ec;
    std::filesystem::path root = std::filesystem::weakly_canonical(_contentDir, ec);
    if (ec) return false;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    // Compares whole path components, not characters: with the root /game/content, the file
    // /game/content-old/a.json differs at the second name and is outside, though the text begins
    // the same.
    auto [rootEnd, at] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    return rootEnd == root.end();
}

namespace {
// Accepts a file with an "assets" list or a file that is itself one asset, marked by index -1. The
// pointers lead into root, so it must stay alive and unchanged while they are used.
void ReadAssetEntries(const Json& root, LoadContext& ctx, std::vector<std::pair<const Json*, int>>& out) {
    if (root.is_object() && root.contains("assets")) {
        if (!root["assets"].is_array()) ctx.Fail("\"assets\" must be a list");
        for (size_t i = 0; i < root["assets"].size(); ++i) out.push_back({&root["assets"][i], static_cast<int>(i)});
    } else {
        out.push_back({&root, -1});
    }
}
} // namespace

// One asset file on its way in: made first, fields loaded once every file's assets exist.
struct ContentDatabase::PendingFile {
    std::filesystem::path file;
    Json root;
    // Carried from the first pass to the second, so both report errors under the same file.
    std::unique_ptr<LoadContext> ctx;
    struct Entry {
        // Borrowed: the database's asset map owns it.
        Asset* asset;
        const TypeInfo* type;
        Json fields;
    };
    std::vector<Entry> entries;
};

// First pass for one file: makes and names its assets without reading a field. Any failure leaves
// by exception, and LoadAssetFiles then skips the file's second pass.
void ContentDatabase::CreateAssets(PendingFile& pending) {
    pending.root = ParseContentFile(pending.file);
    pending.ctx = std::make_unique<LoadContext>(pending.file.string());
    LoadContext& ctx = *pending.ctx;
    std::vector<std::pair<const Json*, int>> entries;
    ReadAssetEntries(pending.root, ctx, entries);
    for (auto& [entry, index] : entries) {
        LoadContext::Scope at(ctx, index >= 0 ? "assets[" + std::to_string(index) + "]" : std::string("asset"));
        const Json& e = *entry;
        if (!e.is_object() || !e.contains("type") || !e["type"].is_string() || !e.contains("name") || !e["name"].is_string())
            ctx.Fail("an asset needs a \"type\" and a \"name\"");
        // Unknown keys are errors, so a misspelt "fields" is reported instead of leaving the asset
        // with its defaults.
        for (auto& [key, value] : e.items())
            if (key != "type" && key != "name" && key != "fields") ctx.Fail("unknown key " + Quoted(key));
        std::string typeName = e["type"].get<std::string>();
        std::string name = e["name"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || type->kind != TypeKind::Asset) ctx.Fail("unknown asset type " + Quoted(typeName));
        // The map is shared by all files, so this also catches a name used twice in different
        // files.
        if (_assets.count(name)) ctx.Fail("a second asset is named " + Quoted(name) + "; asset names must be unique");
        std::unique_ptr<Asset> asset(dynamic_cast<Asset*>(type->create().release()));
        asset->SetName(name);
        asset->SetSourceFile(pending.file.string());
        // Taken before the next line moves the pointer into the map. Missing fields become an
        // empty object, which the second pass accepts as nothing to load.
        pending.entries.push_back({asset.get(), type, e.contains("fields") ? e["fields"] : Json::object()});
        _assets.emplace(name, std::move(asset));
    }
}

// Second pass for one file: loads the fields, then resolves the references that were put off. It
// needs the entries and context left by CreateAssets.
void ContentDatabase::LoadFields(PendingFile& pending) {
    LoadContext& ctx = *pending.ctx;
    for (auto& p : pending.entries) {
        LoadContext::Scope at(ctx, p.asset->Name());
        if (!p.fields.is_object()) ctx.Fail("\"fields\" must be an object");
        // Field operations work on an untyped pointer, so it has to come from the type's own cast.
        void* target = p.type->cast(p.asset);
        for (auto& [key, value] : p.fields.items()) {
            const FieldOps* op = p.type->fields->Find(key);
            LoadContext::Scope f(ctx, key);
            if (!op) ctx.Fail("unknown field " + Quoted(key) + " of " + p.type->name);
            op->load(target, value, ctx);
        }
    }
    // Decides what a reference inside an asset file may point to. It returns null with a reason in
    // error, so the caller can report it together with the field's place.
    ctx.SetResolver([this](ReferenceKind kind, const std::string& text, const std::function<bool(Object*)>& accept,
                           std::string& error) -> Object* {
        // rfind with position 0 tests for the prefix, whose 7 characters are then cut off:
        // "prefab:Coin" looks up "Coin". A template error is turned into the reason text here
        // instead of escaping.
        if (kind == ReferenceKind::GameObject && text.rfind("prefab:", 0) == 0) try {
                return FindPrefab(text.substr(7));
            } catch (const ContentError& e) {
                error = e.what();
                return nullptr;
            }
        if (kind != ReferenceKind::Asset) {
            error = "an asset can reference only assets and templates (\"prefab:Name\"), not " + Quoted(text);
            return nullptr;
        }
        // Searches the assets only. A resource is not found from here, even one already loaded.
        auto it = _assets.find(text);
        if (it == _assets.end()) {
            error = "no asset is named " + Quoted(text);
            return nullptr;
        }
        // The name exists, but the field decides whether it takes this type of asset.
        if (!accept(it->second.get())) {
            error = "the asset " + Quoted(text) + " is not the kind this field takes";
            return nullptr;
        }
        return it->second.get();
    });
    // Must follow SetResolver, since the postponed references are looked up through it.
    ctx.RunDeferred();
}

// Runs both passes over a group of files. An error belongs to one file: it is logged, kept in the
// error list, and the other files go on.
void ContentDatabase::LoadAssetFiles(const std::vector<std::filesystem::path>& files) {
    std::vector<PendingFile> pending(files.size());
    std::vector<bool> ok(files.size(), true);
    auto report = [&](size_t i, const ContentError& e) {
        ok[i] = false;
        _errors.push_back(e.what());
        Log::Error(e.what());
    };
    // Every asset of every file exists before any field is read, so references may cross files.
    for (size_t i = 0; i < files.size(); ++i) {
        pending[i].file = files[i];
        try {
            CreateAssets(pending[i]);
        } catch (const ContentError& e) {
            report(i, e);
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!ok[i]) continue;
        try {
            LoadFields(pending[i]);
        } catch (const ContentError& e) {
            report(i, e);
        }
    }
    // Waits for the second pass over all files, so an asset's hook can use other assets whose
    // fields are already read.
    for (size_t i = 0; i < files.size(); ++i)
        for (auto& p : pending[i].entries) p.asset->OnLoaded();
}

// Turns the collected errors into an exception by comparing the count before and after; the error
// also stays in the list.
void ContentDatabase::LoadAssetFile(const std::filesystem::path& file) {
    size_t before = _errors.size();
    LoadAssetFiles({file});
    if (_errors.size() > before) throw ContentError(_errors.back());
}

void ContentDatabase::EnsureAssetsLoaded() {
    if (_assetsLoaded) return;
    // Set before the work starts, so a FindAsset call made during loading returns here at once
    // instead of starting the load again.
    _assetsLoaded = true;
    auto dir = _contentDir / "assets";
    if (!std::filesystem::is_directory(dir)) return;
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        if (StaysInside(entry.path())) files.push_back(entry.path());
        else _errors.push_back(entry.path().string() + ": the asset file links outside the content folder");
    }
    // Directory order is not specified. Sorting fixes which of two files with the same asset name
    // is loaded first and which is reported as the duplicate.
    std::sort(files.begin(), files.end());
    LoadAssetFiles(files);
}

// Assets take precedence over a resource with the same name. Resources are found only once
// LoadResource has loaded them.
Asset* ContentDatabase::FindAsset(std::string_view name) {
    EnsureAssetsLoaded();
    auto it = _assets.find(name);
    if (it != _assets.end()) return it->second.get();
    auto r = _resources.find(name);
    return r == _resources.end() ? nullptr : r->second.get();
}

// The files are loaded first, so that the added name does not clash with them later. An asset
// already under this name is replaced and destroyed, so nobody may still hold a pointer to it.
Asset* ContentDatabase::AddAsset(std::unique_ptr<Asset> asset) {
    EnsureAssetsLoaded();
    Asset* raw = asset.get();
    _assets[raw->Name()] = std::move(asset);
    return raw;
}

// Returns the one shared root for a name; callers copy it with Instantiate to get an object in a
// scene. Throws ContentError if the name, the file or its content is bad.
GameObject* ContentDatabase::FindPrefab(std::string_view name) {
    auto it = _prefabs.find(name);
    if (it != _prefabs.end()) return it->second;
    if (!IsSafeName(name)) throw ContentError(Quoted(std::string(name)) + " is not a valid template name");
    auto file = _contentDir / "prefabs" / (std::string(name) + ".json");
    if (!std::filesystem::exists(file)) throw ContentError(file.string() + ": no template named " + Quoted(std::string(name)));
    if (!StaysInside(file)) throw ContentError(file.string() + ": the template file links outside the content folder");
    // A template that places itself, directly or through others, would be copied into itself forever.
    if (std::find(_prefabsBuilding.begin(), _prefabsBuilding.end(), name) != _prefabsBuilding.end()) {
        std::string chain;
        // For A placing B placing A, the stack holds A and B, and the message shows "A -> B -> A".
        for (auto it = std::find(_prefabsBuilding.begin(), _prefabsBuilding.end(), name); it != _prefabsBuilding.end(); ++it)
            chain += *it + " -> ";
        throw ContentError(file.string() + ": the template " + Quoted(std::string(name)) + " places itself (" + chain +
                           std::string(name) + ")");
    }
    _prefabsBuilding.emplace_back(name);
    // Takes the name off on exceptions too. Left behind, it would make the next attempt at a
    // broken template claim that it places itself.
    struct PopOnExit {
        std::vector<std::string>& stack;
        ~PopOnExit() { stack.pop_back(); }
    } pop{_prefabsBuilding};
    Json root = ParseContentFile(file);
    LoadContext ctx(file.string());
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array() || root["objects"].size() != 1)
        ctx.Fail("a template file is an object with an \"objects\" list holding exactly one root object");
    ObjectBuilder builder(ctx);
    GameObject* prefabRoot = builder.Build(root["objects"][0], World::Current().TemplateScene(), nullptr);
    // Entered before Finish, so a lookup of this same name while Finish runs gets the root instead
    // of the error about a template placing itself.
    _prefabs.emplace(std::string(name), prefabRoot);
    builder.Finish();
    return prefabRoot;
}

// Loads one resource on request and remembers it. Failures return null and do not throw; a file
// that does not exist does so without a log line.
Asset* ContentDatabase::LoadResource(std::string_view name) {
    auto it = _resources.find(name);
    if (it != _resources.end()) return it->second.get();
    if (!IsSafeName(name)) {
        Log::Error("Refused to load the resource \"{}\": resource names stay inside the resources folder", name);
        return nullptr;
    }
    auto file = _contentDir / "resources" / (std::string(name) + ".json");
    if (!std::filesystem::exists(file)) return nullptr;
    if (!StaysInside(file)) {
        Log::Error("Refused to load the resource {}: the file links outside the content folder", file.string());
        return nullptr;
    }
    try {
        Json root = ParseContentFile(file);
        LoadContext ctx(file.string());
        if (!root.is_object() || !root.contains("type") || !root["type"].is_string())
            ctx.Fail("a resource file holds one asset with a \"type\"");
        const TypeInfo* type = TypeRegistry::Get().Find(root["type"].get<std::string>());
        if (!type || type->kind != TypeKind::Asset) ctx.Fail("unknown asset type \"" + root["type"].get<std::string>() + "\"");
        for (auto& [key, value] : root.items())
            if (key != "type" && key != "name" && key != "fields") ctx.Fail("unknown key " + Quoted(key));
        auto made = type->create();
        auto* asset = dynamic_cast<Asset*>(made.release());
        // Takes ownership at once, so the asset is freed if a later step throws.
        std::unique_ptr<Asset> owned(asset);
        // The file's name counts; a "name" key inside the file is allowed but not used.
        asset->SetName(std::string(name));
        asset->SetSourceFile(file.string());
        if (root.contains("fields")) {
            if (!root["fields"].is_object()) ctx.Fail("\"fields\" must be an object");
            void* target = type->cast(asset);
            for (auto& [key, value] : root["fields"].items()) {
                const FieldOps* op = type->fields->Find(key);
                LoadContext::Scope f(ctx, key);
                if (!op) ctx.Fail("unknown field " + Quoted(key) + " of " + type->name);
                op->load(target, value, ctx);
            }
        }
        ctx.SetResolver([this](ReferenceKind kind, const std::string& text, const std::function<bool(Object*)>& accept,
                               std::string& error) -> Object* {
            // Unlike the resolver for asset files, this goes through FindAsset, so it loads the
            // assets if needed and also finds resources loaded earlier.
            Asset* a = kind == ReferenceKind::Asset ? FindAsset(text) : nullptr;
            if (!a || !accept(a)) error = "no asset of the wanted kind is named " + Quoted(text);
            return a && accept(a) ? a : nullptr;
        });
        ctx.RunDeferred();
        asset->OnLoaded();
        Asset* raw = asset;
        // Stored only after everything succeeded, so a failed resource leaves no entry and a later
        // call tries again.
        _resources.emplace(std::string(name), std::move(owned));
        return raw;
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

} // namespace Engine
