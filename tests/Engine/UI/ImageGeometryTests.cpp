// The triangles an image draws, without a graphics context: what each image type covers of its rectangle
// and which part of its picture each corner samples.
#include "Engine/UI/ImageGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace Engine::UI;

namespace {

struct Cover {
    float area = 0, minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

Cover Measure(const std::vector<ImageVertex>& v) {
    Cover c;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        c.area += std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                           (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) * 0.5f;
    for (const ImageVertex& p : v) {
        c.minX = std::min(c.minX, p.x), c.maxX = std::max(c.maxX, p.x);
        c.minY = std::min(c.minY, p.y), c.maxY = std::max(c.maxY, p.y);
    }
    return c;
}

ImageLook Filled(FillMethod method, float amount, int origin = 0) {
    ImageLook look;
    look.type = ImageType::Filled;
    look.fillMethod = method;
    look.fillAmount = amount;
    look.fillOrigin = origin;
    return look;
}

} // namespace

TEST(ImageGeometry, EachTypeCoversItsShareOfTheRectangle) {
    const Rect box{10, 20, 100, 60};
    const ImagePicture none{}, wide{{200, 100}, {0, 0, 0, 0}, {0, 0}};
    ImageLook simple, fitted, sliced, tiled;
    fitted.preserveAspect = true;
    sliced.type = ImageType::Sliced;
    tiled.type = ImageType::Tiled;
    struct Case {
        const char* name;
        ImageLook look;
        ImagePicture picture;
        float area, minX, minY, maxX, maxY;
    } cases[] = {
        {"simple", simple, none, 6000, 10, 20, 110, 80},
        {"fitted to a 2:1 picture, centred", fitted, wide, 100 * 50, 10, 25, 110, 75},
        {"fitted without a picture stays whole", fitted, none, 6000, 10, 20, 110, 80},
        {"sliced without borders is simple", sliced, wide, 6000, 10, 20, 110, 80},
        {"sliced without a picture is simple", sliced, {{0, 0}, {8, 8, 8, 8}, {0, 0}}, 6000, 10, 20, 110, 80},
        {"tiled", tiled, {{32, 32}, {0, 0, 0, 0}, {0, 0}}, 6000, 10, 20, 110, 80},
        {"horizontal from the left", Filled(FillMethod::Horizontal, 0.3f), none, 1800, 10, 20, 40, 80},
        {"horizontal from the right", Filled(FillMethod::Horizontal, 0.3f, 1), none, 1800, 80, 20, 110, 80},
        {"vertical from the top", Filled(FillMethod::Vertical, 0.5f, 1), none, 3000, 10, 50, 110, 80},
        {"radial 360 from the bottom, a quarter: bottom-left", Filled(FillMethod::Radial360, 0.25f), none, 1500, 10, 20, 60, 50},
        {"radial 180 about the bottom, half: the left", Filled(FillMethod::Radial180, 0.5f), none, 3000, 10, 20, 60, 80},
        {"radial 90, all", Filled(FillMethod::Radial90, 1.0f), none, 6000, 10, 20, 110, 80},
        {"fill over one is clamped", Filled(FillMethod::Horizontal, 3.0f), none, 6000, 10, 20, 110, 80},
    };
    for (const Case& c : cases) {
        Cover got = Measure(ImageGeometry(c.look, box, 1.0f, c.picture));
        EXPECT_NEAR(got.area, c.area, 1.0f) << c.name;
        EXPECT_NEAR(got.minX, c.minX, 0.01f) << c.name;
        EXPECT_NEAR(got.minY, c.minY, 0.01f) << c.name;
        EXPECT_NEAR(got.maxX, c.maxX, 0.01f) << c.name;
        EXPECT_NEAR(got.maxY, c.maxY, 0.01f) << c.name;
    }
    for (float empty : {0.0f, -1.0f})
        EXPECT_TRUE(ImageGeometry(Filled(FillMethod::Radial360, empty), box, 1, none).empty()) << empty;
}

// Nine parts: the corners keep their border times the canvas scale and sample only the border's texels;
// a rectangle narrower than its borders shrinks them alike.
TEST(ImageGeometry, SlicedCornersKeepTheirSizeAndTexels) {
    ImageLook look;
    look.type = ImageType::Sliced;
    const ImagePicture picture{{40, 40}, {10, 10, 10, 10}, {0, 0}};
    std::vector<ImageVertex> v = ImageGeometry(look, {0, 0, 100, 60}, 2.0f, picture);
    ASSERT_EQ(v.size(), 9u * 6u);
    // The first part is the bottom-left corner: 20 px on screen, a quarter of the picture.
    Cover corner = Measure({v.begin(), v.begin() + 6});
    EXPECT_NEAR(corner.maxX, 20, 0.01f);
    EXPECT_NEAR(corner.maxY, 20, 0.01f);
    float maxS = 0;
    for (int i = 0; i < 6; ++i)
        maxS = std::max(maxS, v[static_cast<size_t>(i)].s);
    EXPECT_NEAR(maxS, 0.25f, 1e-5f);
    EXPECT_NEAR(Measure(v).area, 6000, 1.0f);

    std::vector<ImageVertex> narrow = ImageGeometry(look, {0, 0, 30, 60}, 2.0f, picture);
    ASSERT_EQ(narrow.size(), 6u * 6u) << "the middle column has no width left";
    EXPECT_NEAR(Measure({narrow.begin(), narrow.begin() + 6}).maxX, 15, 0.01f);
    EXPECT_NEAR(Measure(narrow).area, 1800, 1.0f);
}

// Tiles repeat at the native size from the bottom-left and the last ones sample only the part they show.
TEST(ImageGeometry, TilesRepeatAtNativeSizeAndCutTheLastRowAndColumn) {
    ImageLook look;
    look.type = ImageType::Tiled;
    std::vector<ImageVertex> v = ImageGeometry(look, {0, 0, 80, 40}, 1.0f, {{64, 64}, {0, 0, 0, 0}, {32, 32}});
    ASSERT_EQ(v.size(), 6u * 6u); // 3 columns x 2 rows
    float maxS = 0, maxT = 0;
    for (size_t i = 5 * 6; i < v.size(); ++i) // the top-right tile
        maxS = std::max(maxS, v[i].s), maxT = std::max(maxT, v[i].t);
    EXPECT_NEAR(maxS, 0.5f, 1e-5f);
    EXPECT_NEAR(maxT, 0.25f, 1e-5f);
    // Tiles too small to see are not drawn one by one.
    EXPECT_EQ(ImageGeometry(look, {0, 0, 800, 800}, 0.05f, {{64, 64}, {0, 0, 0, 0}, {1, 1}}).size(), 6u);
}

// Simple and filled images sample the picture where they stand in the rectangle, so a fill reveals the
// picture rather than squeezing it.
TEST(ImageGeometry, FillsSampleThePictureWhereTheyStand) {
    const Rect box{10, 20, 100, 60};
    for (const ImageLook& look : {ImageLook{}, Filled(FillMethod::Horizontal, 0.4f, 1), Filled(FillMethod::Radial90, 0.3f, 2)})
        for (const ImageVertex& p : ImageGeometry(look, box, 1.0f, {})) {
            EXPECT_NEAR(p.s, (p.x - box.x) / box.width, 1e-5f);
            EXPECT_NEAR(p.t, (p.y - box.y) / box.height, 1e-5f);
        }
}
