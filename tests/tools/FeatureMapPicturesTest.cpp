/*
 * Checks the feature-map helpers on hand-built pixel words: decodeFeature on each bit field, the
 * per-field pictures on single pixels, and directionGlyphPicture on uniform maps. featureWord
 * packs direction in bits 24-31 and inverted lightness in 16-23. It puts hue*8+saturation in 8-15,
 * an edge flag at bit 7 and half magnitude in bits 0-6.
 */
#include <gtest/gtest.h>

#include "FeatureMapPictures.h"

using corvina::decodeFeature;
using osk::ImageRGBA;

namespace {

uint32_t featureWord(int direction, int invertedLightness, int hue, int saturation, bool edge, int half) {
    // Hue fills the upper five bits of its byte and saturation the lower three, so hue runs 0-31
    // and saturation 0-7. half must stay below 128, or it spills into the edge bit.
    return uint32_t(direction) << 24 | uint32_t(invertedLightness) << 16 | uint32_t(hue * 8 + saturation) << 8 |
           (edge ? 0x80u : 0u) | uint32_t(half);
}

int red(uint32_t c) { return c & 0xff; }
int green(uint32_t c) { return (c >> 8) & 0xff; }
int blue(uint32_t c) { return (c >> 16) & 0xff; }

}  // namespace

TEST(FeatureMapPictures, DecodesEveryFieldOfThePixelWord) {
    struct Case {
        uint32_t word;
        int direction, invertedLightness, hue, saturation;
        bool edge;
        int half;
    };
    // First case: 0x5B = 91 = 11*8 + 3 gives hue 11 and saturation 3. Its low byte 0xFF splits
    // into the edge flag and half 0x7F.
    const Case cases[] = {
        {0xC1A35BFFu, 0xC1, 0xA3, 11, 3, true, 0x7F},
        {0x40FF0701u, 64, 255, 0, 7, false, 1},
        {0xFF00F880u, 255, 0, 31, 0, true, 0},
        {0x00000000u, 0, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        const corvina::FeatureSample s = decodeFeature(c.word);
        EXPECT_EQ(s.direction, c.direction) << std::hex << c.word;
        EXPECT_EQ(s.invertedLightness, c.invertedLightness) << std::hex << c.word;
        EXPECT_EQ(s.hue, c.hue) << std::hex << c.word;
        EXPECT_EQ(s.saturation, c.saturation) << std::hex << c.word;
        EXPECT_EQ(s.edge, c.edge) << std::hex << c.word;
        EXPECT_EQ(s.halfMagnitude, c.half) << std::hex << c.word;
    }
}

TEST(FeatureMapPictures, PixelPicturesShowOneFieldEach) {
    ImageRGBA map(4, 1);
    map.at(0, 0) = featureWord(0, 255, 0, 0, false, 0);    // black, no direction
    map.at(1, 0) = featureWord(0, 0, 0, 0, true, 100);     // white edge, horizontal, strongest
    map.at(2, 0) = featureWord(64, 155, 0, 0, false, 25);  // vertical, a quarter of the strength
    map.at(3, 0) = featureWord(192, 55, 21, 7, true, 50);  // also vertical (half a turn on)

    // Lightness is 255 minus the inverted value, in grey: 255 - 155 = 100 = 0x64 in each channel.
    const ImageRGBA lightness = corvina::lightnessPicture(map);
    EXPECT_EQ(lightness.at(0, 0), 0xFF000000u);
    EXPECT_EQ(lightness.at(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(lightness.at(2, 0), 0xFF646464u);

    // Only the edge flag shows here: white where it is set, black elsewhere, whatever the other
    // fields hold.
    const ImageRGBA edges = corvina::edgesPicture(map);
    EXPECT_EQ(edges.at(0, 0), 0xFF000000u);
    EXPECT_EQ(edges.at(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(edges.at(2, 0), 0xFF000000u);
    EXPECT_EQ(edges.at(3, 0), 0xFFFFFFFFu);

    // Half 50 against the strongest 100 gives about half of 255, expected as 0x80.
    const ImageRGBA magnitude = corvina::magnitudePicture(map);  // stretched to the strongest pixel
    EXPECT_EQ(magnitude.at(0, 0), 0xFF000000u);
    EXPECT_EQ(magnitude.at(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(magnitude.at(3, 0), 0xFF808080u);

    // Pixel 0 has code 0 but zero magnitude, which counts as no direction; pixel 1 has code 0 at
    // full strength and comes out pure red.
    const ImageRGBA orientation = corvina::orientationPicture(map);
    EXPECT_EQ(orientation.at(0, 0), 0xFF000000u);  // no direction
    EXPECT_EQ(orientation.at(1, 0), 0xFF0000FFu);  // horizontal: red
    EXPECT_GT(green(orientation.at(2, 0)), red(orientation.at(2, 0)));  // vertical: cyan
    EXPECT_NEAR(green(orientation.at(2, 0)), blue(orientation.at(2, 0)), 1);
    // Pixels 2 and 3 share an axis, so only their halves, 25 and 50, should change the brightness.
    EXPECT_GT(blue(orientation.at(3, 0)), blue(orientation.at(2, 0)));  // stronger is brighter

    // Hue 21/31 with full saturation is how a pure red photo pixel is stored.
    const uint32_t hs = corvina::hueSaturationPicture(map).at(3, 0);
    EXPECT_GT(red(hs), 200);
    EXPECT_LT(green(hs), 60);
    EXPECT_LT(blue(hs), 60);
}

TEST(FeatureMapPictures, GlyphsRunAlongTheDirectionCode) {
    // One glyph in the middle of a black 21 x 21 map; memory rows count upwards.
    const auto drawn = [](int direction) {
        ImageRGBA map(21, 21);
        map.clear(featureWord(direction, 255, 0, 0, false, 90));
        return corvina::directionGlyphPicture(map, 21);
    };
    // A pixel counts as lit when its red byte exceeds 64. The checks sit six cells from the centre
    // (10,10) along each axis.
    const auto lit = [](const ImageRGBA& p, int x, int y) { return red(p.at(x, y)) > 64; };

    const ImageRGBA horizontal = drawn(0);
    EXPECT_TRUE(lit(horizontal, 4, 10) && lit(horizontal, 16, 10));
    EXPECT_FALSE(lit(horizontal, 10, 4) || lit(horizontal, 10, 16));

    const ImageRGBA vertical = drawn(64);
    EXPECT_TRUE(lit(vertical, 10, 4) && lit(vertical, 10, 16));
    EXPECT_FALSE(lit(vertical, 4, 10) || lit(vertical, 16, 10));

    // Code 32 is half-way between +x and -y: right goes with lower row indices.
    const ImageRGBA diagonal = drawn(32);
    // (14,6) and (6,14) lie on the anti-diagonal through the centre, and the other diagonal must
    // stay unlit.
    EXPECT_TRUE(lit(diagonal, 14, 6) && lit(diagonal, 6, 14));
    EXPECT_FALSE(lit(diagonal, 14, 14) || lit(diagonal, 6, 6));

    ImageRGBA flat(21, 21);
    flat.clear(featureWord(0, 0, 0, 0, false, 0));  // no direction: only the dimmed background
    // With zero magnitude, every pixel must be the same dimmed grey, so no glyph is drawn.
    const ImageRGBA background = corvina::directionGlyphPicture(flat, 7);
    for (std::size_t i = 0; i < background.pixelCount(); ++i) ASSERT_EQ(background.pixels[i], 0xFF727272u);
}
