/*
 * Tests for ThumbnailColorsBrowser against a fixture SQLite database. They cover the colour grid
 * it generates, picking a tile by a click in view coordinates, the outline drawn round the
 * selected tile, and custom colours kept in the customColors table. The fixture helpers turn a
 * tile index into the view point at its centre and read a stored colour back by its idx. The grid
 * is drawn with a 2-pixel margin and 16-pixel tiles on a 17-pixel pitch, eight to a row. Several
 * tests call image() before a click, because tileCentre reads the current canvas height.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "db/sqlite/sqlite3x.h"
#include "domain/thumbnailColorsBrowser.h"
#include "support/FixtureDb.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;
using osk::ThumbnailColorsBrowser;

namespace {

// Custom colours are passed in this layout, but colorAt and the canvas report them with the first
// and third bytes swapped, so this red reads back as 0xFF0000FF.
constexpr uint32_t opaqueRed = 0xFFFF0000u;  // stored layout

class ThumbnailColorsBrowserTest : public ::testing::Test {
protected:
    // View position of the centre of tile index (grid row 0 at the end of the
    // canvas, view y pointing up).
    static void tileCentre(const ThumbnailColorsBrowser& palette, uint32_t index, int& x, int& y) {
        // The height must be the canvas's current one: adding a ninth grid row moves every tile,
        // since row 0 sits at the far end.
        const int height = static_cast<int>(palette.browser->canvas->height);
        const int row = static_cast<int>(index / 8), column = static_cast<int>(index % 8);
        // Margin, then the column's 17-pixel step, then half of the 16-pixel tile. Index 60 (row
        // 7, column 4) gives x = 2 + 68 + 8 = 78.
        x = 2 + column * 17 + 8;
        // For index 60 on the 139-row canvas: 139 - 2 - 16 - 119 + 8 = 10. The view flip then
        // gives y = 139 - 10 = 129.
        const int canvasRow = height - 2 - 16 - row * 17 + 8;
        y = height - canvasRow;
    }

    void clickTile(ThumbnailColorsBrowser& palette, uint32_t index) {
        int x = 0, y = 0;
        tileCentre(palette, index, x, y);
        palette.click(x, y, false);
    }

    // executeint64 reads the first column of the first row, so idx must exist in the table.
    long long storedColor(int idx) {
        sqlite3x::sqlite3_command select(db, "SELECT color FROM customColors WHERE idx = ?;");
        select.bind(1, idx);
        return select.executeint64();
    }

    osk_test::FixtureDb fixture;
    sqlite3x::sqlite3_connection& db = fixture.connection();
};

}  // namespace

TEST_F(ThumbnailColorsBrowserTest, StartsWithTheGeneratedGridAndTheFirstTileSelected) {
    ThumbnailColorsBrowser palette(db);
    EXPECT_EQ(palette.lightness(), 0.5);
    EXPECT_EQ(palette.selected, 0u);
    EXPECT_EQ(palette.selectedColor(), 0xFF808080u);
    const ImageRGBA& canvas = *palette.image();
    // 2 + 8 * 16 + 7 + 2 = 139: two margins, eight tiles and seven one-pixel gaps.
    EXPECT_EQ(canvas.width, 139u);
    EXPECT_EQ(canvas.height, 139u);
    EXPECT_TRUE(palette.upToDate());
    EXPECT_EQ(canvas.at(0, 0), 0xFFFFFFFFu);  // white margin
}

TEST_F(ThumbnailColorsBrowserTest, ClickSelectsTheTileUnderThePointer) {
    ThumbnailColorsBrowser palette(db);
    palette.image();
    clickTile(palette, 60);
    EXPECT_EQ(palette.selected, 60u);
    // A click that changes the selection marks the canvas stale until image() redraws it.
    EXPECT_FALSE(palette.upToDate());
    EXPECT_EQ(palette.selectedColor(), 0xFFEFEF10u);

    palette.image();
    // The left margin is not a tile, so the selection stays put and the redrawn canvas stays up to
    // date.
    palette.click(1, 60, false);  // left margin
    EXPECT_EQ(palette.selected, 60u);
    EXPECT_TRUE(palette.upToDate());
}

TEST_F(ThumbnailColorsBrowserTest, SelectedTileIsOutlinedInTheCanvas) {
    // Grey 128 counts as light: a black outline two pixels wide. Grey 77 is dark: a white one.
    struct Case {
        double lightness;
        uint32_t grey, outline;
    };
    for (const Case& c : {Case{0.5, 0xFF808080u, 0xFF000000u}, Case{0.3, 0xFF4D4D4Du, 0xFFFFFFFFu}}) {
        SCOPED_TRACE(c.lightness);
        ThumbnailColorsBrowser palette(db);
        palette.lightness(c.lightness);
        clickTile(palette, 3);
        const ImageRGBA& canvas = *palette.image();
        const int top = 139 - 2 - 16;  // grid row 0, canvas rows 121..136
        const int selectedLeft = 2 + 3 * 17, plainLeft = 2 + 2 * 17;
        // This pixel is one column inside the selected tile's left edge, within its two-pixel
        // outline.
        const uint32_t line = canvas.at(selectedLeft + 1, top + 8);
        // Only the three colour bytes are compared, each within 0x40 of the expected outline.
        // Alpha is not checked.
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_LE(std::abs(static_cast<int>((line >> shift) & 0xFF) - static_cast<int>((c.outline >> shift) & 0xFF)),
                      0x40);
        // The tile's centre still shows its grey fill; the outline only runs along the edge.
        EXPECT_EQ(canvas.at(selectedLeft + 8, top + 8), c.grey);
        // The same spot in the unselected neighbouring tile shows grey, so only the selected tile
        // gets an outline.
        EXPECT_EQ(canvas.at(plainLeft + 1, top + 8), c.grey);
    }
}

TEST_F(ThumbnailColorsBrowserTest, AddedColourIsStoredAndShownAfterTheGeneratedOnes) {
    ThumbnailColorsBrowser palette(db);
    palette.addCustomColor(opaqueRed);
    // 4294901760 is 0xFFFF0000, so the database keeps the colour exactly as it was passed in.
    EXPECT_EQ(storedColor(0), 4294901760LL);
    EXPECT_EQ(osk_test::countRows(db, "customColors"), 1);

    EXPECT_EQ(palette.interface->count(), 65u);
    EXPECT_EQ(palette.interface->colorAt(64), 0xFF0000FFu);
    const ImageRGBA& canvas = *palette.image();
    // Sixty-five colours need a ninth row: 2 + 9 * 16 + 8 + 2 = 156.
    ASSERT_EQ(canvas.height, 156u);
    EXPECT_EQ(canvas.at(2 + 8, 2 + 8), 0xFF0000FFu);  // grid row 8 lies at the start of the canvas
    EXPECT_EQ(canvas.at(19 + 8, 2 + 8), 0xFFFFFFFFu);  // the rest of that row is empty

    clickTile(palette, 64);
    EXPECT_EQ(palette.selectedColor(), 0xFF0000FFu);
}

// The first palette is destroyed before the fresh connection opens, so the colours must come from
// the file, not from memory.
TEST_F(ThumbnailColorsBrowserTest, CustomColoursPersistAcrossAReload) {
    {
        ThumbnailColorsBrowser palette(db);
        palette.addCustomColor(opaqueRed);
        palette.addCustomColor(0xFF00FF00u);
    }
    sqlite3x::sqlite3_connection reopened(fixture.path());
    ThumbnailColorsBrowser palette(reopened);
    ASSERT_EQ(palette.interface->count(), 66u);
    EXPECT_EQ(palette.interface->colorAt(64), 0xFF0000FFu);
    EXPECT_EQ(palette.interface->colorAt(65), 0xFF00FF00u);
    EXPECT_EQ(palette.lightness(), 0.5);  // the lightness is not stored
    EXPECT_EQ(palette.selected, 0u);
}

TEST_F(ThumbnailColorsBrowserTest, OnlyExistingCustomColoursCanBeRemoved) {
    ThumbnailColorsBrowser palette(db);
    palette.addCustomColor(0xFF000001u);
    palette.addCustomColor(0xFF000002u);
    palette.addCustomColor(0xFF000003u);

    EXPECT_FALSE(palette.removeColor(10));  // generated
    // With 64 generated and 3 custom colours the count is 67, so index 67 is one past the end.
    EXPECT_FALSE(palette.removeColor(67));  // past the end
    EXPECT_EQ(osk_test::countRows(db, "customColors"), 3);

    EXPECT_TRUE(palette.removeColor(65));  // the second custom colour
    EXPECT_EQ(osk_test::countRows(db, "customColors"), 2);
    // The idx values stay contiguous after the removal: the third colour moves from idx 2 to idx
    // 1.
    EXPECT_EQ(storedColor(0), 0xFF000001LL);
    EXPECT_EQ(storedColor(1), 0xFF000003LL);
    EXPECT_EQ(palette.image()->height, 156u);  // the grid is rebuilt to fit
    EXPECT_EQ(palette.interface->colorAt(65), 0xFF030000u);

    palette.selected = osk::ThumbnailColorsBrowser::noSelection;
    EXPECT_FALSE(palette.removeSelectedColor());
    // removeSelectedColor fails when nothing is selected, yet selectedColor still answers with the
    // last colour in the grid.
    EXPECT_EQ(palette.selectedColor(), 0xFF030000u);  // no selection reads the last colour

    clickTile(palette, 65);
    EXPECT_TRUE(palette.removeSelectedColor());
    // The selection keeps its index, now past the end: it removes nothing and reads the last colour.
    EXPECT_EQ(palette.selected, 65u);
    EXPECT_FALSE(palette.removeSelectedColor());
    // The count dropped to 65, so index 65 is out of range and selectedColor falls back to the
    // last colour, now the first custom one.
    EXPECT_EQ(palette.selectedColor(), 0xFF010000u);
    EXPECT_EQ(osk_test::countRows(db, "customColors"), 1);

    palette.removeAllCustomColors();
    EXPECT_EQ(palette.interface->count(), 64u);
    EXPECT_EQ(osk_test::countRows(db, "customColors"), 0);
}

TEST_F(ThumbnailColorsBrowserTest, LightnessChangesOnlyTheGeneratedColours) {
    ThumbnailColorsBrowser palette(db);
    palette.addCustomColor(opaqueRed);
    clickTile(palette, 20);
    palette.lightness(1.0);
    EXPECT_EQ(palette.lightness(), 1.0);
    // At lightness 1.0 every generated tile becomes white, while the custom red at index 64 is
    // left as it was.
    for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(palette.interface->colorAt(i), 0xFFFFFFFFu) << i;
    EXPECT_EQ(palette.interface->colorAt(64), 0xFF0000FFu);
    EXPECT_EQ(palette.selected, 20u);  // the selection survives the rebuild
    EXPECT_EQ(palette.selectedColor(), 0xFFFFFFFFu);
}
