/*
 * Covers how renderers share or copy materials, how the sky is reset between runs and where a mesh
 * filter gets its geometry. Road fetches an asset from the content and MakeRenderer builds an
 * object that draws with it, and the tests then change one side and look for the effect on the
 * other. The expected colours, texture name and offset come from the content files and must change
 * together with them.
 */
#include "RenderFixture.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSettings.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

class Materials : public RenderTests::RenderFixture {
protected:
    Material* Road() { return ContentDatabase::Get().FindAsset<Material>("Road"); }
    // Sets the field directly and accepts null, which is how the test of a renderer without a
    // material gets its object.
    MeshRenderer* MakeRenderer(const char* name, Material* shared) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<MeshFilter>();
        auto* r = go->AddComponent<MeshRenderer>();
        r->sharedMaterial = shared;
        return r;
    }
};

TEST_F(Materials, LoadNamedColoursAndTextureOffsetFromContent) {
    Material* road = Road();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetColor("_BaseColor"), Color(0.2f, 0.2f, 0.2f, 1));
    // The call without arguments reads _BaseColor, and a property can be given by name or by its
    // integer id.
    EXPECT_EQ(road->GetColor(), road->GetColor(Material::PropertyToID("_BaseColor")));
    EXPECT_TRUE(road->HasColor("_EmissionColor"));
    EXPECT_FALSE(road->HasColor("_Missing"));
    // A missing colour reads as clear without failing, so HasColor is the way to tell it from a
    // stored clear colour.
    EXPECT_EQ(road->GetColor("_Missing"), Color::Clear());
    EXPECT_EQ(road->mainTexture, "asphalt");
    EXPECT_EQ(road->MainTextureOffset(), Vector2(0.5f, 0));
}

// The level recolours the shared road material for every road mesh, while a gate's shield recolours its
// own instance only.
TEST_F(Materials, SharedAssetReachesEveryRendererButAnInstanceStaysPrivate) {
    Material* road = Road();
    MeshRenderer* a = MakeRenderer("A", road);
    MeshRenderer* b = MakeRenderer("B", road);

    const int baseColor = Material::PropertyToID("_BaseColor");
    // Writes to the asset itself. Neither renderer has a copy yet, so both show green at once.
    road->SetColor(baseColor, Color::Green());
    EXPECT_EQ(a->RenderMaterial()->GetColor(), Color::Green());
    EXPECT_EQ(b->RenderMaterial()->GetColor(), Color::Green());

    // Material() makes the private copy, whereas RenderMaterial() only returns what is drawn.
    // Calling the first just to read a colour would cut the renderer off from later changes to the
    // shared asset.
    Material* own = a->Material();
    ASSERT_NE(own, road);
    EXPECT_EQ(a->Material(), own) << "made once, on first access";
    EXPECT_EQ(own->Original(), road);
    EXPECT_EQ(own->mainTexture, "asphalt") << "the instance starts as a copy";
    own->SetColor(Color::Red());
    own->SetMainTextureOffset({3, 0});
    EXPECT_EQ(road->GetColor(), Color::Green()) << "the shared asset is untouched";
    EXPECT_EQ(road->MainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_EQ(b->RenderMaterial(), road);
    EXPECT_EQ(a->RenderMaterial()->GetColor(), Color::Red());

    // Giving the renderer a new shared material drops its private copy.
    Material* sky = ContentDatabase::Get().FindAsset<Material>("NightSky");
    a->SetSharedMaterial(sky);
    EXPECT_FALSE(a->HasMaterialInstance());
    EXPECT_EQ(a->RenderMaterial(), sky);
}

TEST_F(Materials, RendererWithoutSharedMaterialGetsAWhiteInstanceAndAWarning) {
    MeshRenderer* r = MakeRenderer("Bare", nullptr);
    // Must exist before Material() is called, since that call creates the instance and logs the
    // warning.
    LogCapture log;
    Material* own = r->Material();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetColor(), Color::White());
    EXPECT_TRUE(log.ContainsSubstring("Bare: MeshRenderer has no shared material"));
}

TEST_F(Materials, SkyMaterialIsHeldPerRun) {
    Material* sky = ContentDatabase::Get().FindAsset<Material>("NightSky");
    EXPECT_EQ(RenderSettings::Skybox(), nullptr);
    RenderSettings::SetSkybox(sky);
    EXPECT_EQ(RenderSettings::Skybox(), sky);
    Boot("good");
    EXPECT_EQ(RenderSettings::Skybox(), nullptr) << "a new run starts without the old sky";
}

TEST_F(Materials, MeshFilterBuildsItsPrimitiveOrTakesAGeneratedMesh) {
    auto* filter = GameObject::Create("Post")->AddComponent<MeshFilter>();
    filter->kind = MeshKind::Cylinder;
    filter->radius = 0.25f;
    filter->height = 3;
    // Plain field writes need Rebuild to reach the mesh; SetPrimitive and SetMesh below take
    // effect on their own. The cylinder is centred on the origin, so a height of 3 puts its top at
    // 1.5.
    filter->Rebuild();
    EXPECT_NEAR(filter->GetMesh().BoundsMax().y, 1.5f, 1e-5f);
    filter->SetPrimitive(MeshKind::Plane);
    EXPECT_NEAR(filter->GetMesh().BoundsMax().y, 0.0f, 1e-5f);
    auto strip = std::make_shared<Mesh>(Mesh::Box({1, 1, 1}));
    filter->SetMesh(strip);
    EXPECT_EQ(filter->kind, MeshKind::Generated);
    EXPECT_EQ(&filter->GetMesh(), strip.get()) << "shared, so the generator can update it in place";
    filter->kind = MeshKind::Box;
    // One negative side makes the box invalid. Rebuild must then leave an empty mesh, not the
    // generated strip from before, and Validate reports a single problem.
    filter->size = {1, -1, 1};
    LogCapture log;
    filter->Rebuild();
    EXPECT_TRUE(filter->GetMesh().Empty());
    EXPECT_EQ(filter->Validate().size(), 1u);
}

} // namespace
