// The content checker reads every model file under models/ once: a broken file is one finding, however many
// objects name it (each of those falls back to its primitive when drawn).
#include "Engine/Content/ContentChecker.h"
#include "Engine/Render/Model.h"

#include <algorithm>
#include <filesystem>

namespace Engine::Render {

namespace {

namespace fs = std::filesystem;

void CheckModelFiles(const fs::path& contentDir, std::vector<ContentChecker::Finding>& out) {
    const fs::path folder = contentDir / kModelFolder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext == ".glb" || ext == ".gltf") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string relative = fs::relative(file, contentDir, ec).generic_string();
        ModelLoad load = LoadModelFile(contentDir, relative);
        if (!load.model) out.push_back({file.string(), "", "the model cannot be used: " + load.error});
    }
}

const bool kRegistered = [] {
    ContentChecker::AddFolderCheck(CheckModelFiles);
    return true;
}();

} // namespace

} // namespace Engine::Render
