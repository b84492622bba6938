/*
 * Checks the small value helpers of stroke data: averaging the start and end colours into one
 * opaque packed word, packing a colour triplet, mapping curve types onto draw modes, and the
 * default apply settings. Each test compares freshly built values with fixed expectations.
 */
#include <gtest/gtest.h>

#include "rendering/StrokeData.h"

namespace {

// Sets only the two colours, so every other field keeps its default.
osk::StrokeData strokeWith(osk::StrokeColor start, osk::StrokeColor end) {
    osk::StrokeData data;
    data.startColor = start;
    data.endColor = end;
    return data;
}

TEST(StrokeData, AverageColourTruncatesEachByteAtItsOwnPosition) {
    struct Case {
        osk::StrokeColor start, end;
        uint32_t expected;
    };
    // First case, per byte: (200+100)/2 = 150 = 0x96, (100+51)/2 = 75.5 → 75 = 0x4B, (0+255)/2 =
    // 127.5 → 127 = 0x7F; the last case gives 0, 1 and 254 = 0xFE.
    const Case cases[] = {
        {{200, 100, 0}, {100, 51, 255}, 0xFF964B7Fu},
        {{255, 255, 255}, {255, 255, 255}, 0xFFFFFFFFu},  // no carry into the next byte
        {{0, 0, 0}, {0, 0, 0}, 0xFF000000u},
        {{1, 3, 255}, {0, 0, 254}, 0xFF0001FEu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strokeWith(c.start, c.end).avgColor(), c.expected);
    }
}

TEST(StrokeData, ColourTripletGoesBackToItsBitPositions) {
    EXPECT_EQ((osk::StrokeColor{0x12, 0x34, 0x56}.opaqueWord()), 0xFF123456u);
}

TEST(StrokeData, CurveTypeMapsOntoTheSameDrawMode) {
    EXPECT_EQ(osk::toDrawMode(osk::CurveType::Bezier), osk::DrawMode::Bezier);
    EXPECT_EQ(osk::toDrawMode(osk::CurveType::Spline), osk::DrawMode::Spline);
    EXPECT_EQ(static_cast<int>(osk::CurveType::Spline), 1);
}

TEST(ApplySettings, DefaultsAreTheNormalPaintingSettings) {
    const osk::ApplySettings s;
    EXPECT_EQ(s.areaSize, 50);
    EXPECT_EQ(s.density, 50);
    EXPECT_EQ(s.scale, 1.0f);
    EXPECT_EQ(s.colorMix, 1.0);
    EXPECT_EQ(s.solidColor, 0xFF000000u);
    EXPECT_EQ(s.freehandRedux, 5.0);
    EXPECT_TRUE(s.freehandSmooth);
}

}  // namespace
