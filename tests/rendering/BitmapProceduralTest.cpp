/*
 * Checks the procedurally generated bitmap sets. The brush set holds two opaque grey masks and the
 * texture set holds one paper grain, each under a fixed identifier, and every build gives the same
 * pixels. A second test checks that the paper grain tiles without a visible seam and has enough
 * contrast.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "objects/StockBitmaps.h"
#include "objects/proceduralBitmaps.h"

namespace {

// True only when every pixel is fully opaque and its red, green and blue bytes are equal.
bool isGreyMask(const osk::ImageRGBA& image) {
    for (size_t i = 0; i < image.pixelCount(); ++i) {
        const uint32_t p = image.pixels[i];
        if ((p >> 24) != 0xFF || (p & 0xFF) != ((p >> 8) & 0xFF) || (p & 0xFF) != ((p >> 16) & 0xFF)) return false;
    }
    return true;
}

int maxLow(const osk::ImageRGBA& image) {
    int m = 0;
    for (size_t i = 0; i < image.pixelCount(); ++i) m = std::max(m, static_cast<int>(image.pixels[i] & 0xFF));
    return m;
}

}  // namespace

TEST(BitmapProcedural, SetsHoldRepeatableBitmapsUnderFixedIdentifiers) {
    const auto brushes = osk::makeProceduralBrushes();
    const auto textures = osk::makeProceduralTextures();
    ASSERT_EQ(brushes->count(), 2);
    ASSERT_EQ(textures->count(), 1);
    EXPECT_EQ(brushes->id, 1);
    EXPECT_EQ(textures->id, 2);
    // Each brush must be a grey mask with a strong peak, meaning a low byte of at least 200, and a
    // size the set accepts.
    for (const osk::UniqueID& uid : {osk::softRoundBrushUID(), osk::bristleFlatBrushUID()}) {
        const osk::ImageRGBAPtr brush = brushes->at(uid);
        EXPECT_TRUE(isGreyMask(*brush)) << uid.asString();
        EXPECT_GE(maxLow(*brush), 200) << uid.asString();
        EXPECT_TRUE(brushes->checkSize(*brush));
    }
    EXPECT_TRUE(textures->exists(osk::paperGrainTextureUID()));
    EXPECT_NE(osk::softRoundBrushUID(), osk::bristleFlatBrushUID());

    // A second build gives the same pixels.
    const auto again = osk::makeProceduralBrushes();
    const osk::ImageRGBA& a = *brushes->at(osk::bristleFlatBrushUID());
    const osk::ImageRGBA& b = *again->at(osk::bristleFlatBrushUID());
    EXPECT_EQ(0, std::memcmp(a.pixels, b.pixels, a.byteSize));

    // Resized copies for the renderers come from the set's cache.
    EXPECT_EQ(brushes->atSize(osk::softRoundBrushUID(), 59, 16), brushes->atSize(osk::softRoundBrushUID(), 59, 16));
    // A zero first argument is refused with std::runtime_error.
    EXPECT_THROW(osk::makeSoftRoundBrush(0, 10), std::runtime_error);
}

TEST(BitmapProcedural, PaperGrainTilesWithoutSeams) {
    const osk::ImageRGBAPtr texture = osk::makePaperGrainTexture(128, 96);
    // The grain value is read from the red byte, bits 16 to 23.
    auto grain = [&](int x, int y) { return static_cast<int>((texture->at(x, y) >> 16) & 0xFF); };
    // Across the wrap the grain steps no more than between neighbours inside.
    int inside = 0, wrap = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 1; x < 128; ++x) inside = std::max(inside, std::abs(grain(x, y) - grain(x - 1, y)));
    for (int y = 1; y < 96; ++y)
        for (int x = 0; x < 128; ++x) inside = std::max(inside, std::abs(grain(x, y) - grain(x, y - 1)));
    // The wrap compares column 0 with column 127 and row 0 with row 95, the pairs of pixels that
    // meet when the texture is tiled.
    for (int y = 0; y < 96; ++y) wrap = std::max(wrap, std::abs(grain(0, y) - grain(127, y)));
    for (int x = 0; x < 128; ++x) wrap = std::max(wrap, std::abs(grain(x, 0) - grain(x, 95)));
    EXPECT_LE(wrap, inside);
    int low = 255, high = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) {
            low = std::min(low, grain(x, y));
            high = std::max(high, grain(x, y));
        }
    EXPECT_GE(high - low, 60);  // enough relief for the emboss to show
}
