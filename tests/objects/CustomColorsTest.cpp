/*
 * Tests CustomColors, which mirrors a list of colours into the customColors table of a fixture
 * SQLite database, and ColorsThumbInterface, which shows 64 generated palette colours followed by
 * the custom ones. Every change to CustomColors rewrites the table as contiguous idx rows, and a
 * failed rewrite must leave both the list and the table as they were. The palette tests work out
 * each generated colour from its saturation row and hue column, and check that stored colours come
 * out as pixel words.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/sqlite/sqlite3x.h"
#include "objects/colorsThumbInterface.h"
#include "support/FixtureDb.h"
#include "support/TestSupport.h"

using osk::ColorsThumbInterface;
using osk::CustomColors;

namespace {

// The table as (idx, color) pairs in idx order, colours as stored (unsigned).
std::vector<std::pair<long long, long long>> tableRows(sqlite3x::sqlite3_connection& db) {
    std::vector<std::pair<long long, long long>> rows;
    sqlite3x::sqlite3_command select(db, "SELECT idx, color FROM customColors ORDER BY idx;");
    sqlite3x::sqlite3_cursor cursor = select.executecursor();
    while (cursor.step()) rows.emplace_back(cursor.getint64(0), cursor.getint64(1));
    return rows;
}

class CustomColorsTest : public ::testing::Test {
protected:
    osk_test::FixtureDb fixture;
    // The reference is taken from the fixture, so it is valid for as long as the fixture lives.
    sqlite3x::sqlite3_connection& db = fixture.connection();
};

}  // namespace

TEST_F(CustomColorsTest, TableIsCreatedOnFirstUse) {
    // Dropping the table first proves that the constructor creates it again.
    db.executenonquery("DROP TABLE customColors;");
    CustomColors colors(db);
    EXPECT_EQ(colors.count(), 0u);
    EXPECT_EQ(osk_test::countRows(db, "customColors"), 0);
}

TEST_F(CustomColorsTest, ChangesRewriteTheTableAndSurviveAReload) {
    {
        CustomColors colors(db);
        colors.add(0xFFFF0000u);  // opaque red, stored layout
        colors.add(0x80123456u);
        colors.add(0xFF00FF00u);
        EXPECT_EQ(tableRows(db), (std::vector<std::pair<long long, long long>>{
                                     {0, 4294901760LL}, {1, 0x80123456LL}, {2, 0xFF00FF00LL}}));
        // Removing idx 1 renumbers the rows after it, so the former idx 2 becomes idx 1.
        colors.remove(1);
        EXPECT_EQ(tableRows(db),
                  (std::vector<std::pair<long long, long long>>{{0, 4294901760LL}, {1, 0xFF00FF00LL}}));
        colors.remove(7);  // past the end: nothing happens
        EXPECT_EQ(colors.count(), 2u);
    }
    // A second connection to the same file proves that the rows were committed.
    sqlite3x::sqlite3_connection reopened(fixture.path());
    CustomColors reloaded(reopened);
    std::vector<uint32_t> list{1, 2, 3};
    // getColors replaces the list's earlier contents (1, 2, 3) instead of appending to them.
    reloaded.getColors(list);
    EXPECT_EQ(list, (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u}));

    reloaded.eraseAll();
    EXPECT_EQ(reloaded.count(), 0u);
    EXPECT_EQ(osk_test::countRows(reopened, "customColors"), 0);
}

TEST_F(CustomColorsTest, FailedSaveKeepsListAndTableAsTheyWere) {
    CustomColors colors(db);
    colors.add(0xFF112233u);
    colors.add(0xFF445566u);
    const auto before = tableRows(db);

    // The database refuses the third row: the whole rewrite is rolled back.
    db.executenonquery(
        "CREATE TRIGGER refuse BEFORE INSERT ON customColors WHEN NEW.idx = 2 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    EXPECT_THROW(colors.add(0xFF778899u), sqlite3x::database_error);
    EXPECT_EQ(colors.count(), 2u);
    EXPECT_EQ(tableRows(db), before);

    // A row silently dropped is a failed save too.
    db.executenonquery("DROP TRIGGER refuse;");
    db.executenonquery(
        "CREATE TRIGGER drop_row BEFORE INSERT ON customColors WHEN NEW.idx = 0 BEGIN SELECT RAISE(IGNORE); END;");
    EXPECT_THROW(colors.remove(1), std::runtime_error);
    EXPECT_EQ(colors.count(), 2u);
    EXPECT_EQ(tableRows(db), before);
}

TEST_F(CustomColorsTest, RowsThatHoldNoNumberAreRefusedWithoutTouchingTheTable) {
    db.executenonquery("INSERT INTO customColors(idx, color) VALUES(0, 4294901760);");
    // A text value in the color column makes the load fail, and the two rows stay in the table.
    db.executenonquery("INSERT INTO customColors(idx, color) VALUES(1, 'red');");
    EXPECT_THROW(CustomColors colors(db), std::runtime_error);
    EXPECT_EQ(osk_test::countRows(db, "customColors"), 2);
}

TEST(ColorsThumbInterface, GeneratedColoursAreSaturationRowsOfHues) {
    uint32_t selected = 0;
    // The arguments are the custom colours (none), the lightness 0.5 and a reference to the
    // owner's selection.
    const ColorsThumbInterface palette({}, 0.5, selected);
    ASSERT_EQ(palette.count(), 64u);
    EXPECT_EQ(palette.fixedCount, 64u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(palette.colorAt(i), 0xFF808080u) << i;  // saturation 0: grey
    // Red in the low byte: pixel words.
    EXPECT_EQ(palette.colorAt(32), 0xFF4040BFu);  // saturation 0.5, hue 0
    EXPECT_EQ(palette.colorAt(56), 0xFF1010EFu);  // saturation 0.875, hue 0
    EXPECT_EQ(palette.colorAt(60), 0xFFEFEF10u);  // saturation 0.875, hue 0.5
    for (uint32_t i = 0; i < 64; ++i) EXPECT_FALSE(palette.canErase(i)) << i;

    // At lightness 1 every generated colour is white, and at lightness 0 every one is black.
    for (const auto& extreme : {std::make_pair(1.0, 0xFFFFFFFFu), std::make_pair(0.0, 0xFF000000u)}) {
        const ColorsThumbInterface shaded({}, extreme.first, selected);
        EXPECT_EQ(shaded.lightness(), extreme.first);
        for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(shaded.colorAt(i), extreme.second) << i;
    }
}

TEST(ColorsThumbInterface, CustomColoursFollowAsPixelWords) {
    uint32_t selected = 0xFFFFFFFFu;
    ColorsThumbInterface palette({0xFFFF0000u, 0x80123456u}, 0.5, selected);
    ASSERT_EQ(palette.count(), 66u);
    // The stored 0xFFFF0000 becomes 0xFF0000FF: bytes 0 and 2 are swapped and alpha and green
    // stay.
    EXPECT_EQ(palette.colorAt(64), 0xFF0000FFu);
    EXPECT_EQ(palette.colorAt(65), 0x80563412u);
    // Only custom entries (64 and 65) can be erased. Generated ones and index 66, past the end,
    // cannot.
    EXPECT_FALSE(palette.canErase(63));
    EXPECT_TRUE(palette.canErase(64));
    EXPECT_TRUE(palette.canErase(65));
    EXPECT_FALSE(palette.canErase(66));

    // The tile is the requested 16 x 16, filled with the entry's pixel word.
    const osk::ImageRGBAPtr tile = palette.bitmapAt(65, 16, 16);
    ASSERT_EQ(tile->width, 16u);
    ASSERT_EQ(tile->height, 16u);
    EXPECT_EQ(tile->at(0, 0), 0x80563412u);
    EXPECT_EQ(tile->at(15, 15), 0x80563412u);

    EXPECT_FALSE(palette.is_selected(65));
    // The palette writes the clicked index into the selection variable it was given.
    palette.thumbClicked(65, true);
    EXPECT_EQ(selected, 65u);  // the owner's selection changes
    EXPECT_TRUE(palette.is_selected(65));
}
