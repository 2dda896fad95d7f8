// The model loader on the shipped police model and on broken files, and a MeshFilter that names a model.
#include "Engine/Content/ContentChecker.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Model.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <unistd.h>

using namespace Engine;
using namespace Engine::Render;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// One triangle's three positions (36 bytes) as base64, in a glTF whose accessor says `count` vertices and
// whose buffer says `byteLength` bytes.
std::string TriangleGltf(int count, int byteLength, const std::string& uri) {
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Tri", "mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" +
           std::to_string(count) + R"(, "type": "VEC3"}],
  "bufferViews": [{"buffer": 0, "byteLength": )" +
           std::to_string(byteLength) + R"(}],
  "buffers": [{"byteLength": )" +
           std::to_string(byteLength) + R"(, "uri": ")" + uri + R"("}]})";
}

// 0,0,0  1,0,0  0,1,0 as little-endian floats.
const std::string kTriangleData = "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";

class Models : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("vennor-models-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "models");
        fs::copy_file(fs::path(VENNOR_DEFAULT_CONTENT_DIR) / "models/Police.glb", dir / "models/Police.glb");
        ClearModelCache();
    }
    void TearDown() override {
        ClearModelCache();
        fs::remove_all(dir);
    }
};

// The shipped police car: its parts by name, each in its own frame (the wheels at their axles), a few
// hundred to about two thousand triangles, and more than one colour on a part that merges several.
TEST_F(Models, TheShippedPoliceCarHasItsNamedPartsInTheirPlaces) {
    ModelLoad load = LoadModelFile(dir, "models/Police.glb");
    ASSERT_TRUE(load.model) << load.error;
    std::set<std::string> names;
    for (const ModelPart& p : load.model->parts)
        names.insert(p.name);
    for (const char* name : {"Body", "Cabin", "Trim", "Siren", "Wheel0", "Wheel1", "Wheel2", "Wheel3"})
        EXPECT_TRUE(names.count(name)) << name;
    EXPECT_GT(load.model->TriangleCount(), 300);
    EXPECT_LT(load.model->TriangleCount(), 2500);

    for (const ModelPart& p : load.model->parts) {
        EXPECT_EQ(p.mesh->CheckConsistency(), "") << p.name;
        if (p.name != "Wheel1") continue;
        EXPECT_NEAR(p.translation.x, 0.65f, 1e-3f);
        EXPECT_NEAR(p.translation.y, 0.35f, 1e-3f);
        EXPECT_NEAR(p.translation.z, 0.75f, 1e-3f);
        // Round its own axle: the wheel's geometry is centred on the node, the axle along x.
        Vector3 lo = p.mesh->BoundsMin(), hi = p.mesh->BoundsMax();
        EXPECT_NEAR(lo.y + hi.y, 0.0f, 0.02f);
        EXPECT_NEAR(lo.z + hi.z, 0.0f, 0.02f);
        EXPECT_NEAR(hi.y - lo.y, 0.7f, 0.02f);
        EXPECT_LT(hi.x - lo.x, 0.4f);
    }
    const Mesh* trim = load.model->Find("Trim");
    ASSERT_NE(trim, nullptr);
    float darkest = 1, lightest = 0;
    for (const Color& c : trim->colors) {
        darkest = std::min(darkest, c.r + c.g + c.b);
        lightest = std::max(lightest, c.r + c.g + c.b);
    }
    EXPECT_LT(darkest, 0.6f) << "dark glass and bumpers";
    EXPECT_GT(lightest, 2.4f) << "light headlamps";
    EXPECT_EQ(load.model->Find("NoSuchPart"), nullptr);
    // The whole model is every part in the model's frame: the front wheels stand ahead of the middle.
    EXPECT_GT(load.model->whole->BoundsMax().z, 1.1f);
}

// Broken files say what is wrong (and the renderer's cache names the file, once).
TEST_F(Models, BrokenFilesAreRefusedWithTheReason) {
    const std::string police = ReadAll(dir / "models/Police.glb");
    Write(dir / "models/Truncated.glb", police.substr(0, police.size() / 2));
    Write(dir / "models/Header.glb", police.substr(0, 12));
    Write(dir / "models/Text.glb", "this is not a model\n");
    Write(dir / "models/Empty.glb", "");
    Write(dir / "models/ShortBuffer.gltf", TriangleGltf(6, 36, kTriangleData));
    Write(dir / "models/Good.gltf", TriangleGltf(3, 36, kTriangleData));
    // A real file beside the content folder, which a buffer must not reach.
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside.bin");
    Write(outside, std::string(36, '\0'));
    Write(dir / "models/Outside.gltf", TriangleGltf(3, 36, "../../" + outside.filename().string()));
    Write(dir / "models/BadJson.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [");
    struct Case {
        const char* file;
        const char* reason; // a part of the message
    };
    for (const Case& c : {Case{"models/Missing.glb", "does not exist"}, Case{"models/Truncated.glb", "truncated"},
                          Case{"models/Header.glb", "truncated"}, Case{"models/Text.glb", "not a glTF file"},
                          Case{"models/Empty.glb", "not a glTF file"},
                          Case{"models/ShortBuffer.gltf", "past the end of its buffer"},
                          Case{"models/Outside.gltf", "outside the content folder"}, Case{"models/BadJson.gltf", ""},
                          Case{"../Police.glb", ""}}) {
        ModelLoad load = LoadModelFile(dir, c.file);
        EXPECT_FALSE(load.model) << c.file;
        EXPECT_FALSE(load.error.empty()) << c.file;
        EXPECT_NE(load.error.find(c.reason), std::string::npos) << c.file << ": " << load.error;
        EXPECT_EQ(load.error.find('\n'), std::string::npos) << c.file << ": one line";
    }
    fs::remove(outside);
    ModelLoad good = LoadModelFile(dir, "models/Good.gltf");
    ASSERT_TRUE(good.model) << good.error;
    EXPECT_EQ(good.model->TriangleCount(), 1);
    // Normals come from the triangle when the file has none.
    EXPECT_NEAR(good.model->Find("Tri")->normals[0].z, 1.0f, 1e-5f);
}

// A filter naming a model draws the part; a broken model or a missing part draws the fallback primitive in
// the fallback colour, logs one error per file however many objects name it, and Validate (the content
// checker) reports it.
TEST_F(Models, FiltersFallBackToTheirPrimitiveWhenTheModelCannotBeUsed) {
    Write(dir / "models/Text.glb", "not a model");
    std::optional<Runtime> rt;
    rt.emplace(RuntimeOptions{.contentDir = dir, .inMemoryStorage = true, .randomSeed = 1});
    auto filterFor = [](const std::string& model, const std::string& node) {
        auto* go = GameObject::Create("Part");
        auto* f = go->AddComponent<MeshFilter>();
        f->kind = MeshKind::Model;
        f->model = model;
        f->node = node;
        f->fallback = MeshKind::Box;
        f->size = {1, 2, 3};
        f->fallbackColor = Color(1, 0, 0, 1);
        f->Rebuild();
        return f;
    };
    LogCapture log;
    MeshFilter* good = filterFor("models/Police.glb", "Wheel0");
    EXPECT_FALSE(good->UsesFallback());
    EXPECT_GT(good->GetMesh().TriangleCount(), 20);
    EXPECT_EQ(&good->GetMesh(), &filterFor("models/Police.glb", "Wheel0")->GetMesh()) << "one mesh per part";
    EXPECT_TRUE(good->Validate().empty());
    EXPECT_TRUE(log.Texts(LogSeverity::Error).empty());

    struct Case {
        const char* model;
        const char* node;
        const char* named; // in the error line and the checker's finding
        bool perObject;    // a finding for the object (else one for the file, from the folder pass)
    };
    for (const Case& c : {Case{"models/Text.glb", "Body", "models/Text.glb", false},
                          Case{"models/Missing.glb", "", "models/Missing.glb", true},
                          Case{"models/Police.glb", "Spare", "Spare", true}}) {
        LogCapture caught;
        MeshFilter* first = filterFor(c.model, c.node);
        if (std::string(c.node) != "Spare") filterFor(c.model, c.node);
        EXPECT_TRUE(first->UsesFallback()) << c.model;
        const Mesh& mesh = first->GetMesh();
        EXPECT_NEAR(mesh.BoundsMax().y - mesh.BoundsMin().y, 2.0f, 1e-4f) << c.model << ": the fallback box";
        ASSERT_EQ(mesh.colors.size(), mesh.positions.size());
        EXPECT_EQ(mesh.colors[0].g, 0.0f) << "in the fallback colour";
        int lines = 0;
        for (const std::string& line : caught.Texts(LogSeverity::Error))
            lines += line.find(c.named) != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1) << c.model << ": one error naming it";
        std::vector<std::string> issues = first->Validate();
        ASSERT_EQ(issues.size(), c.perObject ? 1u : 0u) << c.model;
        if (c.perObject) {
            EXPECT_NE(issues[0].find(c.named), std::string::npos) << issues[0];
        }
    }
    // The checker reads the model folder: the broken file once, the good one not at all.
    int text = 0, police = 0;
    for (const ContentChecker::Finding& f : ContentChecker().Run()) {
        text += f.file.find("Text.glb") != std::string::npos ? 1 : 0;
        police += f.Text().find("Police.glb") != std::string::npos ? 1 : 0;
        if (f.file.find("Text.glb") != std::string::npos) {
            EXPECT_NE(f.message.find("not a glTF file"), std::string::npos) << f.Text();
        }
    }
    EXPECT_EQ(text, 1);
    EXPECT_EQ(police, 0);
    // A model with no file named, or a fallback that is not a primitive, is a designer error.
    MeshFilter* unnamed = filterFor("", "");
    unnamed->fallback = MeshKind::Generated;
    EXPECT_EQ(unnamed->Validate().size(), 2u);
    rt.reset();
}

} // namespace
