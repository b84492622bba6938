// Paint colours of a style: shading, the three colour modes and the random shift.
#include <gtest/gtest.h>

#include <set>

#include "image/ColorUtils.h"
#include "objects/style.h"

namespace {

// Two generators seeded alike give the same sequence, which the tests use to compare two calls
// that draw random values.
osk::RandomFP<double> seeded(uint32_t seed) {
    osk::RandomFP<double> rng;
    rng.randomize(seed);
    return rng;
}

// A style whose colour variation and shifts are all zero.
osk::Style plainStyle() {
    osk::Style style;
    osk::ColorSettings& c = style.settings.color;
    // Clearing both the random variation and the fixed shift lets each test switch on one
    // component alone.
    c.satVar = c.hueVar = c.lightVar = 0;
    c.satShift = c.hueShift = c.lightShift = 0;
    return style;
}

// Lightness comes back between 0 and 1, so the tests compare it with byte steps written as x /
// 255.
float lightnessOf(uint32_t color) {
    float h = 0, s = 0, l = 0;
    osk::rgbToHsl(color, h, s, l);
    return l;
}

// Each colour byte becomes byte × level / 255, truncated, and alpha is forced to 0xFF; for example
// 0xC8 = 200 at level 254 gives 199.2, which is 0xC7.
TEST(ShadeColor, ScalesEachByteByTheLevelAndMakesItOpaque) {
    struct Case {
        uint32_t color;
        int level;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x00FFFFFF, 255, 0xFFFFFFFF},
        {0x80FF8040, 128, 0xFF804020},  // 255*128/255=128, 128*128/255=64.2, 64*128/255=32.1
        {0xFF123456, 0, 0xFF000000},
        {0x00C86401, 254, 0xFFC76300},  // every byte truncates down
        {0xFFFFFFFF, 300, 0xFFFFFFFF},  // out-of-range levels are clamped
        {0xFFFFFFFF, -5, 0xFF000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(osk::shadeColor(c.color, c.level), c.expected) << std::hex << c.color << " @" << c.level;
    }
}

// Each channel is fore × level / 255 + back × (255 − level) / 255, so level 255 gives the fore
// colour and level 0 gives the back colour, always opaque.
TEST(ShadeColor, DuotoneRunsFromBackToFore) {
    const uint32_t fore = 0x00FF8000, back = 0x000080FF;
    EXPECT_EQ(osk::shadeColor(fore, back, 255), 0xFFFF8000u);
    EXPECT_EQ(osk::shadeColor(fore, back, 0), 0xFF0080FFu);
    // Each term truncates on its own: 255*100/255 + 0 = 100; 128*100/255=50 + 128*155/255=77.
    EXPECT_EQ(osk::shadeColor(fore, back, 100), 0xFF647F9Bu);
    // Both terms truncate: 128*77/255 = 38.6 and 128*178/255 = 89.4 give 127, not 128.
    EXPECT_EQ(osk::shadeColor(0x00808080, 0x00808080, 77), 0xFF7F7F7Fu);
    EXPECT_EQ(osk::shadeColor(0xFFFFFFFF, 0xFFFFFFFF, 77), 0xFFFFFFFFu);
}

TEST(RenderColor, AutoModeWithoutVariationReturnsTheColourBitForBit) {
    const osk::Style style = plainStyle();
    // With nothing to vary, even the alpha byte passes through, including a fully transparent
    // colour.
    for (uint32_t c : {0x00000000u, 0x7F123456u, 0xFFFFFFFFu}) {
        EXPECT_EQ(style.renderColor(c), c);
    }
}

TEST(RenderColor, UnknownModeLeavesTheColourAlone) {
    // Because the default style does vary colours, an unchanged result shows that mode 9 also
    // skips the random shift.
    osk::Style style;  // default variation is non-zero
    style.settings.color.colorMode = osk::ColorMode(9);
    EXPECT_EQ(style.renderColor(0x11223344u), 0x11223344u);
}

TEST(RenderColor, MultiColorsWithoutEntriesGivesAGreyOfTheSourceLevel) {
    osk::Style style;
    style.setColorMode(osk::ColorMode::MultiColors);
    // level = (0x30 + 0x60 + 0x90) / 3 = 0x60
    EXPECT_EQ(style.renderColor(0x00306090u), 0xFF606060u);
}

// A white source has level 255, so each draw returns a palette entry exactly; sixty seeds are
// expected to reach all three.
TEST(RenderColor, MultiColorsPicksFromThePaletteAndShadesIt) {
    osk::Style style;
    style.setColorMode(osk::ColorMode::MultiColors);
    const uint32_t palette[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (uint32_t c : palette) style.multicolorAdd(c);

    std::set<uint32_t> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        auto rng = seeded(seed);
        seen.insert(style.renderColor(0xFFFFFFFFu, rng));  // level 255: the entry itself
    }
    EXPECT_EQ(seen, std::set<uint32_t>(std::begin(palette), std::end(palette)));

    // The same seed must pick the same entry.
    auto a = seeded(42), b = seeded(42);
    EXPECT_EQ(style.renderColor(0xFF808080u, a), style.renderColor(0xFF808080u, b));
    // Half level halves the chosen entry.
    auto rng = seeded(7);
    // The source level is 0x80 = 128, and 255 × 128 / 255 = 128, so the chosen entry comes back
    // with its 0xFF byte halved to 0x80.
    const uint32_t half = style.renderColor(0xFF808080u, rng);
    EXPECT_TRUE(half == 0xFF800000u || half == 0xFF008000u || half == 0xFF000080u) << std::hex << half;
}

// Alpha of both stored colours is 0, but the rendered results are opaque.
TEST(RenderColor, DuotoneMapsWhiteToForeAndBlackToBack) {
    osk::Style style;
    style.setColorMode(osk::ColorMode::Duotone);
    style.setForeColor(0x00102030u);
    style.setBackColor(0x00A0B0C0u);
    EXPECT_EQ(style.renderColor(0xFFFFFFFFu), 0xFF102030u);
    EXPECT_EQ(style.renderColor(0xFF000000u), 0xFFA0B0C0u);
}

TEST(RandShiftColor, SameSeedGivesTheSameColours) {
    osk::Style style;  // default variation: sat 6, hue 8, light 14
    // The light variation is raised to 60 so that twenty seeds spread the shifted colour widely.
    style.settings.color.lightVar = 60;
    std::set<uint32_t> distinct;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        auto a = seeded(seed), b = seeded(seed);
        uint32_t ca = 0xFF4080C0u, cb = 0xFF4080C0u;
        style.randShiftColor(ca, a);
        style.randShiftColor(cb, b);
        EXPECT_EQ(ca, cb);
        EXPECT_EQ(style.renderColor(0xFF4080C0u, a), style.renderColor(0xFF4080C0u, b));
        distinct.insert(ca);
    }
    EXPECT_GT(distinct.size(), 10u) << "different seeds should vary the colour";
}

// Over 200 seeds the lightness must stay within half the variation, here 25 / 255 each way, and
// must also reach past half of that on both sides.
TEST(RandShiftColor, LightnessMovesAtMostHalfItsVariation) {
    osk::Style style = plainStyle();
    style.settings.color.lightVar = 50;  // +-25/255 in lightness
    const uint32_t source = 0xFF6080A0u;
    const float l0 = lightnessOf(source);
    float low = 1.0f, high = 0.0f;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        auto rng = seeded(seed);
        uint32_t c = source;
        style.randShiftColor(c, rng);
        const float l = lightnessOf(c);
        low = std::min(low, l);
        high = std::max(high, l);
    }
    const float half = 25.0f / 255.0f, slack = 1.5f / 255.0f;  // byte rounding of the channels
    EXPECT_GE(low, l0 - half - slack);
    EXPECT_LE(high, l0 + half + slack);
    EXPECT_LT(low, l0 - half / 2);
    EXPECT_GT(high, l0 + half / 2);
}

TEST(RandShiftColor, ShiftsAreAddedAsWholeUnitsAndKeepTheAlpha) {
    osk::Style style = plainStyle();
    // A shift of one whole unit puts the lightness at its maximum, so RGB becomes white while
    // alpha is kept.
    style.settings.color.lightShift = 1;  // lightness 1 whatever the input
    for (uint32_t c : {0x12000000u, 0xFF3366CCu, 0x80FFFFFFu}) {
        uint32_t shifted = c;
        style.randShiftColor(shifted);
        EXPECT_EQ(shifted, (c & 0xFF000000u) | 0x00FFFFFFu) << std::hex << c;
    }
}

TEST(RandShiftColor, ComponentsAreClampedAtTheEnds) {
    osk::Style style = plainStyle();
    // Half of 255 / 255 is 0.5, so a shift can push black or white past the ends of the range.
    style.settings.color.lightVar = 255;  // up to +-0.5: black and white must stay in range
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        for (uint32_t c : {0xFF000000u, 0xFFFFFFFFu}) {
            auto rng = seeded(seed);
            uint32_t shifted = c;
            style.randShiftColor(shifted, rng);
            // Each channel byte is taken by shifting and narrowing to unsigned char.
            const unsigned char r = shifted >> 16, g = shifted >> 8, b = shifted;
            EXPECT_TRUE(r == g && g == b) << "a grey stays grey: " << std::hex << shifted;
            // Without the clamp black would wrap round to a light grey and white to a dark one.
            if (c == 0xFF000000u) {
                // Black can rise at most by half the lightness range, 0.5 × 255 ≈ 0x80, and white
                // can fall at most to 0x7F.
                EXPECT_LE(r, 0x80) << seed;
            } else {
                EXPECT_GE(r, 0x7F) << seed;
            }
        }
    }
}

}  // namespace
