/*
 * Checks the brush and texture thumbnail interfaces that feed a ThumbnailsBrowser grid from an
 * Atelier's bitmap libraries. Each test opens an Atelier over a newly created fixture database and
 * keeps the style that was current at that moment. Brush tiles are read back through bitmapAt and
 * compared with the library's own sized copies. Clicks either go straight to thumbClicked or pass
 * through the browser's click, and the test then inspects the style's brush list or texture
 * identifier. The browser canvas is probed at fixed pixels derived from the tile layout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "domain/thumbnailBrowser.h"
#include "objects/StockBitmaps.h"
#include "objects/brushesThumbInterface.h"
#include "objects/style.h"
#include "objects/textureThumbInterface.h"
#include "support/AtelierFixture.h"
#include "support/ImageCompare.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;
using osk::ImageRGBAPtr;
using osk::UniqueID;

namespace {

// The colour of a pixel after blending the overlay over it, as the highlight wash does.
uint32_t washed(uint32_t pixel, uint32_t overlay) {
    // The overlay's top byte is its alpha. Each colour channel mixes as (o * a + d * (255 - a)) /
    // 255 with truncation, and the pixel keeps its own alpha byte. For overlay 0x7FFF0044 over a
    // zero low byte, a = 127 and the low byte becomes 68 * 127 / 255 = 33.
    const uint32_t a = overlay >> 24;
    uint32_t out = pixel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t o = (overlay >> shift) & 0xFFu, d = (pixel >> shift) & 0xFFu;
        out |= ((o * a + d * (255u - a)) / 255u) << shift;
    }
    return out;
}

class ThumbInterfacesTest : public ::testing::Test {
protected:
    // The database file must exist before the Atelier opens it. style is taken once here, so a
    // test that later changes the current folder still reads this original style's brushes through
    // styleBrushes.
    ThumbInterfacesTest() {
        osk_test::createAtelierDatabase(dir.file("ae.db"));
        atelier = std::make_unique<osk::Atelier>(dir.file("ae.db"), osk_test::kFixturePreviewWidth,
                                                 osk_test::kFixturePreviewHeight);
        style = atelier->currentStyle();
    }

    // Copies the style's brush identifiers out, so a test can compare the whole list with one
    // EXPECT_EQ.
    std::vector<UniqueID> styleBrushes() const {
        std::vector<UniqueID> list;
        style->getBrushes(list);
        return list;
    }

    osk_test::TempDir dir;
    std::unique_ptr<osk::Atelier> atelier;
    std::shared_ptr<osk::Style> style;
};

}  // namespace

TEST_F(ThumbInterfacesTest, BrushTilesAreInvertedCopiesOfTheSizedBrush) {
    osk::BrushesThumbInterface brushes(*atelier, atelier->brushes());
    ASSERT_EQ(brushes.count(), 2u);
    const UniqueID uid = atelier->brushes()->UidAt(1);
    const ImageRGBAPtr sized = atelier->brushes()->atSize(uid, 200, 50);
    // Taken before bitmapAt runs, so the final check can show that asking for a tile left the
    // library's sized image as it was.
    const ImageRGBA cached(*sized);

    // The tile must be a new image that holds the negative of the sized brush, not the library's
    // own pointer.
    const ImageRGBAPtr tile = brushes.bitmapAt(1, 200, 50);
    ASSERT_EQ(tile->width, 200u);
    ASSERT_EQ(tile->height, 50u);
    EXPECT_NE(tile, sized);
    ImageRGBA inverted(cached);
    inverted.negative();
    EXPECT_TRUE(osk_test::samePixels(*tile, inverted));
    tile->clear(0);
    EXPECT_TRUE(osk_test::samePixels(*sized, cached));  // the library's copy is untouched

    // A brush stored without pixels has no picture; the grid still renders.
    atelier->brushes()->add(std::make_shared<ImageRGBA>(), UniqueID(0xFFFFFFF0, 0, 0, 0), false);
    // Position 2 is the empty brush just added, and bitmapAt returns a null pointer for it.
    EXPECT_FALSE(brushes.bitmapAt(2, 200, 50));
    auto items = std::make_shared<osk::BrushesThumbInterface>(*atelier, atelier->brushes());
    // Built after the add, so its interface sees three brushes. 0x7FFF0044 is the highlight
    // overlay that washed reproduces.
    osk::ThumbnailsBrowser<osk::BrushesThumbInterface> browser(items, 0x7FFF0044);
    EXPECT_EQ(browser.image()->at(100, 25), 0xFFFFFFFFu);  // grid row 2 lies at the canvas start
}

TEST_F(ThumbInterfacesTest, BrushClicksReplaceOrExtendTheStyleBrushes) {
    osk::BrushesThumbInterface brushes(*atelier, atelier->brushes());
    const UniqueID a = osk_test::fixtureBrushA(), b = osk_test::fixtureBrushB();
    const uint32_t posA = static_cast<uint32_t>(atelier->brushes()->position(a));
    const uint32_t posB = static_cast<uint32_t>(atelier->brushes()->position(b));
    ASSERT_EQ(styleBrushes(), std::vector<UniqueID>{a});
    EXPECT_TRUE(brushes.is_selected(posA));
    EXPECT_FALSE(brushes.is_selected(posB));

    struct Step {
        uint32_t index;
        bool extend;
        std::vector<UniqueID> after;
    };
    const std::vector<Step> steps = {
        {posA, false, {a}},     // already the only brush: stays
        {posA, true, {a}},      // the last brush is never removed
        {posB, true, {a, b}},   // extend adds
        {posA, true, {b}},      // extend removes while another remains
        {posB, true, {b}},
        {posA, false, {a}},     // a plain click replaces the list
    };
    for (const Step& step : steps) {
        brushes.thumbClicked(step.index, step.extend);
        EXPECT_EQ(styleBrushes(), step.after) << "click on " << step.index << (step.extend ? " extended" : "");
    }
    EXPECT_TRUE(style->modified);
}

TEST_F(ThumbInterfacesTest, BrushGridMarksTheStyleBrushesAndTakesClicks) {
    auto items = std::make_shared<osk::BrushesThumbInterface>(*atelier, atelier->brushes());
    osk::ThumbnailsBrowser<osk::BrushesThumbInterface> browser(items, 0x7FFF0044);
    const ImageRGBA& canvas = *browser.image();
    // With 200 x 50 tiles, each tile starts 4 pixels in from the left and the rows start 54 pixels
    // apart. Tile pixel (100, 25) therefore sits at canvas (104, top + 25).
    ASSERT_EQ(canvas.width, 208u);
    ASSERT_EQ(canvas.height, 104u);  // two brushes, one per grid row

    // Grid row 0 (position 0) lies at the end of the canvas, row 1 at its start.
    const int top[2] = {54, 0};
    // Only fixtureBrushA is in the style at the start, so exactly one of the two rows is washed
    // with the highlight and the other must show the plain tile pixel.
    const uint32_t selectedPos = static_cast<uint32_t>(atelier->brushes()->position(osk_test::fixtureBrushA()));
    for (uint32_t pos = 0; pos < 2; ++pos) {
        SCOPED_TRACE(pos);
        const ImageRGBAPtr plain = items->bitmapAt(pos, 200, 50);
        const uint32_t inside = canvas.at(4 + 100, top[pos] + 25);
        const uint32_t expected = pos == selectedPos ? washed(plain->at(100, 25), 0x7FFF0044) : plain->at(100, 25);
        EXPECT_EQ(inside, expected);
        EXPECT_EQ(canvas.at(4, top[pos]), 0xFF000000u);  // marquee
    }
    EXPECT_EQ(canvas.at(100, 52), 0xFFFFFFFFu);  // spacing between the rows

    // An extended (secondary button) click on the other brush adds it.
    const uint32_t other = 1 - selectedPos;
    // The click's y runs from the opposite edge to canvas rows, so 104 - (top + 25) hits the
    // middle of the other tile. That is 79 for row 1 at top 0, and 25 for row 0 at top 54.
    browser.click(100, 104 - (top[other] + 25), true);
    EXPECT_FALSE(browser.upToDate);
    EXPECT_EQ(styleBrushes().size(), 2u);
    EXPECT_TRUE(items->is_selected(other));
}

TEST_F(ThumbInterfacesTest, TextureTilesAreTheTexturesCorner) {
    const std::shared_ptr<osk::StockBitmaps> library = atelier->textures();
    osk::TextureThumbInterface textures(*atelier, library);
    ASSERT_EQ(textures.count(), 1u);
    // A 96 x 96 request comes back as 97 x 97 because the corner rectangle (0, 0)-(96, 96)
    // includes both ends. The expected image is that same rectangle cut from the library's
    // texture.
    const ImageRGBAPtr tile = textures.bitmapAt(0, 96, 96);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->width, 97u);  // corners inclusive
    EXPECT_EQ(tile->height, 97u);
    EXPECT_TRUE(osk_test::samePixels(*tile, ImageRGBA(*library->at(0), osk::Rect<int>(0, 0, 96, 96))));

    // A small texture is clipped, an empty one has no picture.
    library->add(std::make_shared<ImageRGBA>(osk_test::makeNoiseImage(50, 40, 7)), UniqueID(0xFFFFFFF0, 0, 0, 0),
                 false);
    library->add(std::make_shared<ImageRGBA>(), UniqueID(0xFFFFFFF1, 0, 0, 0), false);
    // The 50 x 40 texture is smaller than the request, so the tile is the whole texture and is not
    // padded to 97 x 97.
    const ImageRGBAPtr small = textures.bitmapAt(1, 96, 96);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 50u);
    EXPECT_EQ(small->height, 40u);
    EXPECT_FALSE(textures.bitmapAt(2, 96, 96));
}

TEST_F(ThumbInterfacesTest, TextureClickSetsTheStyleTexture) {
    const std::shared_ptr<osk::StockBitmaps> library = atelier->textures();
    const UniqueID other(0xFFFFFFF0, 0, 0, 0);
    library->add(std::make_shared<ImageRGBA>(osk_test::makeNoiseImage(128, 128, 3)), other, false);
    auto items = std::make_shared<osk::TextureThumbInterface>(*atelier, library);
    // Only two textures exist, so the fixture's first texture occupies the remaining slot.
    const uint32_t otherPos = static_cast<uint32_t>(library->position(other));
    const uint32_t firstPos = 1 - otherPos;
    EXPECT_TRUE(items->is_selected(firstPos));
    EXPECT_FALSE(items->is_selected(otherPos));

    osk::ThumbnailsBrowser<osk::TextureThumbInterface> browser(items, 0xFF0000FF);
    const ImageRGBA& canvas = *browser.image();
    ASSERT_EQ(canvas.width, 410u);
    ASSERT_EQ(canvas.height, 116u);
    // The left edge of each texture tile on the canvas, by position.
    const int left[2] = {10, 108};
    // The highlight's alpha is 255, so the wash equals the overlay itself and the selected tile
    // turns 0xFF0000FF.
    EXPECT_EQ(canvas.at(left[firstPos] + 40, 50), 0xFF0000FFu);  // opaque highlight covers the tile
    EXPECT_NE(canvas.at(left[otherPos] + 40, 50), 0xFF0000FFu);
    EXPECT_EQ(canvas.at(250, 50), 0xFF000000u);  // black background where no tile is

    // Texture selection holds one entry: extend = true still replaces the style's texture instead
    // of adding one.
    browser.click(left[otherPos] + 40, 50, true);  // extend is ignored
    EXPECT_TRUE(style->settings.basic.textureUID == other);
    EXPECT_TRUE(items->is_selected(otherPos));
    EXPECT_FALSE(items->is_selected(firstPos));
}

TEST_F(ThumbInterfacesTest, WithoutACurrentStyleNothingIsSelectedAndClicksChangeNothing) {
    // Folder 5 of the fixture holds no style, so currentStyle returns null from here on.
    atelier->styleFolders().setCurrentById(5);  // the empty folder
    ASSERT_FALSE(atelier->currentStyle());
    osk::BrushesThumbInterface brushes(*atelier, atelier->brushes());
    osk::TextureThumbInterface textures(*atelier, atelier->textures());
    EXPECT_FALSE(brushes.is_selected(0));
    EXPECT_FALSE(textures.is_selected(0));
    // With no current style these clicks must do nothing. The check uses the style pointer taken
    // before the folder change, and its list stays the single fixture brush.
    brushes.thumbClicked(1, false);
    textures.thumbClicked(0, false);
    EXPECT_EQ(styleBrushes(), std::vector<UniqueID>{osk_test::fixtureBrushA()});
}
