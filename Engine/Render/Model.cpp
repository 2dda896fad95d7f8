/*
 * Turns glTF files into meshes with one flat colour per vertex, and caches the result by name.
 * LoadModelFile checks the path, hands the bytes to tinygltf, and passes the parsed tree to
 * BuildModel, which walks each root node twice: once into the whole model and once into a part of
 * its own. Helpers throw ModelError, which LoadModelFile turns into an error text, so callers test
 * the result and catch nothing. CachedModel keeps successes and failures alike under a lock until
 * ClearModelCache.
 */
#include "Engine/Render/Model.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/ContentFiles.h"
#include "Engine/Core/Log.h"

// The game draws flat colours: no textures are decoded, so tinygltf needs none of stb's image code (the
// browser build defines stb's implementation elsewhere).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <cstring>
#include <map>
#include <mutex>

namespace Engine::Render {

namespace fs = std::filesystem;

// An empty name means the whole model. When two parts have the same name, the first in scene order
// is found.
const Mesh* Model::Find(std::string_view partName) const {
    if (partName.empty()) return whole.get();
    for (const ModelPart& p : parts)
        if (p.name == partName) return p.mesh.get();
    return nullptr;
}

// Follows the same lookup as Find but shares ownership, so the mesh lives on after the cache has
// been cleared. All holders see the same Mesh object: a change made through one shows in the
// others.
std::shared_ptr<Mesh> Model::Share(std::string_view partName) const {
    if (partName.empty()) return whole;
    for (const ModelPart& p : parts)
        if (p.name == partName) return p.mesh;
    return nullptr;
}

namespace {

// A model that fails to load says why; the first problem found is the one reported.
struct ModelError {
    std::string what;
};

// Parser messages can span several lines; this keeps each error to a single log line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Reads accessor `index` as `components` floats (or integers for indices) per element, checking that every
// byte it names lies inside its buffer.
class AccessorReader {
public:
    // Keeps a reference, so the parsed model must outlive the reader.
    explicit AccessorReader(const tinygltf::Model& m) : _m(m) {}

    std::vector<float> Floats(int index, int components, const std::string& what) const {
        const tinygltf::Accessor& a = Accessor(index, what);
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(a.type) != components)
            throw ModelError{what + " must be " + std::to_string(components) + " floats per vertex"};
        std::vector<float> out(a.count * static_cast<size_t>(components));
        Each(a, what, [&](const unsigned char* p, size_t i) {
            // Copied bytewise because nothing guarantees that data in the file's buffer is aligned
            // for float. Vertex i of a three-component attribute lands at out[3i].
            std::memcpy(&out[i * static_cast<size_t>(components)], p, sizeof(float) * static_cast<size_t>(components));
        });
        return out;
    }

    std::vector<std::uint32_t> Indices(int index, const std::string& what) const {
        const tinygltf::Accessor& a = Accessor(index, what);
        if (a.type != TINYGLTF_TYPE_SCALAR) throw ModelError{what + " must be scalars"};
        // Narrow index types are widened to 32 bits here, so the code after this handles one type
        // only.
        std::vector<std::uint32_t> out(a.count);
        int type = a.componentType;
        if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            throw ModelError{what + " must be unsigned integers"};
        Each(a, what, [&](const unsigned char* p, size_t i) {
            if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                out[i] = *p;
            } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                std::uint16_t v;
                std::memcpy(&v, p, sizeof v);
                out[i] = v;
            } else {
                std::memcpy(&out[i], p, sizeof out[i]);
            }
        });
        return out;
    }

    size_t Count(int index, const std::string& what) const { return Accessor(index, what).count; }

private:
    // The range check comes first because the index is read straight from the file. Sparse
    // accessors are refused, since reading only their base values would give wrong geometry
    // without a word.
    const tinygltf::Accessor& Accessor(int index, const std::string& what) const {
        if (index < 0 || static_cast<size_t>(index) >= _m.accessors.size())
            throw ModelError{what + " names accessor " + std::to_string(index) + ", which does not exist"};
        const tinygltf::Accessor& a = _m.accessors[static_cast<size_t>(index)];
        if (a.sparse.isSparse) throw ModelError{what + " is a sparse accessor, which the game does not read"};
        return a;
    }

    // Calls read with a pointer to each element and its number, after checking that the whole
    // range lies inside the buffer. The pointer may be unaligned, so readers of wider types copy
    // from it.
    template <typename F> void Each(const tinygltf::Accessor& a, const std::string& what, F&& read) const {
        // Has to come before the arithmetic below, where count - 1 would wrap round for a count of
        // zero.
        if (a.count == 0) return;
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= _m.bufferViews.size())
            throw ModelError{what + " has no buffer view"};
        const tinygltf::BufferView& view = _m.bufferViews[static_cast<size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= _m.buffers.size())
            throw ModelError{what + " names buffer " + std::to_string(view.buffer) + ", which does not exist"};
        const std::vector<unsigned char>& data = _m.buffers[static_cast<size_t>(view.buffer)].data;
        const size_t element = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType))) *
                               static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)));
        // A stride of zero means the elements are tightly packed. Interleaved data gives a larger
        // one, such as 24 for a position and a normal side by side.
        const size_t stride = view.byteStride ? view.byteStride : element;
        if (element == 0 || stride < element) throw ModelError{what + " has an unusable element size or stride"};
        // The last element must end inside the view, and the view inside the buffer.
        const size_t viewEnd = view.byteOffset + view.byteLength;
        // The last element needs only its own bytes and not a full stride. Three positions of 12
        // bytes with a stride of 24 end at 2 * 24 + 12 = 60, not at 72.
        const size_t last = a.byteOffset + (a.count - 1) * stride + element;
        // Elements take at least a byte each, so a count above the buffer's size is refused even
        // where the product in last has wrapped round.
        if (viewEnd > data.size() || last > view.byteLength || a.count > data.size())
            throw ModelError{what + " reads past the end of its buffer (" + std::to_string(data.size()) +
                             " bytes): the file is truncated or its buffer is too short"};
        // The offsets add up: the view's counts from the start of the buffer, the accessor's from
        // the start of the view.
        const unsigned char* base = data.data() + view.byteOffset + a.byteOffset;
        for (size_t i = 0; i < a.count; ++i)
            read(base + i * stride, i);
    }

    const tinygltf::Model& _m;
};

// A node carries either a full matrix or separate translation, rotation and scale, each of them
// optional. With none of them the result is the identity.
Matrix4 LocalMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Matrix4 m(1.0f);
        // glTF and glm both store matrices column by column, so the numbers copy straight across
        // without a transpose.
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        return m;
    }
    // Multiplied as translation, rotation, scale, so a point is scaled first and moved last: scale
    // 2 and translation 1 along x take x = 3 to 7.
    Matrix4 m(1.0f);
    if (node.translation.size() == 3)
        m = glm::translate(m, Vector3(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                      static_cast<float>(node.translation[2])));
    // glTF stores the quaternion as x, y, z, w, while this constructor takes w first; hence index
    // 3 in front.
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(Quaternion(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                       static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3)
        m = glm::scale(m, Vector3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                                  static_cast<float>(node.scale[2])));
    return m;
}

// White is the neutral answer for a missing material, since vertex colours are multiplied into the
// renderer's material.
Color BaseColour(const tinygltf::Model& m, int material) {
    if (material < 0 || static_cast<size_t>(material) >= m.materials.size()) return Color::White();
    const std::vector<double>& f = m.materials[static_cast<size_t>(material)].pbrMetallicRoughness.baseColorFactor;
    if (f.size() != 4) return Color::White();
    return Color(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3]));
}

// Appends mesh `meshIndex`, moved by `transform`, to `out`: every primitive of it, in its material's colour.
void AppendMesh(const tinygltf::Model& m, int meshIndex, const Matrix4& transform, Mesh& out) {
    if (meshIndex < 0 || static_cast<size_t>(meshIndex) >= m.meshes.size())
        throw ModelError{"a node names mesh " + std::to_string(meshIndex) + ", which does not exist"};
    const tinygltf::Mesh& mesh = m.meshes[static_cast<size_t>(meshIndex)];
    AccessorReader read(m);
    // Normals need the inverse transpose: under an uneven scale the plain matrix would tilt them
    // off the surface. Translation has no effect on them, so the 3x3 part is enough.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
        const tinygltf::Primitive& prim = mesh.primitives[p];
        const std::string where = "mesh '" + mesh.name + "' primitive " + std::to_string(p);
        // tinygltf leaves -1 when no mode is set, and glTF's default is triangles.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
            throw ModelError{where + " is not made of triangles"};
        auto position = prim.attributes.find("POSITION");
        if (position == prim.attributes.end()) throw ModelError{where + " has no positions"};
        std::vector<float> positions = read.Floats(position->second, 3, where + " positions");
        const size_t vertexCount = positions.size() / 3;
        std::vector<float> normals;
        if (auto normal = prim.attributes.find("NORMAL"); normal != prim.attributes.end()) {
            normals = read.Floats(normal->second, 3, where + " normals");
            if (normals.size() != positions.size()) throw ModelError{where + " has a normal count unlike its positions"};
        }
        std::vector<std::uint32_t> indices;
        if (prim.indices >= 0) {
            indices = read.Indices(prim.indices, where + " indices");
        } else {
            // Without an index list the vertices are used in order, three per triangle. Writing
            // the indices 0, 1, 2 and so on lets the rest treat both cases alike.
            indices.resize(vertexCount);
            for (size_t i = 0; i < vertexCount; ++i)
                indices[i] = static_cast<std::uint32_t>(i);
        }
        if (indices.size() % 3 != 0) throw ModelError{where + " has an index count that is not a multiple of 3"};
        // Checked against this primitive's own count before base is added; afterwards a bad index
        // could land on another primitive's vertex and go unnoticed.
        for (std::uint32_t i : indices)
            if (i >= vertexCount)
                throw ModelError{where + " has index " + std::to_string(i) + " past its " + std::to_string(vertexCount) +
                                 " vertices"};
        const Color colour = BaseColour(m, prim.material);
        // Indices in the file start at 0 for each primitive, so they are shifted past what out
        // already holds: with 8 vertices present, index 2 becomes 10.
        const auto base = static_cast<std::uint32_t>(out.positions.size());
        const size_t firstNew = out.positions.size();
        for (size_t v = 0; v < vertexCount; ++v) {
            Vector4 world = transform * Vector4(positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2], 1.0f);
            out.positions.emplace_back(world);
            // Without normals in the file this is only a placeholder, replaced after the triangles
            // are known.
            Vector3 n = normals.empty() ? Vector3(0, 1, 0)
                                        : normalMatrix * Vector3(normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2]);
            out.normals.push_back(glm::length(n) > 1e-8f ? glm::normalize(n) : Vector3(0, 1, 0));
            // No texture coordinates are read, but one per vertex is still added so that the
            // counts agree with the positions.
            out.uvs.emplace_back(0.0f);
            out.colors.push_back(colour);
        }
        // A mirroring transform turns the winding inside out; put it back.
        const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
        // Swapping the second and third corner reverses a triangle: 0, 1, 2 becomes 0, 2, 1.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            out.indices.push_back(base + indices[i]);
            out.indices.push_back(base + indices[mirrored ? i + 2 : i + 1]);
            out.indices.push_back(base + indices[mirrored ? i + 1 : i + 2]);
        }
        if (normals.empty()) {
            // Flat normals from the triangles when the file has none.
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                // Uses the moved positions but the file's own corner order, so under a mirroring
                // transform the cross product points inwards and its sign is turned back below. A
                // vertex shared by several triangles takes the normal of the last one.
                const Vector3& a = out.positions[firstNew + indices[i]];
                Vector3 n = glm::cross(out.positions[firstNew + indices[i + 1]] - a, out.positions[firstNew + indices[i + 2]] - a);
                // A triangle without area has no direction, so its corners keep the normal they
                // had.
                if (glm::length(n) > 1e-12f)
                    for (size_t k = 0; k < 3; ++k)
                        out.normals[firstNew + indices[i + k]] = glm::normalize(n) * (mirrored ? -1.0f : 1.0f);
            }
        }
    }
}

// Every mesh under `nodeIndex` (the node itself included) in the frame `transform` maps the node's into.
void AppendSubtree(const tinygltf::Model& m, int nodeIndex, const Matrix4& transform, Mesh& out, int depth) {
    if (nodeIndex < 0 || static_cast<size_t>(nodeIndex) >= m.nodes.size())
        throw ModelError{"a node names child " + std::to_string(nodeIndex) + ", which does not exist"};
    // The root is at depth 0. A node that is its own descendant would otherwise recurse until the
    // stack ran out.
    if (depth > 64) throw ModelError{"the node tree is deeper than 64 levels (a cycle?)"};
    const tinygltf::Node& node = m.nodes[static_cast<size_t>(nodeIndex)];
    if (node.mesh >= 0) AppendMesh(m, node.mesh, transform, out);
    for (int child : node.children) {
        // Checked here as well as on entry, because LocalMatrix reads the child's node before the
        // call is made.
        if (child < 0 || static_cast<size_t>(child) >= m.nodes.size())
            throw ModelError{"node '" + node.name + "' names child " + std::to_string(child) + ", which does not exist"};
        // The parent's transform stands on the left, so the child's local one is applied to the
        // points first.
        AppendSubtree(m, child, transform * LocalMatrix(m.nodes[static_cast<size_t>(child)]), out, depth + 1);
    }
}

// Throws ModelError for a tree it cannot use. The result is handed out as const, and the meshes in
// it can be shared through Model::Share.
std::shared_ptr<const Model> BuildModel(const tinygltf::Model& m) {
    auto model = std::make_shared<Model>();
    model->whole = std::make_shared<Mesh>();
    // A file that names no default scene uses its first one. Nodes outside the chosen scene are
    // not loaded.
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    std::vector<int> roots;
    if (static_cast<size_t>(sceneIndex) < m.scenes.size()) {
        roots = m.scenes[static_cast<size_t>(sceneIndex)].nodes;
    } else {
        throw ModelError{"it has no scene"};
    }
    for (int root : roots) {
        if (root < 0 || static_cast<size_t>(root) >= m.nodes.size())
            throw ModelError{"the scene names node " + std::to_string(root) + ", which does not exist"};
        const tinygltf::Node& node = m.nodes[static_cast<size_t>(root)];
        const Matrix4 local = LocalMatrix(node);
        AppendSubtree(m, root, local, *model->whole, 0);
        // Each top-level node is a part, in its own frame.
        ModelPart part;
        part.name = node.name;
        glm::vec3 skew;
        glm::vec4 perspective;
        // Splits the root's transform into the placement kept beside the part. glm needs somewhere
        // to put skew and perspective, but these two are not kept.
        glm::decompose(local, part.scale, part.rotation, part.translation, skew, perspective);
        part.mesh = std::make_shared<Mesh>();
        // Starts from the identity, so the root's own transform is left out of the part's mesh. A
        // root moved by 5 along x has its part's geometry around its own origin and the 5 in
        // part.translation, while the whole model's copy is already moved.
        AppendSubtree(m, root, Matrix4(1.0f), *part.mesh, 0);
        model->parts.push_back(std::move(part));
    }
    // Only the whole is tested. A root without triangles, such as one that only holds a camera,
    // still becomes a part with an empty mesh.
    if (model->whole->Empty()) throw ModelError{"it holds no triangles"};
    return model;
}

// Buffers a .gltf names outside itself are read under the same rule as every content file.
struct ExternalFiles {
    fs::path contentDir;
};

// Called by tinygltf for buffers stored in separate files. It reports trouble through err and a
// false return, so exceptions are caught here instead of passing through the parser. user points
// at the ExternalFiles in LoadModelFile, which must live as long as the loader reads.
bool ReadContentFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const auto* files = static_cast<const ExternalFiles*>(user);
    if (auto problem = ContentPathProblem(files->contentDir, fs::path(path))) {
        if (err) *err += *problem;
        return false;
    }
    try {
        std::string bytes = ReadRegularFile(path);
        out->assign(bytes.begin(), bytes.end());
        return true;
    } catch (const std::exception& e) {
        if (err) *err += e.what();
        return false;
    }
}

// Existence only: whether a file there may be read is the reader's rule, so a refusal says why.
bool AnyFileExists(const std::string& path, void*) {
    // With an error code exists() answers false on trouble instead of throwing.
    std::error_code ec;
    return fs::exists(fs::path(path), ec);
}

// Takes the place of tinygltf's own path expansion, so a path is used exactly as it is written.
std::string KeepPath(const std::string& path, void*) { return path; }

bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // False would make tinygltf fail the whole file because of a picture that is not used.
    return true; // flat colours only: pictures in a model are not decoded
}

} // namespace

// Fills in either the model or the error, and does no logging or caching of its own; CachedModel
// adds both. Broken files and standard exceptions all end up as error text.
ModelLoad LoadModelFile(const fs::path& contentDir, std::string_view relativeName) {
    ModelLoad result;
    const std::string shown(relativeName);
    try {
        // Runs before the file is opened, so a bad name is refused with its own reason and not
        // with a read error.
        if (auto problem = ContentFileProblem(contentDir, relativeName)) throw ModelError{*problem};
        const fs::path file = contentDir / fs::path(shown);
        std::string bytes = ReadRegularFile(file);
        ExternalFiles external{contentDir};
        tinygltf::TinyGLTF loader;
        loader.SetImageLoader(SkipImage, nullptr);
        // The write callback is null because models are only read.
        loader.SetFsCallbacks({AnyFileExists, KeepPath, ReadContentFile, nullptr, &external});
        tinygltf::Model parsed;
        std::string err, warn;
        bool ok = false;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        // JSON may start after blank space, so its opening brace is looked for at the first other
        // character. The format is judged by content, and the file's extension plays no part.
        size_t start = bytes.find_first_not_of(" \t\r\n");
        if (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
            // The smallest header is 20 bytes: 12 for the file and 8 for its first chunk. This
            // also keeps the read of the length field inside the data.
            if (bytes.size() < 20) throw ModelError{"the binary glTF is truncated (" + std::to_string(bytes.size()) + " bytes)"};
            std::uint32_t declared = 0;
            // Bytes 8 to 11 hold the file's total length. Comparing it with what was read tells a
            // half-copied file apart from other damage: a header that says 5000 over 3000 bytes is
            // reported with both numbers.
            std::memcpy(&declared, bytes.data() + 8, sizeof declared);
            if (declared > bytes.size())
                throw ModelError{"the binary glTF is truncated: " + std::to_string(bytes.size()) + " of its " +
                                 std::to_string(declared) + " bytes"};
            // The parent folder is passed so that buffers named by relative paths are looked up
            // beside the model.
            ok = loader.LoadBinaryFromMemory(&parsed, &err, &warn, data, static_cast<unsigned>(bytes.size()),
                                             file.parent_path().string());
        } else if (start != std::string::npos && bytes[start] == '{') {
            ok = loader.LoadASCIIFromString(&parsed, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()),
                                            file.parent_path().string());
        } else {
            throw ModelError{"not a glTF file (neither a binary .glb nor glTF JSON)"};
        }
        if (!ok) throw ModelError{err.empty() ? std::string("the glTF could not be read") : OneLine(err)};
        result.model = BuildModel(parsed);
    } catch (const ModelError& e) {
        result.error = e.what;
    } catch (const std::exception& e) {
        result.error = OneLine(e.what());
    }
    if (!result.error.empty()) result.model.reset();
    return result;
}

namespace {
// Made on first use, so a model can be asked for during static initialisation whatever the order
// of the source files.
std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, ModelLoad, std::less<>>& Cache() {
    static std::map<std::string, ModelLoad, std::less<>> cache;
    return cache;
}
} // namespace

// The reference outlives the lock because a std::map does not move its entries when others are
// added. It ends with ClearModelCache, so keep a mesh from Share rather than this reference.
const ModelLoad& CachedModel(std::string_view relativeName) {
    const fs::path& dir = ContentDatabase::Get().ContentDirectory();
    // The content folder is part of the key, so the same name under another folder is loaded
    // afresh.
    std::string key = dir.string() + '\n' + std::string(relativeName);
    std::lock_guard lock(CacheMutex());
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Loaded while the lock is held, so two threads asking for the same model read it once and the
    // second waits. LoadModelFile must therefore not call back into this cache, as the mutex is
    // not recursive.
    ModelLoad load = LoadModelFile(dir, relativeName);
    if (!load.model) Log::Error("Model '{}': {}", std::string(relativeName), load.error);
    // Failures are stored too, which is why the error above is logged once and a repaired file is
    // not read again until the cache is cleared.
    return cache.emplace(std::move(key), std::move(load)).first->second;
}

// Ends every reference CachedModel has returned. Meshes obtained through Share stay alive with
// their holders, and the next request reads the file again.
void ClearModelCache() {
    std::lock_guard lock(CacheMutex());
    Cache().clear();
}

} // namespace Engine::Render
