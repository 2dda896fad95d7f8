/*
 * Decides which mesh and which material an object is drawn with. MeshFilter checks its fields,
 * then builds its mesh on the first GetMesh after loading: a primitive, a part shared from the
 * model cache, or a coloured fallback shape when the model cannot be used. Each new choice takes a
 * fresh revision number. MeshRenderer draws with the shared material until Material() is called,
 * which gives it a copy of its own.
 */
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentFiles.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Model.h"

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(MeshFilter)
ENGINE_REGISTER_COMPONENT(MeshRenderer)

namespace {
const Mesh& EmptyMesh() {
    static const Mesh empty;
    return empty;
}
} // namespace

// Checks the fields alone and opens no file, so it can run on load and on each rebuild. Only the
// fields the chosen shape uses are checked: a bad radius on a Box goes unmentioned.
std::vector<std::string> MeshFilter::FieldIssues() const {
    std::vector<std::string> issues;
    auto bad = [&](const char* field, const std::string& what) {
        issues.push_back(Detail::FieldPath(*this, "MeshFilter", field) + " " + what);
    };
    MeshKind shape = kind;
    if (kind == MeshKind::Model) {
        if (model.empty()) bad("model", "is empty: a Model names its file");
        if (fallback == MeshKind::Model || fallback == MeshKind::Generated)
            bad("fallback", "must be a primitive (None, Box, Cylinder, Sphere or Plane)");
        // For a Model the sizes matter only to the fallback shape, so that is the one checked
        // below.
        shape = fallback;
    }
    switch (shape) {
    case MeshKind::Box:
        if (!(size.x > 0 && size.y > 0 && size.z > 0))
            bad("size", "must be positive on every axis, found " + Detail::Format(size));
        break;
    case MeshKind::Plane:
        if (!(size.x > 0 && size.z > 0))
            bad("size", "must be positive in x and z, found " + Detail::Format(size));
        if (segments < 1) bad("segments", "must be at least 1, found " + std::to_string(segments));
        break;
    case MeshKind::Cylinder:
        if (!(height > 0)) bad("height", "must be positive, found " + fmt::format("{}", height));
        // A cylinder has the sphere's limits on radius and segments as well.
        [[fallthrough]];
    case MeshKind::Sphere:
        if (!(radius > 0)) bad("radius", "must be positive, found " + fmt::format("{}", radius));
        if (segments < 3) bad("segments", "must be at least 3, found " + std::to_string(segments));
        break;
    case MeshKind::None:
    case MeshKind::Generated:
    case MeshKind::Model:
        break;
    }
    return issues;
}

std::optional<std::string> MeshFilter::ModelIssue() const {
    // An empty name is already reported by FieldIssues.
    if (kind != MeshKind::Model || model.empty()) return std::nullopt;
    const std::string field = Detail::FieldPath(*this, "MeshFilter", "model") + " " + Quoted(model);
    // A name that leads nowhere is this object's broken reference.
    if (auto problem = ContentFileProblem(ContentDatabase::Get().ContentDirectory(), model))
        return field + ": " + *problem;
    const ModelLoad& load = CachedModel(model);
    if (!load.model) {
        // A broken file in the model folder is reported once, by the checker's pass over that folder.
        if (model.rfind(std::string(kModelFolder) + "/", 0) == 0) return std::nullopt;
        return field + ": " + load.error;
    }
    // An empty node name finds the whole model, so only a name that matches no part is reported.
    if (!load.model->Find(node))
        return Detail::FieldPath(*this, "MeshFilter", "node") + " " + Quoted(node) + " is not a part of " +
               Quoted(model);
    return std::nullopt;
}

std::vector<std::string> MeshFilter::Validate() const {
    std::vector<std::string> issues = FieldIssues();
    if (auto problem = ModelIssue()) issues.push_back(*problem);
    return issues;
}

void MeshFilter::OnFieldsLoaded() {
    // Makes the next GetMesh build again from the new field values.
    _built = false;
    // A model file is read when first drawn, and reports its own trouble once then.
    Detail::LogIssues(FieldIssues());
}

namespace {
// One counter for every filter, so a new mesh never repeats a number an old one had (even at its address).
std::uint64_t NextMeshRevision() {
    static std::uint64_t next = 0;
    return ++next;
}
} // namespace

Mesh MeshFilter::Primitive(MeshKind primitive) const {
    switch (primitive) {
    case MeshKind::Box:
        return Mesh::Box(size);
    case MeshKind::Cylinder:
        return Mesh::Cylinder(radius, height, segments);
    case MeshKind::Sphere:
        // Half as many rings as segments: 24 give 12. Three would give 1, which is raised to 2,
        // the fewest Mesh::Sphere accepts.
        return Mesh::Sphere(radius, segments, std::max(2, segments / 2));
    case MeshKind::Plane:
        // The plane lies in XZ, so its second side is size.z, and size.y is not used.
        return Mesh::Plane({size.x, size.z}, segments);
    default:
        return {};
    }
}

void MeshFilter::Rebuild() {
    _built = true;
    _usesFallback = false;
    // The mesh came from SetMesh and cannot be made again from fields, so it and its revision stay
    // as they are, also after a reload.
    if (kind == MeshKind::Generated) return;
    _revision = NextMeshRevision();
    // Unusable sizes were reported by Validate; draw nothing rather than a broken shape.
    if (!FieldIssues().empty() || kind == MeshKind::None) {
        _mesh.reset();
        return;
    }
    if (kind == MeshKind::Model) {
        const ModelLoad& load = CachedModel(model); // logs a broken file once
        if (load.model) {
            if (auto part = load.model->Share(node)) {
                _mesh = std::move(part); // shared by every filter that names the part
                return;
            }
            Log::Error("{}: MeshFilter: the model {} has no part {}; drawing its fallback shape",
                       GetGameObject().Path(), Quoted(model), Quoted(node));
        }
        _usesFallback = true;
        Mesh shape = Primitive(fallback);
        // Vertex colours multiply the material's colour, so painting each vertex tints the
        // fallback without touching a material that others may share.
        shape.colors.assign(shape.positions.size(), fallbackColor);
        _mesh = std::make_shared<Mesh>(std::move(shape));
        return;
    }
    _mesh = std::make_shared<Mesh>(Primitive(kind));
}

// Builds on first use, which is why a const method casts its constness away. The reference holds
// only until the next rebuild or SetMesh, either of which may release the mesh. With no mesh set,
// the shared empty one is returned.
const Mesh& MeshFilter::GetMesh() const {
    if (!_built) const_cast<MeshFilter*>(this)->Rebuild();
    return _mesh ? *_mesh : EmptyMesh();
}

// Setting _built keeps GetMesh from rebuilding. A null mesh is allowed and draws as empty.
// Changing the same mesh in place later does not move the revision; calling SetMesh again does.
void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    kind = MeshKind::Generated;
    _mesh = std::move(mesh);
    _built = true;
    _revision = NextMeshRevision();
}

void MeshFilter::SetPrimitive(MeshKind newKind) {
    kind = newKind;
    Rebuild();
}

// Drops this renderer's own copy, so the new shared material shows at once. Pointers that
// Material() returned earlier must not be used after this.
void MeshRenderer::SetSharedMaterial(Render::Material* material) {
    sharedMaterial = material;
    _instance.reset();
}

// The first call makes the copy and later calls return the same one. From then on, changes to the
// shared asset no longer show on this renderer.
Render::Material* MeshRenderer::Material() {
    if (_instance) return _instance.get();
    if (auto* shared = sharedMaterial.Get()) {
        _instance = shared->CreateInstance();
    } else {
        Log::Warning("{}: MeshRenderer has no shared material; its own material starts plain white",
                     GetGameObject().Path());
        _instance = std::make_unique<Render::Material>();
        _instance->SetName(GetGameObject().Name() + " (Instance)");
        _instance->SetColor(Color::White());
    }
    return _instance.get();
}

// Only looks and makes no copy, so drawing does not split a renderer from its shared material.
// Null when it has neither.
const Render::Material* MeshRenderer::RenderMaterial() const {
    if (_instance) return _instance.get();
    return sharedMaterial.Get();
}

void MeshRenderer::OnFieldsLoaded() {
    if (auto issue = CameraFadeIssue(cameraFade))
        Detail::LogIssues({Detail::FieldPath(*this, "MeshRenderer", "cameraFade") + " " + *issue});
}

std::vector<std::string> MeshRenderer::Validate() const {
    std::vector<std::string> issues;
    // A renderer with its own copy has something to draw with, so the missing shared asset is not
    // an issue then.
    if (!sharedMaterial && !_instance)
        issues.push_back(Detail::FieldPath(*this, "MeshRenderer", "sharedMaterial") + " is not set");
    if (auto issue = CameraFadeIssue(cameraFade))
        issues.push_back(Detail::FieldPath(*this, "MeshRenderer", "cameraFade") + " " + *issue);
    return issues;
}

} // namespace Engine::Render
