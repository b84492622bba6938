/*
 * Tests for the colour helpers: RGB to HSL and back, alpha interpolation, the colour-only and
 * brightness-only blends, and the ramp bitmap that pen ink is looked up in. They also check that
 * the whole-image blends agree pixel for pixel with the single-pixel functions. hslColour packs
 * only the 24 RGB bits. rampEntry reads the ramp image's diagonal, where pixel (x, row r) holds
 * line entry (r + x) / 2.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "image/ColorUtils.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;

namespace {

uint32_t hslColour(float h, float s, float l) {
    unsigned char r, g, b;
    osk::hslToRgb(h, s, l, r, g, b);
    // Alpha is left out, so expected values here are plain 0xRRGGBB.
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// The ramp's colour line: pixel (j, row j) is line[(j + j) / 2] = line[j].
uint32_t rampEntry(const osk::RampBitmap& ramp, int j) { return ramp.image.at(j, j); }

}  // namespace

TEST(ColorUtils, RgbToHslReadsChannelsByBitPosition) {
    struct Case {
        uint32_t colour;
        float h, s, l;
    };
    // R is bits 16-23, G bits 8-15, B bits 0-7; alpha plays no part.
    const Case cases[] = {
        {0xFF808080u, 0.0f, 0.0f, 128.0f / 255.0f},
        {0x00FF0000u, 0.0f, 1.0f, 0.5f},
        {0x0000FF00u, 1.0f / 3.0f, 1.0f, 0.5f},
        {0x000000FFu, 2.0f / 3.0f, 1.0f, 0.5f},
        {0xFFFF0080u, 0.91633987f, 1.0f, 0.5f},    // max = R with B > G: negative hue wraps
        {0x00FFFF80u, 1.0f / 6.0f, 1.0f, 0.75098038f},  // L above one half
        {0x00336699u, 0.58333331f, 0.5f, 0.4f},
    };
    for (const Case& c : cases) {
        float h, s, l;
        osk::rgbToHsl(c.colour, h, s, l);
        EXPECT_NEAR(h, c.h, 1e-6) << std::hex << c.colour;
        EXPECT_NEAR(s, c.s, 1e-6) << std::hex << c.colour;
        EXPECT_NEAR(l, c.l, 1e-6) << std::hex << c.colour;
    }
}

TEST(ColorUtils, HslToRgbFollowsTheSinglePrecisionArithmetic) {
    struct Case {
        float h, s, l;
        uint32_t rgb;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.5f, 0xFF0000u},
        {1.0f / 3.0f, 1.0f, 0.5f, 0x00FF00u},
        {0.5f, 1.0f, 0.25f, 0x00807Fu},  // the 0.33333334 offsets make G and B differ by one
        {0.9f, 0.3f, 0.7f, 0xC99CB7u},
        {1.25f, 1.0f, 0.5f, 0x7FFF00u},   // hue wraps into [0, 1)
        {-0.25f, 1.0f, 0.5f, 0x8000FFu},
        {0.3f, 0.0f, 0.5f, 0x808080u},    // no saturation: round(l * 255) everywhere
        {0.1f, 0.5f, 1.0f, 0xFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hslColour(c.h, c.s, c.l), c.rgb) << c.h << " " << c.s << " " << c.l;
}

TEST(ColorUtils, HslRoundTripKeepsEveryColour) {
    // Steps of 15 reach 0 through 255 on each channel, 18 values each and 5832 colours in all.
    // ASSERT stops at the first one that fails.
    for (uint32_t r = 0; r < 256; r += 15)
        for (uint32_t g = 0; g < 256; g += 15)
            for (uint32_t b = 0; b < 256; b += 15) {
                const uint32_t c = (r << 16) | (g << 8) | b;
                float h, s, l;
                osk::rgbToHsl(c, h, s, l);
                ASSERT_EQ(hslColour(h, s, l), c) << std::hex << c;
            }
}

TEST(ColorUtils, HslArgumentsOutOfRangeGiveBytesNotGarbage) {
    // With no saturation a lightness of 2 would be 510, and the result still comes out as the byte
    // 255.
    EXPECT_EQ(hslColour(0.0f, 0.0f, 2.0f), 0xFFFFFFu);
    EXPECT_EQ(hslColour(0.0f, 0.0f, -1.0f), 0x000000u);
    EXPECT_EQ(osk::hue_to_color(0.5f, 0.0f, 3.0f), 255);
}

TEST(ColorUtils, InterpColorMixesEveryChannelIncludingAlpha) {
    struct Case {
        uint32_t a, b;
        double t;
        uint32_t expected;
    };
    const Case cases[] = {
        {0xFFFF0000u, 0xFF0000FFu, 0.5, 0xFF800080u},
        {0x12345678u, 0x9ABCDEF0u, 1.0, 0x12345678u},
        {0x12345678u, 0x9ABCDEF0u, 0.0, 0x9ABCDEF0u},
        {0x00000000u, 0xFF000000u, 0.5, 0x80000000u},  // 127.5 rounds up
        {0xFF0000FFu, 0xFF000000u, 0.25, 0xFF000040u},  // 63.75 -> 64
        {0xFF0000FFu, 0xFF000000u, 2.0, 0xFF0000FFu},   // out of range t stays within a byte
    };
    for (const Case& c : cases) EXPECT_EQ(osk::interpColor(c.a, c.b, c.t), c.expected) << c.t;
}

TEST(ColorUtils, HslBlendModes) {
    struct Case {
        uint32_t dst, src, colorOnly, brightnessOnly;
    };
    const Case cases[] = {
        {0x10204080u, 0x00FFFFFFu, 0xFF204080u, 0xFF204080u},  // transparent layer: unchanged, opaque
        {0xFF808080u, 0xFFFF0000u, 0xFFFF0101u, 0xFF808080u},  // grey takes the red hue / keeps no hue
        {0xFFFF0000u, 0xFF404040u, 0xFF808080u, 0xFF800000u},
        {0xFF336699u, 0xFFC08040u, 0xFF996633u, 0xFF4180C0u},
        {0xFF336699u, 0x80C08040u, 0xFF666665u, 0xFF3A73ACu},  // half alpha, integer division
    };
    for (const Case& c : cases) {
        EXPECT_EQ(osk::blendColor(c.dst, c.src), c.colorOnly) << std::hex << c.dst << " " << c.src;
        EXPECT_EQ(osk::blendBrightness(c.dst, c.src), c.brightnessOnly) << std::hex << c.dst << " " << c.src;
    }
}

TEST(ColorUtils, RampLineLayout) {
    const uint32_t a = 0xFF000000u, b = 0xFFFFFFFFu;
    {
        // For thresholds of 128 and up the ramp spans entries [255 - threshold, threshold - 1],
        // here [0, 254]. Entries before it are colorA and entries after it are colorB.
        const osk::RampBitmap ramp(255, a, b);  // a 255-entry ramp, then colorB
        EXPECT_EQ(rampEntry(ramp, 0), a);
        EXPECT_EQ(rampEntry(ramp, 127), 0xFF808080u);  // c = 1 - 127/254 = 0.5
        EXPECT_EQ(rampEntry(ramp, 254), b);
        EXPECT_EQ(rampEntry(ramp, 255), b);
        // Only the blue byte is checked to rise, entry by entry, from black to white.
        for (int j = 1; j < 256; ++j) EXPECT_GE(rampEntry(ramp, j) & 0xFF, rampEntry(ramp, j - 1) & 0xFF);
    }
    {
        // At this threshold entries 0 to 99 are colorA and 100 onward are colorB, with nothing
        // mixed between.
        const osk::RampBitmap ramp(100, a, b);  // no ramp below 128: a hard step
        for (int j = 0; j < 100; ++j) ASSERT_EQ(rampEntry(ramp, j), a) << j;
        for (int j = 100; j < 256; ++j) ASSERT_EQ(rampEntry(ramp, j), b) << j;
    }
    {
        // 255 - 192 = 63 and 192 - 1 = 191. Entry 127 sits halfway through, so the red and blue
        // bytes are both 0x80.
        const osk::RampBitmap ramp(192, 0xFF0000FFu, 0xFFFF0000u);  // ramp over [63, 191]
        EXPECT_EQ(rampEntry(ramp, 62), 0xFF0000FFu);
        EXPECT_EQ(rampEntry(ramp, 63), 0xFF0000FFu);
        EXPECT_EQ(rampEntry(ramp, 127), 0xFF800080u);
        EXPECT_EQ(rampEntry(ramp, 191), 0xFFFF0000u);
    }
    {
        // The span is [127, 127]. That single entry is colorA with alpha forced to 0xFF, while
        // entry 126 keeps colorA's zero alpha.
        const osk::RampBitmap ramp(128, 0x00112233u, b);  // zero-width divisor: one opaque entry of colorA
        EXPECT_EQ(rampEntry(ramp, 126), 0x00112233u);
        EXPECT_EQ(rampEntry(ramp, 127), 0xFF112233u);
        EXPECT_EQ(rampEntry(ramp, 128), b);
    }
}

TEST(ColorUtils, RampImageSpreadsTheLineDiagonallyAndClampsThreshold) {
    const osk::RampBitmap ramp(255, 0xFF000000u, 0xFFFFFFFFu);
    ASSERT_EQ(ramp.image.width, 256u);
    ASSERT_EQ(ramp.image.height, 256u);
    for (int r = 0; r < 256; r += 17)
        for (int x = 0; x < 256; x += 13) ASSERT_EQ(ramp.image.at(x, r), rampEntry(ramp, (r + x) / 2));

    // Thresholds below 0 or above 255 are clamped into that range when the ramp is built.
    for (const int bad : {-40, 256, 100000}) {
        const osk::RampBitmap clamped(bad, 0xFF000000u, 0xFFFFFFFFu);
        EXPECT_GE(clamped.threshold, 0);
        EXPECT_LE(clamped.threshold, 255);
    }
}

TEST(ColorUtils, PenInkLooksUpPhotoGreyAndLayerByte) {
    const osk::RampBitmap ramp(255, 0xFF000000u, 0xFFFFFFFFu);
    // The grey picks the ramp column and the layer's low byte picks the row.
    const uint32_t photo = 0xFF3060C0u;  // grey (0x30 + 0x60 + 0xC0) / 3 = 0x70
    const uint32_t src = 0xFF0000A0u;    // bits 0-7 pick the row
    const uint32_t ink = ramp.image.at(0x70, 0xA0);
    EXPECT_EQ(osk::blendPenInk(ramp, 0xFF123456u, src, photo), ink);
    // With zero layer alpha the colour bytes of dst are kept and its alpha is set to 0xFF.
    EXPECT_EQ(osk::blendPenInk(ramp, 0x00123456u, 0x000000A0u, photo), 0xFF123456u);  // alpha 0 keeps dst
}

TEST(ColorUtils, ImageBlendsPaintOnlyWhereTheLayerLands) {
    const ImageRGBA layer = osk_test::makeNoiseImage(6, 5, 7);
    const ImageRGBA photo = osk_test::makeNoiseImage(10, 8, 8);
    const osk::RampBitmap ramp(200, 0xFF102030u, 0xFFF0E0D0u);
    struct Offset {
        int x, y;
    };
    // inside, hanging over the first row/column, over the last row/column, fully outside
    for (const Offset o : {Offset{2, 1}, Offset{-2, -3}, Offset{6, 5}, Offset{4, 3}, Offset{10, 0}, Offset{0, -5}}) {
        const ImageRGBA base = osk_test::makeNoiseImage(10, 8, 9);
        ImageRGBA colour(base), bright(base), ink(base);
        colour.blendColor(o.x, o.y, layer);
        bright.blendBrightness(o.x, o.y, layer);
        ink.blendPenInk(ramp, o.x, o.y, layer, photo);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const int lx = x - o.x, ly = y - o.y;
                const bool covered = lx >= 0 && ly >= 0 && lx < 6 && ly < 5;
                // Uncovered pixels must equal the base exactly; covered ones must equal the
                // single-pixel blend with the layer pixel that lands on them.
                const uint32_t d = base.at(x, y);
                const uint32_t s = covered ? layer.at(lx, ly) : 0;
                SCOPED_TRACE(testing::Message() << "offset " << o.x << "," << o.y << " pixel " << x << "," << y);
                ASSERT_EQ(colour.at(x, y), covered ? osk::blendColor(d, s) : d);
                ASSERT_EQ(bright.at(x, y), covered ? osk::blendBrightness(d, s) : d);
                ASSERT_EQ(ink.at(x, y), covered ? osk::blendPenInk(ramp, d, s, photo.at(x, y)) : d);
            }
    }
}

TEST(ColorUtils, PenInkRejectsAPhotoOfAnotherSize) {
    ImageRGBA image(10, 8);
    const ImageRGBA before(image);
    const ImageRGBA layer(3, 3), photo(10, 7);
    const osk::RampBitmap ramp(255, 0xFF000000u, 0xFFFFFFFFu);
    // The photo has 7 rows against the image's 8, so the blend throws before changing any byte.
    EXPECT_THROW(image.blendPenInk(ramp, 0, 0, layer, photo), std::runtime_error);
    EXPECT_EQ(0, memcmp(image.pixels, before.pixels, image.byteSize));
}

TEST(ColorUtils, SwapColorsExchangesLowAndHighBytes) {
    std::vector<uint32_t> out = {1, 2, 3, 4};
    // Bytes 0 and 2 trade places while alpha and byte 1 stay put. The output is resized from four
    // entries to three.
    osk::swapColors({0x11223344u, 0xFF0000FFu, 0x80FF0000u}, out);
    EXPECT_EQ(out, (std::vector<uint32_t>{0x11443322u, 0xFFFF0000u, 0x800000FFu}));

    // Passing the same vector as input and output works, and a second swap restores the colours.
    osk::swapColors(out, out);  // in place: back to the start
    EXPECT_EQ(out, (std::vector<uint32_t>{0x11223344u, 0xFF0000FFu, 0x80FF0000u}));
}
