/*
 * Reads the ordered list of scenes from build.json and checks it entry by entry. Nested scopes on
 * the load context build the field path, so a failure at the second entry is reported under
 * "scenes" and "[1]". The list is returned only when every entry has passed.
 */
#include "Engine/Content/BuildList.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentFiles.h"
#include "Engine/Content/LoadContext.h"
#include "Engine/Content/SceneFile.h"

namespace Engine {

std::vector<std::string> ReadBuildList(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / "build.json";
    // Checked before parsing, so a file with a path problem is never read.
    if (auto problem = ContentPathProblem(contentDir, file, "build.json"))
        throw ContentError(file.string() + ": " + *problem);
    Json root = ParseContentFile(file);
    LoadContext ctx(file.string());
    if (!root.is_object() || !root.contains("scenes"))
        ctx.Fail("the build's scene list is an object with a \"scenes\" list, as {\"scenes\": [\"Splash\", \"Game\"]}");
    LoadContext::Scope scenes(ctx, "scenes");
    const Json& names = root["scenes"];
    if (!names.is_array()) ctx.Fail("expected a list of scene names, found " + std::string(names.type_name()));
    if (names.empty()) ctx.Fail("the list is empty; the first scene listed is the one the game starts with");
    std::vector<std::string> list;
    // File order is kept, because the first entry is the scene the game starts with.
    for (size_t i = 0; i < names.size(); ++i) {
        LoadContext::Scope at(ctx, "[" + std::to_string(i) + "]");
        if (!names[i].is_string()) ctx.Fail("expected a scene name, found " + std::string(names[i].type_name()));
        // Needs the string check above: get_ref throws the JSON library's own error on another
        // type, without the field path.
        const std::string& name = names[i].get_ref<const std::string&>();
        // A scene is a file of the scenes folder: a name, never a path.
        if (!ContentDatabase::IsSafeName(name) || name.find('/') != std::string::npos)
            ctx.Fail("the scene name " + Quoted(name) + " is not a plain name");
        list.push_back(name);
    }
    return list;
}

} // namespace Engine
