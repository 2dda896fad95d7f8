// Draws small scenes built by code with the real renderer in an off-screen window (Mesa) and reads the
// pixels back: sprite images, sliced and filled images, the off-screen arrow, world sprites, broken files.
#include "LitBall.h"

#include "Engine/Backend/Gl/GlRenderer.h"
#include "Engine/Backend/Sdl/SdlBackend.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/TargetIndicator.h"
#include "Engine/Render/TextAndSprites.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/Screen.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

constexpr int kSize = 200;

struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // (x, y) from the bottom-left, as the interface counts.
    const unsigned char* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    }
    bool Near(int x, int y, Color c, int tolerance = 40) const {
        const unsigned char* p = At(x, y);
        return std::abs(p[0] - c.r * 255) < tolerance && std::abs(p[1] - c.g * 255) < tolerance &&
               std::abs(p[2] - c.b * 255) < tolerance;
    }
    // Pixels of a colour inside [x0, x1) x [y0, y1).
    int Count(Color c, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Near(x, y, c) ? 1 : 0;
        return n;
    }
};

const Color kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kYellow(1, 1, 0, 1), kWhite(1, 1, 1, 1),
    kBlack(0, 0, 0, 1), kMagenta(1, 0, 1, 1);

class Renderer : public ::testing::Test {
protected:
    std::optional<Runtime> rt;
    std::unique_ptr<SdlBackend> window;
    std::unique_ptr<Gl::GlRenderer> renderer;
    GameObject* canvas = nullptr;

    virtual fs::path Content() const { return VENNOR_TEST_DATA_DIR "/render-sdl"; }

    void SetUp() override {
        rt.emplace(RuntimeOptions{.contentDir = Content(), .inMemoryStorage = true, .randomSeed = 1});
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window =
            std::make_unique<SdlBackend>(*rt, WindowOptions{.width = kSize, .height = kSize, .vsync = false});
        if (!window->Open()) GTEST_SKIP() << "no off-screen OpenGL: " << window->Error();
        renderer = std::make_unique<Gl::GlRenderer>();
        std::string error;
        ASSERT_TRUE(renderer->Initialise(error)) << error;
        window->SetRenderer(renderer.get());
        // A black sky, so whatever the interface draws stands out.
        auto* cameraObject = GameObject::Create("Camera");
        cameraObject->SetTag(Render::Camera::MainCameraTag);
        cameraObject->AddComponent<Render::Camera>()->backgroundColor = kBlack;
        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<UI::Canvas>();
    }
    void TearDown() override {
        renderer.reset(); // before the window's context goes
        window.reset();
    }

    // An image over [x, x + w] x [y, y + h] of the screen (the canvas has scale 1).
    UI::Image* AddImage(const std::string& sprite, float x, float y, float w, float h, Color color = kWhite) {
        auto* go = GameObject::Create(sprite.empty() ? "Plain" : sprite, *canvas, true);
        auto* rect = go->GetRectTransform();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->sizeDelta = {w, h};
        rect->SetAnchoredPosition({x, y});
        auto* image = go->AddComponent<UI::Image>();
        image->color = color;
        if (!sprite.empty()) image->SetSprite(sprite);
        return image;
    }

    // A white label of 60-unit type centred in [10, 190] x [60, 140].
    UI::Text* AddLabel(const std::string& text) {
        auto* go = GameObject::Create("Label", *canvas, true);
        auto* rect = go->GetRectTransform();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->sizeDelta = {180, 80};
        rect->SetAnchoredPosition({10, 60});
        auto* label = go->AddComponent<UI::Text>();
        label->text = text;
        label->fontSize = 60;
        label->alignment = UI::TextAnchor::MiddleCenter;
        label->color = kWhite;
        return label;
    }

    Pixels Shoot() {
        window->Step();
        window->Step();
        fs::path file =
            fs::temp_directory_path() / ("vennor-renderer-" + std::to_string(::getpid()) + ".png");
        EXPECT_TRUE(window->SaveScreenshot(file));
        Pixels p;
        int channels = 0;
        unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
        if (data) {
            p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
            stbi_image_free(data);
        }
        fs::remove(file);
        EXPECT_EQ(p.width, kSize);
        return p;
    }
};

// The file's pixels land the right way up, a cut takes its part counted from the file's bottom-left, and the
// image's colour multiplies the picture.
TEST_F(Renderer, ImagesDrawTheirSpritesPixelsTheRightWayUp) {
    AddImage("Quadrants", 0, 0, 100, 100);
    AddImage("GreenCorner", 100, 0, 50, 50);
    AddImage("BlueCorner", 150, 0, 50, 50);
    AddImage("Quadrants", 100, 100, 100, 100, Color(0, 1, 1, 1));
    Pixels p = Shoot();
    EXPECT_TRUE(p.Near(25, 75, kRed)) << "top-left";
    EXPECT_TRUE(p.Near(75, 75, kBlue)) << "top-right";
    EXPECT_TRUE(p.Near(25, 25, kGreen)) << "bottom-left";
    EXPECT_TRUE(p.Near(75, 25, kYellow)) << "bottom-right";
    // Inside the cuts (their edges blend with the file's next pixels, as filtering does).
    EXPECT_EQ(p.Count(kGreen, 105, 5, 145, 45), 1600) << "the bottom-left cut is all green";
    EXPECT_EQ(p.Count(kBlue, 155, 5, 195, 45), 1600) << "the top-right cut is all blue";
    // Cyan tint: red goes black, yellow goes green.
    EXPECT_TRUE(p.Near(125, 175, kBlack));
    EXPECT_TRUE(p.Near(175, 125, kGreen));
}

// A RectMask cuts its children at its rectangle on screen, and drawing after it is not cut: a red image
// twice the mask's size shows only inside the mask; a green one drawn next, outside any mask, shows whole.
TEST_F(Renderer, MasksCutTheirChildrenAtTheirRectangle) {
    auto* window = GameObject::Create("Window", *canvas, true);
    auto* r = window->GetRectTransform();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->sizeDelta = {100, 100};
    r->SetAnchoredPosition({50, 50});
    window->AddComponent<UI::RectMask>();
    auto* red = AddImage("", 0, 0, 200, 200, kRed);
    red->GetGameObject().SetParent(window, false);
    auto* rr = red->GetGameObject().GetRectTransform();
    rr->SetAnchoredPosition({-50, -50});
    AddImage("", 0, 0, 30, 200, kGreen);
    Pixels p = Shoot();
    EXPECT_EQ(p.Count(kRed, 52, 52, 148, 148), 96 * 96) << "inside the mask";
    EXPECT_EQ(p.Count(kRed, 0, 0, kSize, kSize), 100 * 100) << "nothing of the red outside the mask";
    EXPECT_EQ(p.Count(kGreen, 0, 0, 30, kSize), 30 * kSize) << "drawn after the mask: whole";
}

// A sliced image keeps its 6-pixel corners however large it is drawn; the edges and the middle stretch.
// Stretched whole, the red corners would cover 60 pixels of a side.
TEST_F(Renderer, SlicedImagesKeepTheirCorners) {
    UI::Image* frame = AddImage("Frame", 20, 20, 160, 160);
    frame->type = UI::ImageType::Sliced;
    Pixels p = Shoot();
    for (auto [x, y] : {std::pair{22, 22}, {177, 22}, {22, 177}, {177, 177}})
        EXPECT_TRUE(p.Near(x, y, kRed)) << x << "," << y;
    for (auto [x, y] : {std::pair{40, 22}, {22, 100}, {177, 150}, {100, 177}})
        EXPECT_TRUE(p.Near(x, y, kGreen)) << x << "," << y;
    EXPECT_TRUE(p.Near(100, 100, kWhite));
    EXPECT_TRUE(p.Near(40, 40, kWhite)) << "the middle starts right after the corner";
}

// A tiled image repeats its picture at the sprite's size from the bottom-left and cuts the last column.
TEST_F(Renderer, TiledImagesRepeatTheirPicture) {
    UI::Image* tiles = AddImage("Tile", 0, 0, 100, 80);
    tiles->type = UI::ImageType::Tiled;
    Pixels p = Shoot();
    EXPECT_TRUE(p.Near(10, 30, kRed)) << "first tile";
    EXPECT_TRUE(p.Near(30, 70, kBlue)) << "the tile above repeats it (stretched, this would be red)";
    EXPECT_TRUE(p.Near(70, 10, kYellow)) << "the tile to the right";
    EXPECT_TRUE(p.Near(90, 70, kRed)) << "the cut column keeps the picture's scale";
    EXPECT_FALSE(p.Near(105, 70, kRed)) << "nothing past the rectangle";
}

// Radial fills cover their share of the rectangle, starting where their origin says and turning the way
// they are told.
TEST_F(Renderer, RadialFillsCoverTheirShareFromTheirOrigin) {
    struct Case {
        UI::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vector2 filled, empty; // points of the unit square
    };
    const Case cases[] = {
        {UI::FillMethod::Radial360, 0, true, 0.25f, {0.2f, 0.2f}, {0.8f, 0.2f}},  // from 6 o'clock towards 9
        {UI::FillMethod::Radial360, 0, false, 0.25f, {0.8f, 0.2f}, {0.2f, 0.2f}}, // from 6 o'clock towards 3
        {UI::FillMethod::Radial360, 2, true, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}}, // from 12 o'clock, right half
        {UI::FillMethod::Radial360, 0, true, 0.75f, {0.2f, 0.8f}, {0.8f, 0.2f}},  // all but the bottom-right
        {UI::FillMethod::Radial180, 0, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}}, // about the bottom's middle
        {UI::FillMethod::Radial90, 0, true, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},    // about the bottom-left
        {UI::FillMethod::Radial90, 2, false, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},   // about the top-right
    };
    for (const Case& c : cases) {
        UI::Image* image = AddImage("", 50, 50, 100, 100);
        image->type = UI::ImageType::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        Pixels p = Shoot();
        std::string what = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                           std::to_string(c.origin) + (c.clockwise ? " clockwise " : " anticlockwise ") +
                           std::to_string(c.amount);
        EXPECT_NEAR(p.Count(kWhite, 50, 50, 150, 150) / 10000.0, c.amount, 0.03) << what;
        EXPECT_TRUE(
            p.Near(50 + static_cast<int>(c.filled.x * 100), 50 + static_cast<int>(c.filled.y * 100), kWhite))
            << what;
        EXPECT_FALSE(
            p.Near(50 + static_cast<int>(c.empty.x * 100), 50 + static_cast<int>(c.empty.y * 100), kWhite))
            << what;
        EXPECT_EQ(p.Count(kWhite, 0, 0, kSize, 50), 0) << what << ": nothing outside the rectangle";
        Destroy(&image->GetGameObject());
    }
}

// A marked object to the camera's right gets an arrow at the right edge, at mid height; a loadable arrow
// sprite replaces the drawn triangle.
TEST_F(Renderer, OffScreenTargetsGetAnArrowAtTheEdge) {
    struct Case {
        std::string arrowSprite;
        Color color, expected;
    };
    for (const Case& c : {Case{"", kMagenta, kMagenta}, Case{"BlueCorner", kWhite, kBlue},
                          Case{"NoSuchSprite", kMagenta, kMagenta}}) {
        auto* target = GameObject::Create("Target");
        target->GetTransform().SetPosition({100, 0, 10});
        auto* marker = target->AddComponent<Render::TargetIndicator>();
        marker->color = c.color;
        marker->arrowSprite = c.arrowSprite;
        marker->edgeMargin = 20;
        Pixels p = Shoot();
        EXPECT_GT(p.Count(c.expected, 160, 80, kSize, 120), 50)
            << c.arrowSprite << ": the arrow at the right edge";
        EXPECT_EQ(p.Count(c.expected, 0, 0, 150, kSize), 0) << c.arrowSprite << ": and nowhere else";
        // The drawn arrow points right: its tip column has colour, the column behind its base is wider.
        if (c.arrowSprite.empty()) {
            EXPECT_LT(p.Count(kMagenta, 190, 0, 192, kSize), p.Count(kMagenta, 172, 0, 174, kSize));
        }
        // Moved into view, it goes.
        target->GetTransform().SetPosition({0, 0, 10});
        p = Shoot();
        EXPECT_EQ(p.Count(c.expected, 0, 0, kSize, kSize), 0) << c.arrowSprite << ": in view";
        Destroy(target);
    }
}

// A sprite renderer in front of the camera shows its picture in the world, flipped when asked.
TEST_F(Renderer, WorldSpritesShowTheirPicture) {
    auto* board = GameObject::Create("Board");
    board->GetTransform().SetPosition({0, 0, 5});
    auto* sprite = board->AddComponent<Render::SpriteRenderer>();
    sprite->sprite = "Quadrants";
    sprite->size = {4, 4};
    Pixels p = Shoot();
    EXPECT_TRUE(p.Near(85, 115, kRed) || p.Near(115, 115, kRed)) << "the picture is drawn";
    bool redLeft = p.Near(85, 115, kRed);
    sprite->flipX = true;
    p = Shoot();
    EXPECT_EQ(p.Near(85, 115, kRed), !redLeft) << "flipX mirrors it";
}

// A world label shows at a distance, but one the camera is about to pass through (a gate's sign) fades
// out instead of filling the screen.
TEST_F(Renderer, WorldLabelsFadeAsTheCameraReachesThem) {
    auto* sign = GameObject::Create("Sign");
    auto* label = sign->AddComponent<Render::WorldText>();
    label->text = "OOOO";
    label->fontSize = 0.8f;
    auto whitePixels = [&](float distance) {
        sign->GetTransform().SetPosition({0, 0, distance});
        Pixels p = Shoot();
        return p.Count(kWhite, 0, 0, kSize, kSize);
    };
    EXPECT_GT(whitePixels(20.0f), 20) << "a label ahead is drawn";
    EXPECT_EQ(whitePixels(3.0f), 0) << "a label the camera is passing through is not";
}

// A mesh with a camera fade (a gate's sign board) hides what lies behind it while it is far off, lets it
// show through in proportion as the camera comes up to it, and is gone once the camera is within its
// first depth, leaving exactly what was behind it. The board comes first in the scene, so what shows
// through it must already be drawn when it is.
TEST_F(Renderer, MeshesWithACameraFadeLetWhatIsBehindThemShowAsTheCameraComesUp) {
    auto* board = GameObject::Create("Board");
    auto* filter = board->AddComponent<Render::MeshFilter>();
    filter->size = {6, 6, 0.2f};
    filter->SetPrimitive(Render::MeshKind::Box);
    auto* renderer = board->AddComponent<Render::MeshRenderer>();
    renderer->Material()->SetColor(kRed);
    renderer->cameraFade = {4, 8};
    board->GetTransform().SetPosition({0, 0, -10}); // behind the camera: not drawn
    EngineSdlTest::AddLitBall({0, 0, 30}, 8.0f);
    const Pixels alone = Shoot();
    const unsigned char* ball = alone.At(kSize / 2, kSize / 2);
    auto centreAt = [&](float depth) {
        board->GetTransform().SetPosition({0, 0, depth});
        const Pixels p = Shoot();
        const unsigned char* c = p.At(kSize / 2, kSize / 2);
        return std::array<int, 3>{c[0], c[1], c[2]};
    };
    const auto whole = centreAt(20), half = centreAt(6), gone = centreAt(3);
    EXPECT_GT(whole[0], whole[1] + 60) << "far off, the red board hides the grey ball";
    for (int c = 0; c < 3; ++c) {
        // Half way in, an even mix: the ball seen through the board's near face only.
        EXPECT_NEAR(half[c], (whole[c] + ball[c]) / 2, 8) << "channel " << c << " half way in";
        EXPECT_NEAR(gone[c], ball[c], 3)
            << "channel " << c << ": a board the camera is passing leaves the ball";
    }
}

// The world is lit: a sphere's pixels run from lit to shaded, and its shadow darkens the ground under it.
// Far away, fog has turned a mesh into exactly the sky beside it, so the world has no far edge.
TEST_F(Renderer, LightShadesMeshesAndFogFadesDistanceIntoTheSky) {
    EngineSdlTest::AddLitBall({0, 0, 5}, 1.5f);
    auto* far = GameObject::Create("Far");
    far->GetTransform().SetPosition({0, -30, 500});
    auto* farFilter = far->AddComponent<Render::MeshFilter>();
    farFilter->size = {600, 20, 1};
    farFilter->SetPrimitive(Render::MeshKind::Box);
    far->AddComponent<Render::MeshRenderer>();
    Pixels p = Shoot();

    int lo = 255, hi = 0;
    for (int y = 70; y <= 130; y += 3)
        for (int x = 70; x <= 130; x += 3) {
            int v = p.At(x, y)[1];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    EXPECT_GT(hi - lo, 50) << "the sphere is shaded, not one flat colour";

    // The far box spans the screen a little below its middle (right of the sphere); open sky below it.
    const int column = kSize - 15, row = kSize / 2 - 8;
    const unsigned char* box = p.At(column, row);
    const unsigned char* sky = p.At(column, row - 20);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(box[c], sky[c], 4) << "channel " << c << " (" << int(box[c]) << " vs " << int(sky[c]) << "): the distant mesh shows an edge against the sky";
    EXPECT_GT(sky[0], 60) << "the horizon is lighter than the black zenith";
}

// A label with a shadow colour gets a soft shadow below and beside its glyphs (the offset is in canvas units
// and points down); without one nothing is drawn there. The glyphs themselves stay on top, in their colour.
TEST_F(Renderer, TextShadowsFallBelowTheGlyphsOnlyWhenAsked) {
    UI::Text* label = AddLabel("III");
    // Over a white backdrop the shadow shows as grey; the glyphs are white on white.
    AddImage("", 0, 0, kSize, kSize, kWhite)->GetGameObject().SetAsFirstSibling();
    auto greyPixels = [](const Pixels& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const unsigned char* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
                if (c[0] < 200 && c[0] > 20 && std::abs(c[0] - c[1]) < 8) ++n;
            }
        return n;
    };
    EXPECT_EQ(greyPixels(Shoot()), 0) << "no shadow unless asked";
    label->shadowColor = Color(0, 0, 0, 0.8f);
    label->shadowOffset = {4, -4};
    const Pixels shadowed = Shoot();
    EXPECT_GT(greyPixels(shadowed), 100) << "the shadow is drawn";
    EXPECT_GT(shadowed.Count(kWhite, 10, 60, 190, 140), 2000) << "the glyphs and the backdrop stay white on top";
}

// The atlas texture starts small and grows as pictures reach further: what was drawn before the growth
// (a picture, text) draws to the same pixels after it, and a picture placed after it shows too.
TEST_F(Renderer, AtlasGrowthKeepsEarlierPicturesAndTextExactlyWhereTheyWere) {
    AddImage("Quadrants", 0, 0, 100, 100);
    AddLabel("Ag");
    const Pixels before = Shoot();
    Gl::TextureAtlas& atlas = renderer->Images().Atlas();
    const int width = atlas.TextureWidth(0), height = atlas.TextureHeight(0);
    ASSERT_LT(height, Gl::TextureAtlas::PageSize) << "the first page starts smaller than its full size";

    // A picture big enough to need the rest of the first page.
    const int side = 1400;
    std::vector<unsigned char> magenta(static_cast<size_t>(side) * side * 4, 255);
    for (size_t i = 1; i < magenta.size(); i += 4) magenta[i] = 0;
    std::optional<Gl::AtlasRegion> big = atlas.Add(magenta.data(), side, side);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->page, 0) << "it grew the page rather than opening another";

    const Pixels after = Shoot(); // the frame uploads the picture
    EXPECT_GT(atlas.TextureHeight(0), height);
    EXPECT_GE(atlas.TextureWidth(0), width);
    EXPECT_TRUE(before.rgba == after.rgba) << "the picture and the label draw exactly as before";
    UI::Image* frame = AddImage("Frame", 120, 0, 80, 80);
    frame->type = UI::ImageType::Sliced;
    const Pixels third = Shoot();
    EXPECT_TRUE(third.Near(122, 2, kRed) && third.Near(160, 40, kWhite)) << "a picture placed after the growth";
}

// The game bakes the body font on a thread while its window opens: the glyphs, their places in the atlas
// and so every text pixel are those of a font baked in Initialise.
TEST_F(Renderer, ABodyFontBakedOnAThreadDrawsTextExactlyAsOneBakedInInitialise) {
    AddLabel("Ag,.Wy");
    const Pixels baked = Shoot();
    window->SetRenderer(nullptr);
    renderer.reset(); // before the next one starts: it lets go of the text measurer
    renderer = std::make_unique<Gl::GlRenderer>();
    renderer->Images().SetContentDirectory(Content());
    renderer->BeginLoading();
    std::string error;
    ASSERT_TRUE(renderer->Initialise(error)) << error;
    window->SetRenderer(renderer.get());
    const Pixels early = Shoot();
    EXPECT_GT(early.Count(kWhite, 10, 60, 190, 140), 200) << "the label is drawn";
    EXPECT_TRUE(baked.rgba == early.rgba) << "the text draws exactly as before";
}

// The game opens its window while its runtime is made on another thread: a window without a runtime says
// so when asked to run a frame, and once given one it tells it the screen's size and runs.
TEST(WindowBeforeItsRuntime, RunsOnceGivenOneAndTellsItTheScreensSize) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlBackend window(WindowOptions{.width = 160, .height = 240, .vsync = false});
    if (!window.Open()) GTEST_SKIP() << "no off-screen OpenGL: " << window.Error();
    EXPECT_THROW(window.Step(), MissingReferenceError);
    Runtime runtime(RuntimeOptions{.contentDir = VENNOR_TEST_DATA_DIR "/render-sdl", .inMemoryStorage = true, .randomSeed = 1});
    window.UseRuntime(runtime);
    EXPECT_EQ(UI::Screen::Width(), 160);
    EXPECT_EQ(UI::Screen::Height(), 240);
    EXPECT_TRUE(window.Step());
    EXPECT_EQ(runtime.FrameCount(), 1u);
}

// A label's font file that is missing, truncated or outside the content folder logs one error naming it,
// and the label is still drawn, in the body font.
TEST_F(Renderer, BrokenFontFilesAreReportedOnceAndTheBodyFontStandsIn) {
    struct Case {
        std::string file, reason;
    };
    for (const Case& c : {Case{"fonts/none.ttf", "does not exist"}, Case{"fonts/truncated.ttf", "truncated"},
                          Case{"../render-sdl/fonts/truncated.ttf", "stay inside"}}) {
        LogCapture log;
        UI::Text* label = AddLabel("WWW");
        GameObject* go = &label->GetGameObject();
        label->font = c.file;
        Pixels p = Shoot();
        Shoot();
        int errors = 0;
        for (const std::string& line : log.Texts(LogSeverity::Error))
            if (line.find(c.file) != std::string::npos) {
                ++errors;
                EXPECT_NE(line.find(c.reason), std::string::npos) << line;
            }
        EXPECT_EQ(errors, 1) << "one error naming " << c.file;
        EXPECT_GT(p.Count(kWhite, 10, 60, 190, 140), 300) << c.file << ": the label is drawn";
        Destroy(go);
    }
}

// A sprite whose file is missing, undecodable or outside the content folder logs one error naming the file
// and draws its flat colour, frame after frame.
TEST_F(Renderer, BrokenImageFilesAreReportedOnceAndDrawFlat) {
    struct Case {
        std::string sprite, file, reason;
    };
    for (const Case& c : {Case{"Broken", "images/broken.png", "not a readable image"},
                          Case{"Missing", "images/none.png", "does not exist in the content folder"},
                          Case{"Outside", "../render-sdl/images/quadrants.png", "files stay inside the content folder"}}) {
        LogCapture log;
        UI::Image* image = AddImage(c.sprite, 50, 50, 100, 100, kGreen);
        Pixels p = Shoot();
        Shoot();
        int errors = 0;
        for (const std::string& line : log.Texts(LogSeverity::Error))
            if (line.find(c.file) != std::string::npos) {
                ++errors;
                EXPECT_NE(line.find(c.reason), std::string::npos) << line;
            }
        EXPECT_EQ(errors, 1) << c.sprite << ": one error naming " << c.file;
        EXPECT_GT(p.Count(kGreen, 50, 50, 150, 150), 9500) << c.sprite << ": the flat colour";
        Destroy(&image->GetGameObject());
    }
}

// The shipped Circle sprite that scene transitions scale: half-way grown, it is a round disc in the middle
// of the screen (a square would cover the corners of its box).
class ShippedContent : public Renderer {
protected:
    fs::path Content() const override { return VENNOR_DEFAULT_CONTENT_DIR; }
};

TEST_F(ShippedContent, TheTransitionCircleIsARoundDisc) {
    UI::Image* circle = AddImage("Circle", 80, 80, 40, 40, kWhite);
    auto& rect = *circle->GetGameObject().GetRectTransform();
    rect.pivot = {0.5f, 0.5f};
    rect.SetAnchoredPosition({100, 100});
    rect.SetLocalScale(Vector3(4.0f)); // a 160-pixel disc
    Pixels p = Shoot();
    double covered = p.Count(kWhite, 0, 0, kSize, kSize);
    EXPECT_NEAR(covered / (3.14159 * 80 * 80), 1.0, 0.03) << "the disc's area";
    EXPECT_TRUE(p.Near(100, 100, kWhite));
    for (auto [x, y] : {std::pair{30, 30}, {170, 30}, {30, 170}, {170, 170}})
        EXPECT_FALSE(p.Near(x, y, kWhite)) << "the box's corner " << x << "," << y;
    for (auto [x, y] : {std::pair{22, 100}, {178, 100}, {100, 22}, {100, 178}})
        EXPECT_TRUE(p.Near(x, y, kWhite)) << "the rim " << x << "," << y;
}

// The interface art is drawn as shapes, not boxes: every icon leaves its square's corners empty and fills
// its middle, and a sliced button keeps round corners at any size with its darker lip along the bottom.
TEST_F(ShippedContent, IconsAndButtonsAreShapesNotSquares) {
    const Pixels sky = Shoot(); // the empty frame: whatever differs from it was drawn
    auto drawn = [&](const Pixels& p, int x, int y) {
        const unsigned char *a = p.At(x, y), *b = sky.At(x, y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
    };
    for (const char* icon : {"UiPause", "UiGear", "UiCoin", "UiDiamond", "UiStarFilled", "UiStarEmpty", "UiLock",
                             "UiHeart", "UiShield", "UiChip", "UiSignal"}) {
        UI::Image* image = AddImage(icon, 40, 40, 120, 120, kWhite);
        Pixels p = Shoot();
        int lit = 0;
        for (int y = 40; y < 160; y += 4)
            for (int x = 40; x < 160; x += 4)
                lit += drawn(p, x, y) ? 1 : 0;
        EXPECT_GT(lit, 200) << icon << " is drawn";
        EXPECT_LT(lit, 850) << icon << " is not a filled square";
        EXPECT_FALSE(drawn(p, 41, 41) && drawn(p, 158, 41)) << icon << ": a bottom corner is empty";
        Destroy(&image->GetGameObject());
    }
    UI::Image* button = AddImage("UiButton", 10, 60, 180, 80, kGreen);
    button->type = UI::ImageType::Sliced;
    Pixels p = Shoot();
    EXPECT_FALSE(drawn(p, 11, 139)) << "the top-left corner is round";
    EXPECT_TRUE(p.Near(100, 110, kGreen, 40)) << "the face is the button's colour";
    EXPECT_TRUE(drawn(p, 100, 62)) << "the bottom lip is drawn";
    EXPECT_LT(p.At(100, 62)[1], 170) << "the bottom lip is darker than the face";
}


// The shipped police model drawn part by part, tinted as the level tints it: the car is shaded and
// many-coloured (blue panels, a white shell, dark glass and tyres), not one flat block.
TEST_F(ShippedContent, ThePoliceModelDrawsShadedInItsColours) {
    const Pixels sky = Shoot(); // what differs from the empty frame is the car
    auto* car = GameObject::Create("Police");
    car->GetTransform().SetPosition({0, -0.8f, 4.2f});
    car->GetTransform().SetRotation(EulerToQuaternion({0, 145, 0}));
    struct Part {
        const char* node;
        Color tint;
    };
    for (const Part& part : {Part{"Body", Color(0.118f, 0.302f, 0.847f, 1)}, Part{"Cabin", kWhite}, Part{"Trim", kWhite},
                             Part{"Siren", kWhite}, Part{"Wheel0", kWhite}, Part{"Wheel1", kWhite},
                             Part{"Wheel2", kWhite}, Part{"Wheel3", kWhite}}) {
        auto* go = GameObject::Create(part.node, *car);
        auto* filter = go->AddComponent<Render::MeshFilter>();
        filter->kind = Render::MeshKind::Model;
        filter->model = "models/Police.glb";
        filter->node = part.node;
        filter->Rebuild();
        ASSERT_FALSE(filter->UsesFallback()) << part.node;
        go->AddComponent<Render::MeshRenderer>()->Material()->SetColor(part.tint);
    }
    Pixels p = Shoot();
    int blue = 0, light = 0, dark = 0, lightLo = 255, lightHi = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const unsigned char *c = p.At(x, y), *b = sky.At(x, y);
            if (std::abs(c[0] - b[0]) + std::abs(c[1] - b[1]) + std::abs(c[2] - b[2]) < 30) continue;
            int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
            if (c[2] > c[0] + 70 && c[2] > c[1] + 40) ++blue;
            if (lo > 150) {
                ++light;
                lightLo = std::min(lightLo, lo);
                lightHi = std::max(lightHi, lo);
            }
            if (hi < 60) ++dark;
        }
    EXPECT_GT(blue, 300) << "the blue doors and bonnet";
    EXPECT_GT(light, 300) << "the white shell";
    EXPECT_GT(dark, 150) << "the windows and tyres";
    EXPECT_GT(lightHi - lightLo, 30) << "the white shell is shaded by the sun, not flat";
}

} // namespace

namespace {
// A picture prepared off the GL thread (a font's glyphs) is placed only when its pixels are exactly the
// padded size its width and height say; anything else is refused rather than read past its end.
TEST_F(Renderer, PreparedPicturesArePlacedOnlyWhenTheirPixelsMatchTheirSize) {
    struct Case {
        int width, height;
        size_t bytes;
        bool placed;
    };
    constexpr int g = Gl::TextureAtlas::Gutter;
    const size_t padded = static_cast<size_t>(3 + 2 * g) * (2 + 2 * g) * 4;
    for (const Case& c : {Case{3, 2, padded, true}, Case{3, 2, padded - 4, false},
                          Case{3, 2, 3 * 2 * 4, false}, Case{0, 2, 0, false}}) {
        Gl::TextureAtlas atlas;
        auto region =
            atlas.Add(Gl::PreparedPicture{c.width, c.height, std::vector<unsigned char>(c.bytes, 255)});
        EXPECT_EQ(region.has_value(), c.placed)
            << c.width << "x" << c.height << " with " << c.bytes << " bytes";
        if (region) {
            EXPECT_EQ(region->width, 3);
        }
    }
    const unsigned char red[4] = {255, 0, 0, 128};
    const Gl::PreparedPicture one = Gl::TextureAtlas::Prepare(red, 1, 1);
    ASSERT_EQ(one.rgba.size(), static_cast<size_t>(1 + 2 * g) * (1 + 2 * g) * 4);
    EXPECT_EQ(one.rgba[0], 128) << "premultiplied";
    EXPECT_EQ(one.rgba[3], 128);
}
} // namespace
