// Stroke layers that are mostly transparent: finding their covered runs, and the
// blends and gradient fills that skip the empty parts must give exactly the
// pixels of the plain pixel-by-pixel operations.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "image/AlphaRuns.h"
#include "image/ColorUtils.h"
#include "image/ImageRGBA.h"
#include "image/SurfaceEffects.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;
using osk::Point;

namespace {

// Noise colours everywhere; alpha zero except in runs of 1 to 20 pixels between
// gaps of 1 to 40, so runs start and end at row ends, inside a block of eight and
// across blocks. Transparent pixels keep their colour bits.
ImageRGBA makeSparseLayer(int width, int height, uint32_t seed) {
    ImageRGBA layer = osk_test::makeNoiseImage(width, height, seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> run(1, 20), gap(1, 40), alpha(1, 255);
    bool covered = rng() % 2 == 0;
    int left = covered ? run(rng) : gap(rng);
    for (std::size_t i = 0; i < layer.pixelCount(); ++i) {
        if (left-- == 0) {
            covered = !covered;
            left = (covered ? run(rng) : gap(rng)) - 1;
        }
        const uint32_t a = covered ? (rng() % 4 == 0 ? 255u : static_cast<uint32_t>(alpha(rng))) : 0u;
        layer.pixels[i] = (layer.pixels[i] & 0x00FFFFFFu) | a << 24;
    }
    return layer;
}

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

Runs coveredRuns(const std::vector<uint32_t>& row, std::size_t begin, std::size_t end) {
    Runs runs;
    osk::forEachCoveredRun(row.data(), begin, end, [&runs](std::size_t f, std::size_t l) { runs.emplace_back(f, l); });
    return runs;
}

TEST(SparseLayerTest, CoveredRunsAreTheStretchesOfNonZeroAlpha) {
    const uint32_t o = 0x01000000u, t = 0x00FFFFFFu;  // barely covered, transparent with colour
    struct Case {
        std::vector<uint32_t> row;
        std::size_t begin, end;
        Runs expected;
    };
    const std::vector<uint32_t> longGap{o, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, o, o};
    const Case cases[] = {
        {{}, 0, 0, {}},
        {{t, t, t}, 0, 3, {}},
        {{o, o, o}, 0, 3, {{0, 3}}},
        {{o, t, o, o, t}, 0, 5, {{0, 1}, {2, 4}}},
        {longGap, 0, 21, {{0, 1}, {19, 21}}},
        {longGap, 1, 20, {{19, 20}}},  // the range cuts the runs
        {longGap, 2, 19, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(coveredRuns(c.row, c.begin, c.end), c.expected) << c.row.size() << " " << c.begin;
}

// The painting: noise colours with some translucent pixels, which show whether a
// blend makes the painting opaque where the layer is transparent.
ImageRGBA makePainting(int width, int height) {
    ImageRGBA image = osk_test::makeNoiseImage(width, height, 31);
    for (std::size_t i = 0; i < image.pixelCount(); i += 3) image.pixels[i] &= 0x7FFFFFFFu;
    return image;
}

uint32_t plainBlend(uint32_t d, uint32_t o) {
    const uint32_t a = o >> 24;
    uint32_t out = d & 0xFF000000u;
    for (int shift : {0, 8, 16})
        out |= ((((o >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a)) / 255) << shift;
    return out;
}

TEST(SparseLayerTest, BlendsOfSparseLayersMatchThePixelByPixelBlends) {
    const int width = 90, height = 40;
    const ImageRGBA layer = makeSparseLayer(50, 30, 3);
    const ImageRGBA photo = osk_test::makeNoiseImage(width, height, 8);
    const ImageRGBA painting = makePainting(width, height);
    const osk::RampBitmap ramp(200, 0xFF102030u, 0xFFF0E0D0u);
    // inside, over the first row and column, over the last row and column, outside
    const Point<int> offsets[] = {{20, 5}, {-13, -7}, {45, 18}, {-49, 0}, {0, -29}, {90, 0}, {-50, -30}};
    for (const Point<int>& at : offsets) {
        ImageRGBA normal(painting), colour(painting), bright(painting), ink(painting);
        normal.blend(at.x, at.y, layer);
        colour.blendColor(at.x, at.y, layer);
        bright.blendBrightness(at.x, at.y, layer);
        ink.blendPenInk(ramp, at.x, at.y, layer, photo);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int lx = x - at.x, ly = y - at.y;
                const bool under = lx >= 0 && ly >= 0 && lx < 50 && ly < 30;
                const uint32_t d = painting.at(x, y), s = under ? layer.at(lx, ly) : 0;
                SCOPED_TRACE(testing::Message() << "offset " << at.x << "," << at.y << " pixel " << x << "," << y);
                ASSERT_EQ(normal.at(x, y), under ? plainBlend(d, s) : d);
                ASSERT_EQ(colour.at(x, y), under ? osk::blendColor(d, s) : d);
                ASSERT_EQ(bright.at(x, y), under ? osk::blendBrightness(d, s) : d);
                ASSERT_EQ(ink.at(x, y), under ? osk::blendPenInk(ramp, d, s, photo.at(x, y)) : d);
            }
    }
}

struct GradientCase {
    Point<int> p0, p1;
    uint32_t c0, c1;
};

TEST(SparseLayerTest, MaskedGradientColoursCoveredPixelsAsTheWholeFillDoes) {
    const GradientCase cases[] = {
        {{3, 4}, {70, 4}, 0xFF0000FF, 0xFFFF0000},         // along x
        {{60, 30}, {5, 2}, 0xFF20C040, 0xFF4020C0},        // diagonal, backwards
        {{30, -200}, {31, 500}, 0xFFFFFFFF, 0xFF000000},   // steep and long
        {{10, 10}, {10, 10}, 0xFF336699, 0xFFFFFFFF},      // no direction
        {{0, 0}, {64, 32}, 0x80FF0000, 0x2000FF00},        // translucent
        {{-2000000000, 0}, {-1999999999, 1}, 0xFF000000, 0xFF0000FF},
    };
    const ImageRGBA background = makePainting(64, 32);
    for (const GradientCase& c : cases) {
        for (const ImageRGBA& mask : {makeSparseLayer(64, 32, 5), makeSparseLayer(40, 50, 6)}) {
            ImageRGBA whole(background), masked(background);
            osk::fillGradient(whole, c.p0, c.p1, c.c0, c.c1);
            osk::fillGradient(masked, c.p0, c.p1, c.c0, c.c1, mask);
            long painted = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool covered = x < static_cast<int>(mask.width) && y < static_cast<int>(mask.height) &&
                                         (mask.at(x, y) >> 24) != 0;
                    painted += covered;
                    ASSERT_EQ(masked.at(x, y), covered ? whole.at(x, y) : background.at(x, y))
                        << c.p0.x << "," << c.p0.y << " pixel " << x << "," << y << " mask " << mask.width;
                }
            EXPECT_GT(painted, 100);
        }
    }
    ImageRGBA image(background);
    osk::fillGradient(image, Point<int>(0, 0), Point<int>(9, 9), 0xFF0000FF, 0xFFFF0000, ImageRGBA());
    EXPECT_EQ(0, std::memcmp(image.pixels, background.pixels, background.byteSize)) << "an empty mask covers nothing";
}

}  // namespace
