/*
 * Checks PatternThumbInterface, the thumbnail list over the current pattern folder, together with
 * the grid browser and index-based renderPattern. They run against an atelier fixture database
 * with an extra "T" pattern. SetUp writes that pattern through a short-lived connection before
 * creating the global Atelier, which the interface, the browser and renderPattern by index all
 * read. TearDown clears that global so no test sees another's Atelier.
 */
#include <gtest/gtest.h>

#include <memory>

#include "db/sqlite/sqlite3x.h"
#include "domain/Atelier.h"
#include "domain/Folder.h"
#include "domain/Folders.h"
#include "domain/thumbnailBrowser.h"
#include "objects/Pattern.h"
#include "objects/patternThumbInterface.h"
#include "objects/renderPattern.h"
#include "support/AtelierFixture.h"
#include "support/FixtureDb.h"
#include "support/ImageCompare.h"
#include "support/TestSupport.h"

namespace {

using osk::ImageRGBA;
using osk::PatternThumbInterface;

// Counts pixels in one image row whose lowest byte is below 128; on the white tiles these are the
// drawn pixels.
unsigned darkIn(const ImageRGBA& image, int row) {
    unsigned dark = 0;
    for (int x = 0; x < int(image.width); ++x) dark += (image.at(x, row) & 0xFF) < 128;
    return dark;
}

// The fixture's pattern folder plus a "T": a bar along the top (y = 0 is the
// drawing's top) over a tall stem.
class PatternThumbInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = dir.file("ae.db");
        osk_test::createAtelierDatabase(path);
        {
            // The connection closes at the end of this block, before the Atelier opens the same
            // file.
            sqlite3x::sqlite3_connection connection(path);
            // One frame of two strokes: the bar from (0, 0) to (60, 0) and the stem from (30, 0)
            // to (30, 200).
            osk_test::insertPattern(connection, 1, "T", false, {{{{0, 0}, {60, 0}}, {{30, 0}, {30, 200}}}});
        }
        osk::atelierGlobal = std::make_shared<osk::Atelier>(path, osk_test::kFixturePreviewWidth,
                                                            osk_test::kFixturePreviewHeight);
        folder = osk::atelierGlobal->patternFolders().currentFolder();
        items = std::make_unique<PatternThumbInterface>(*osk::atelierGlobal, folder);
    }
    void TearDown() override { osk::atelierGlobal.reset(); }

    osk_test::TempDir dir;
    std::shared_ptr<osk::Folder<osk::Pattern>> folder;
    std::unique_ptr<PatternThumbInterface> items;
};

TEST_F(PatternThumbInterfaceTest, TilesShowTheWholeFirstVariantUprightInBlackOnWhite) {
    // The fixture holds three patterns, so the T sits at index 3.
    ASSERT_EQ(items->count(), 4u);
    const auto tile = items->bitmapAt(3, 96, 96);
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->width, 96u);
    ASSERT_EQ(tile->height, 96u);
    EXPECT_EQ(tile->at(0, 0), 0xFFFFFFFFu);
    // Row 0 is the picture's bottom: the bar is near the last rows, the stem's foot
    // near the first ones, and both ends keep white beyond them.
    int top = -1, bottom = -1;
    // Scanning upward, bottom keeps the first dark row and top keeps the last.
    for (int row = 0; row < 96; ++row)
        if (darkIn(*tile, row) > 0) {
            if (bottom < 0) bottom = row;
            top = row;
        }
    ASSERT_GE(bottom, 0);
    EXPECT_GT(bottom, 2);
    EXPECT_LT(top, 93);
    // The row just below the top dark row still crosses the 60-unit bar, so many of its pixels are
    // dark. The stem is only a line, so the row above its foot has few.
    EXPECT_GT(darkIn(*tile, top - 1), 15u) << "the bar";
    EXPECT_LT(darkIn(*tile, bottom + 1), 5u) << "the stem";

    // Index 4 is past the last pattern, so there is no tile.
    EXPECT_FALSE(items->bitmapAt(4, 96, 96));
}

TEST_F(PatternThumbInterfaceTest, ClickMakesThePatternCurrent) {
    // The selected item is the folder's current pattern, index 0 at first.
    EXPECT_TRUE(items->is_selected(0));
    EXPECT_FALSE(items->is_selected(2));
    items->thumbClicked(2, true);
    EXPECT_EQ(folder->currentIndex, 2);
    EXPECT_TRUE(items->is_selected(2));
    EXPECT_FALSE(items->is_selected(0));
}

TEST_F(PatternThumbInterfaceTest, CoresPatternGridShowsEveryPatternAndTakesClicks) {
    osk::atelierGlobal->resetPatternBrowser();
    const auto browser = osk::atelierGlobal->patternThumbsBrowser();
    const auto canvas = browser->image();
    ASSERT_EQ(canvas->width, 304u);
    // Two grid rows of 98 pixels, plus 6.
    ASSERT_EQ(canvas->height, 2u * 98 + 6);
    // The fourth pattern opens the second grid row, which lies at the canvas's start.
    EXPECT_TRUE(osk_test::samePixels(ImageRGBA(*canvas, osk::Rect<int>(7, 5, 100, 98)),
                                     ImageRGBA(*items->bitmapAt(3, 96, 96), osk::Rect<int>(1, 1, 94, 94))))
        << "the T's tile, inside its marquee";
    // x = 6 + 196 + 10 = 212 falls in the third column, and y = 20, counted from the bottom, lies
    // in the first grid row; hence pattern 2.
    browser->click(6 + 2 * 98 + 10, 20, false);  // the view's y points up: the first grid row
    EXPECT_EQ(folder->currentIndex, 2);
    EXPECT_FALSE(browser->upToDate);
}

TEST_F(PatternThumbInterfaceTest, PatternPicturesComeFromTheCoresCurrentFolder) {
    const auto direct = osk::renderPattern(*folder->elementAtPos(1), 1, 64, 64, false);
    // By index, renderPattern takes a position in the core's current folder and a variant, and
    // must match rendering that folder's element directly.
    const auto byIndex = osk::renderPattern(1u, 1u, 64, 64, false);
    ASSERT_TRUE(byIndex);
    EXPECT_TRUE(osk_test::samePixels(*direct, *byIndex));
    EXPECT_FALSE(osk::renderPattern(1u, 2u, 64, 64, false)) << "Bars has two variants";
    // Position 4 is past the four patterns.
    EXPECT_FALSE(osk::renderPattern(4u, 0u, 64, 64, false));
    osk::atelierGlobal.reset();
    EXPECT_FALSE(osk::renderPattern(0u, 0u, 64, 64, false)) << "no core";
}

}  // namespace
