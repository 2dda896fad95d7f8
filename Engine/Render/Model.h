#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Render/Mesh.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Render {

// A named part of a model file: its geometry, with the part's own children merged in, in the part's
// frame (so a wheel turns about its own axle), coloured per vertex from the materials' base colours, and
// where the part sits in the model.
struct ModelPart {
    std::string name;
    Vector3 translation{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.0f};
    std::shared_ptr<Mesh> mesh;
};

// Where the shipped model files live under the content folder (the content checker reads each of them).
inline constexpr const char* kModelFolder = "models";

// The parts of one glTF 2.0 file (binary .glb or JSON .gltf), as the designer named them.
class Model {
public:
    std::vector<ModelPart> parts;
    // The whole scene merged in the model's frame (for a model placed as one object).
    std::shared_ptr<Mesh> whole;

    // Null when no part has that name; an empty name is the whole model.
    const Mesh* Find(std::string_view partName) const;
    std::shared_ptr<Mesh> Share(std::string_view partName) const;
    int TriangleCount() const { return whole ? whole->TriangleCount() : 0; }
};

// The model file `relativeName` under `contentDir`, or what is wrong with it (missing, truncated, not
// glTF, a broken buffer or accessor ...). Buffers outside the file must lie inside the content folder.
struct ModelLoad {
    std::shared_ptr<const Model> model;
    std::string error;
};
ModelLoad LoadModelFile(const std::filesystem::path& contentDir, std::string_view relativeName);

// Each model file is read once per content folder; a file that cannot be used logs one error naming it and
// what is wrong, and later asks get the same answer without a second line.
const ModelLoad& CachedModel(std::string_view relativeName);
// Forgets what was read (tests that rewrite a file under the same name).
void ClearModelCache();

} // namespace Engine::Render
