#include "Engine/Render/CameraFade.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Engine;
using namespace Engine::Render;

// Hidden at or within the first depth, whole at or beyond the second, in proportion between; (0, 0) and a
// range of one depth (a cut) never divide by nothing.
TEST(CameraFade, ShowsInProportionBetweenItsTwoDepths) {
    struct Case {
        CameraFadeRange range;
        float depth, shown;
    };
    const Case cases[] = {
        {{4, 7}, 20, 1},    {{4, 7}, 7, 1},  {{4, 7}, 5.5f, 0.5f},   {{4, 7}, 4, 0},
        {{4, 7}, 1, 0},     {{4, 7}, -3, 0}, {{0, 0}, 0.1f, 1},      {{0, 0}, -5, 1},
        {{6, 6}, 6.01f, 1}, {{6, 6}, 6, 0},  {{0, 10}, 2.5f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraFadeShown(c.range, c.depth), c.shown)
            << "range (" << c.range.x << ", " << c.range.y << ") at depth " << c.depth;
}

TEST(CameraFade, RefusesNegativeBackwardsOrEndlessRanges) {
    for (CameraFadeRange bad : {CameraFadeRange{-1, 3}, CameraFadeRange{7, 4},
                                CameraFadeRange{2, std::numeric_limits<float>::infinity()},
                                CameraFadeRange{std::numeric_limits<float>::quiet_NaN(), 3}})
        EXPECT_TRUE(CameraFadeIssue(bad).has_value()) << bad.x << ", " << bad.y;
    for (CameraFadeRange good : {CameraFadeRange{0, 0}, CameraFadeRange{4, 7}, CameraFadeRange{6, 6}})
        EXPECT_FALSE(CameraFadeIssue(good).has_value()) << good.x << ", " << good.y;
}
