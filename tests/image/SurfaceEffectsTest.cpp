/*
 * Tests the alpha-channel effects in osk on small hand-built ImageRGBA layers: the split and
 * Gaussian alpha blurs, embossing from a height map's alpha, tiling a texture into alpha, linear
 * gradients, an angled sine fill and circle outlines. The helpers build layers whose alpha and
 * colour bits are fully known, so each expected pixel can be worked out by hand. Pixel words keep
 * alpha in the top byte and colour in the low 24 bits. The emboss cases use grey 100 height maps,
 * so an expected grey is 100 plus the shade minus 127.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "image/SurfaceEffects.h"

using osk::ImageRGBA;
using osk::Point;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Alpha is the top byte of a pixel word, so shifting right by 24 leaves it in the range 0..255.
uint32_t alphaAt(const ImageRGBA& image, int x, int y) { return image.at(x, y) >> 24; }

// A layer whose alpha rows (memory order) are given, colour bits all `colour`.
ImageRGBA alphaLayer(const std::vector<std::vector<int>>& alphas, uint32_t colour) {
    // Width comes from the first row, so at least one row is needed and every row must be as long
    // as the first.
    ImageRGBA image(static_cast<int>(alphas[0].size()), static_cast<int>(alphas.size()));
    for (size_t y = 0; y < alphas.size(); ++y)
        for (size_t x = 0; x < alphas[y].size(); ++x)
            image.at(int(x), int(y)) = (uint32_t(alphas[y][x]) << 24) | (colour & 0xFFFFFF);
    return image;
}

// Height map 10 x 7 of grey 100 whose alpha is 255 from column `from` on.
ImageRGBA columnStep(int from) {
    ImageRGBA image(10, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) image.at(x, y) = (x >= from ? 0xFF000000u : 0u) | 0x646464u;
    return image;
}

// Height map 10 x 8 of grey 100 whose alpha is 255 below row `below`.
ImageRGBA rowStep(int below) {
    ImageRGBA image(10, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) image.at(x, y) = (y < below ? 0xFF000000u : 0u) | 0x646464u;
    return image;
}

// Copies an 8-bit value into the three low bytes, so grey(100) is 0x646464.
uint32_t grey(uint32_t v) { return v | v << 8 | v << 16; }

}  // namespace

TEST(SurfaceEffectsTest, BlurTakesTheMeanOfDiagonalNeighboursInPlace) {
    // Colour bits 0x123456 are set on every pixel so the test can check that the blur writes alpha
    // only.
    ImageRGBA image = alphaLayer({{0, 40, 80, 120}, {160, 200, 240, 20}, {60, 100, 140, 180}}, 0x123456);
    // Radius 1 averages each alpha with its diagonal neighbours in place, so later pixels see
    // values that were already rewritten.
    osk::splitBlurAlpha(image, 1);
    // Rows already processed are read with their new values; at the far edges the
    // neighbour is (size - position).
    const std::vector<std::vector<uint32_t>> expected = {
        {100, 145, 121, 176}, {101, 105, 150, 126}, {103, 125, 115, 127}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(alphaAt(image, x, y), expected[y][x]) << x << "," << y;
            EXPECT_EQ(image.at(x, y) & 0xFFFFFF, 0x123456u);
        }
}

// Each layer has uniform alpha and is smaller than the radius 3 window, so any read outside the
// layer or any drift in the average would change a pixel.
TEST(SurfaceEffectsTest, BlurOnSinglePixelAndSingleRowLayersStaysInside) {
    for (auto size : {std::pair{1, 1}, std::pair{1, 5}, std::pair{6, 1}}) {
        ImageRGBA image(size.first, size.second);
        image.clear(0x80FFFFFF);
        osk::gaussianBlurAlpha(image, 3);
        for (size_t i = 0; i < image.pixelCount(); ++i) EXPECT_EQ(image.pixels[i], 0x80FFFFFFu);
    }
}

// Each case sets azimuth and elevation in radians. The expected greys are 100 plus the shade minus
// 127: a slope shade of 229 gives 202, a flat Lz of 256 gives 229, and a lit-slope shade of 114
// gives 87.
TEST(SurfaceEffectsTest, EmbossShadesSlopesAndFlatsByTheLight) {
    struct Case {
        const char* name;
        double azimuth, elevation;
        ImageRGBA heightMap;
        std::vector<uint32_t> expected;  // by column 2..7 on row 3 (memory order)
    };
    // Column step at 4: the window of column x spans columns x..x+2, so x = 2 and 3 see
    // the slope (Nx = -765), x = 4.. are flat.
    std::vector<Case> cases;
    // Slope: round(NzLz / sqrt(765^2 + 1530^2)) = 229; flat: Lz = 256.
    cases.push_back({"light from above", kPi / 2, kPi / 2, columnStep(4), {202, 202, 229, 229, 229, 229}});
    // Light along +x at the horizon: the slope faces away (shade 0), flat gets Lz = 0.
    cases.push_back({"grazing light", 0.0, 0.0, columnStep(4), {0, 0, 0, 0, 0, 0}});
    // Light along -x faces the slope: round(256 * 765 / sqrt(765^2 + 1530^2)) = 114.
    cases.push_back({"lit slope", kPi, 0.0, columnStep(4), {87, 87, 0, 0, 0, 0}});
    for (auto& c : cases) {
        ImageRGBA target(10, 7);
        target.clear(0x40AABBCC);
        // The arguments after the light are thickness 1 and softness 0. The target keeps its own
        // alpha (0x40) and takes a grey colour.
        osk::embossUsingAlpha(c.azimuth, c.elevation, 1, 0, c.heightMap, target);
        for (int x = 2; x <= 7; ++x)
            EXPECT_EQ(target.at(x, 3), 0x40000000u | grey(c.expected[x - 2])) << c.name << " x=" << x;
    }
}

// rowStep(3) makes rows 0..2 opaque. With light along +y at the horizon, flat row 2 gets shade 0,
// which clamps to black, while rows 3 and 4 see the slope and get 100 + 114 - 127 = 87.
TEST(SurfaceEffectsTest, EmbossWindowSitsOneRowBelowAndItsSlopeSignsMatchTheLight) {
    // Alpha 255 on rows 0..2: rows y-2 .. y of the window see the edge for y = 3 and 4.
    ImageRGBA heightMap = rowStep(3);
    ImageRGBA target(10, 8);
    target.clear(0xFF000000);
    osk::embossUsingAlpha(kPi / 2, 0.0, 1, 0, heightMap, target);  // light along +y
    for (int x = 2; x <= 7; ++x) {
        EXPECT_EQ(target.at(x, 2), 0xFF000000u) << "flat, Lz = 0";
        EXPECT_EQ(target.at(x, 3), 0xFF000000u | grey(100 + 114 - 127)) << "Ny = 765";
        EXPECT_EQ(target.at(x, 4), 0xFF000000u | grey(100 + 114 - 127));
    }
}

// With a uniform alpha of 0x80 every window is flat. On a 10 x 7 layer only columns 2..7 and rows
// 2..3 are written, so the outer band keeps 0x11223344.
TEST(SurfaceEffectsTest, EmbossTouchesOnlyTheInnerRangeOfTheLayer) {
    ImageRGBA heightMap(10, 7);
    heightMap.clear(0x80646464);
    ImageRGBA target(10, 7);
    target.clear(0x11223344);
    osk::embossUsingAlpha(0.3, kPi / 2, 1, 0, heightMap, target);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x <= 7 && y >= 2 && y <= 3;
            // Flat: brightened by 256 - 127 = 129 from the height map's colour, alpha kept.
            EXPECT_EQ(target.at(x, y), inside ? 0x11000000u | grey(229) : 0x11223344u) << x << "," << y;
        }
}

// A 5-pixel-wide layer has no inner range, so the target must come back unchanged.
TEST(SurfaceEffectsTest, EmbossLeavesSmallLayersAndOddThicknessesAlone) {
    ImageRGBA narrow(5, 10);
    narrow.clear(0x80646464);
    ImageRGBA target(5, 10);
    target.clear(0x11223344);
    osk::embossUsingAlpha(0.0, kPi / 2, 1, 0, narrow, target);
    for (size_t i = 0; i < target.pixelCount(); ++i) ASSERT_EQ(target.pixels[i], 0x11223344u);

    // A thickness of 0 or less is a thickness of 1, not a division by zero.
    ImageRGBA a = columnStep(4), b = columnStep(4);
    ImageRGBA ta(10, 7), tb(10, 7);
    osk::embossUsingAlpha(kPi / 2, kPi / 2, 0, 0, a, ta);
    osk::embossUsingAlpha(kPi / 2, kPi / 2, 1, 0, b, tb);
    // Thickness 0 must give byte-for-byte the same target as thickness 1.
    EXPECT_EQ(0, std::memcmp(ta.pixels, tb.pixels, ta.byteSize));

    ImageRGBA other(9, 7);
    // A height map and a target of different sizes are refused with invalid_argument.
    EXPECT_THROW(osk::embossUsingAlpha(0.0, 0.5, 1, 0, a, other), std::invalid_argument);
}

// Softness 2 must leave the height map as gaussianBlurAlpha(…, 2) would, which shows that the
// height map itself is blurred in place before embossing.
TEST(SurfaceEffectsTest, EmbossSoftnessBlursTheHeightMapFirst) {
    ImageRGBA heightMap = columnStep(4);
    ImageRGBA expected = columnStep(4);
    osk::gaussianBlurAlpha(expected, 2);
    ImageRGBA target(10, 7);
    osk::embossUsingAlpha(0.0, 0.5, 1, 2, heightMap, target);
    EXPECT_EQ(0, std::memcmp(heightMap.pixels, expected.pixels, expected.byteSize));
}

// Each texel carries 10 times its 1-based index in bits 16..23, and that byte is what becomes the
// target's alpha. For example, texel (1,0) holds 20.
TEST(SurfaceEffectsTest, TilingRepeatsTheTextureFromTheTopLeftCorner) {
    ImageRGBA texture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) texture.at(x, y) = 0xFF00AA00u | uint32_t(10 * (y * 3 + x + 1)) << 16;
    ImageRGBA target(7, 5);
    target.clear(0x00123456);
    // Only alpha is written: the target's low 24 bits (0x123456) must survive.
    osk::copyTiledToAlpha(texture, target);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // Rows are counted from the top of the layer, which is memory row 4. At y = 4, fromTop
            // is 0 and textureRow is 1, so x = 0 expects 10 * (3 + 0 + 1) = 40.
            const int fromTop = 4 - y;
            const int textureRow = 1 - fromTop % 2;
            const uint32_t expected = 10 * (textureRow * 3 + x % 3 + 1);
            EXPECT_EQ(target.at(x, y), expected << 24 | 0x123456u) << x << "," << y;
        }
    // The texture's top-left pixel lands on the layer's top-left pixel.
    EXPECT_EQ(alphaAt(target, 0, 4), (texture.at(0, 1) >> 16) & 0xFF);

    // A texture with no pixels cannot be tiled and raises runtime_error.
    EXPECT_THROW(osk::copyTiledToAlpha(ImageRGBA(), target), std::runtime_error);
}

TEST(SurfaceEffectsTest, GradientRunsFromTheFirstToTheSecondColourAlongTheLine) {
    ImageRGBA image(101, 4);
    image.clear(0xFF000000);
    // The gradient runs horizontally from x 10 to x 90. The first colour has 0xFF in the low byte
    // and the second has 0xFF in bits 16..23.
    osk::fillGradient(image, Point<int>(10, 2), Point<int>(90, 2), 0xFF0000FF, 0xFFFF0000);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 101; ++x) {
            const uint32_t p = image.at(x, y);
            // The line is horizontal, so every row must equal row 0.
            ASSERT_EQ(p, image.at(x, 0)) << "constant across the line";
            ASSERT_EQ(p >> 24, 0xFFu);
            if (x < 10) {
                EXPECT_EQ(p, 0xFF0000FFu) << x;
            }
            if (x > 90) {
                EXPECT_LE(p & 0xFF, 1u) << x;
                EXPECT_GE((p >> 16) & 0xFF, 254u) << x;
            }
            if (x > 0) {
                // Across the layer the low byte may only fall and bits 16..23 may only rise, so
                // the ramp is monotone.
                EXPECT_LE(p & 0xFF, image.at(x - 1, y) & 0xFF);
                EXPECT_GE((p >> 16) & 0xFF, (image.at(x - 1, y) >> 16) & 0xFF);
            }
        }
    const uint32_t middle = image.at(50, 0);
    // x = 50 is halfway between 10 and 90, so each channel should be near 255 / 2 = 127.5.
    EXPECT_NEAR(double(middle & 0xFF), 127.5, 3.0);
    EXPECT_NEAR(double((middle >> 16) & 0xFF), 127.5, 3.0);
}

TEST(SurfaceEffectsTest, GradientWithoutDirectionOrFarAwayFillsWithEndColours) {
    ImageRGBA image(20, 10);
    // Equal start and end points give no direction, and the first colour fills the layer.
    osk::fillGradient(image, Point<int>(5, 5), Point<int>(5, 5), 0xFF336699, 0xFFFFFFFF);
    for (size_t i = 0; i < image.pixelCount(); ++i) ASSERT_EQ(image.pixels[i], 0xFF336699u);

    // The whole layer lies far beyond the end of a very short gradient.
    osk::fillGradient(image, Point<int>(-2000000000, 0), Point<int>(-1999999999, 0), 0xFF000000, 0xFF0000FF);
    for (size_t i = 0; i < image.pixelCount(); ++i) ASSERT_GE(image.pixels[i] & 0xFF, 0xFEu);
    // The line is four billion pixels long, so 20 columns cover a negligible fraction of it and
    // opposite corners round to the same colour, provided no step overflows int.
    osk::fillGradient(image, Point<int>(2000000000, 3), Point<int>(-2000000000, 3), 0xFF00FF00, 0xFF0000FF);
    EXPECT_EQ(image.at(0, 0), image.at(19, 9));
}

TEST(SurfaceEffectsTest, GradientBlendsTranslucentColoursOverTheImage) {
    ImageRGBA image(8, 8);
    image.clear(0xFF00FF00);
    // Both colours have alpha 0, so blending them over the opaque green leaves every pixel as it
    // was.
    osk::fillGradient(image, Point<int>(0, 0), Point<int>(7, 7), 0x00FF0000, 0x00FF0000);
    for (size_t i = 0; i < image.pixelCount(); ++i) ASSERT_EQ(image.pixels[i], 0xFF00FF00u);
}

TEST(SurfaceEffectsTest, AngledSinusAtAngleZeroGivesVerticalGreyBands) {
    ImageRGBA image(30, 10);
    osk::fillWithAngledSinus(image, 0.0, 4.0);
    for (int x = 0; x < 30; ++x) {
        // The phase grows with x only, so each column is a single grey. At x = 0, sin is 0 and (0
        // + 1) * 0.5 * 255 + 0.5 = 128.
        const float phase = float(x) / 40.0f * 4.0f * 2.0f * 3.1416f;
        const uint32_t v = uint32_t((std::sin(phase) + 1.0f) * 0.5f * 255.0f + 0.5f);
        for (int y = 0; y < 10; ++y) ASSERT_EQ(image.at(x, y), 0xFF000000u | grey(v)) << x << "," << y;
    }
    EXPECT_EQ(image.at(0, 0), 0xFF000000u | grey(128));
    EXPECT_NE(image.at(5, 0), image.at(0, 0));
}

TEST(SurfaceEffectsTest, CircleOutlineStaysOnItsRing) {
    ImageRGBA image(31, 31);
    image.clear(0xFF000000);
    // The ring has centre (15,15), radius 8 and line width 1.5. Pixels farther than 2.5 from
    // radius 8 must stay black.
    osk::drawCircle(image, Point<double>(15, 15), 8.0, 1.5, 0xFFFFFFFF);
    int ringPixels = 0;
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x) {
            const double r = std::hypot(x - 15.0, y - 15.0);
            const bool painted = image.at(x, y) != 0xFF000000u;
            if (r < 8.0 - 2.5 || r > 8.0 + 2.5) {
                EXPECT_FALSE(painted) << x << "," << y;
            }
            // Counts bright pixels within 0.3 of the ideal radius, proving that the ring is
            // actually drawn.
            if (std::abs(r - 8.0) < 0.3 && (image.at(x, y) & 0xFF) > 128) ++ringPixels;
        }
    EXPECT_GT(ringPixels, 20);
    // No ring without a positive finite radius, and no endless loop either.
    ImageRGBA untouched(31, 31);
    untouched.clear(0xFF000000);
    // Zero, negative, NaN and infinite radii must draw nothing.
    for (double radius : {0.0, -4.0, std::nan(""), std::numeric_limits<double>::infinity()})
        osk::drawCircle(untouched, Point<double>(15, 15), radius, 1.5, 0xFFFFFFFF);
    // A radius of 1e12 puts the whole ring outside the 31 x 31 layer, and the call must still
    // return.
    osk::drawCircle(untouched, Point<double>(15, 15), 1e12, 1.5, 0xFFFFFFFF);
    for (size_t i = 0; i < untouched.pixelCount(); ++i) ASSERT_EQ(untouched.pixels[i], 0xFF000000u);
}
