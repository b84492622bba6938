// Styles written to and read back from a fixture database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/format.hpp>

#include "db/sqlite/sqlite3x.h"
#include "objects/style.h"
#include "support/ExpectError.h"
#include "support/FixtureDb.h"

namespace {

using osk::Style;
using osk::UniqueID;
using osk_test::expectMessage;

// Tests saving an osk::Style into a fixture SQLite database and reading it back. save(connection,
// folder) inserts a row or updates the row for its id, writes the brush list and palette into
// styleBrushes and styleColors, and returns the id; the Style(connection, id) constructor reads
// all of them back. makeRichStyle and expectSameSettings move and compare every stored field. The
// failure tests use triggers that make a statement be ignored or abort, then check that the
// style's id and modified flag and the tables are left as before. Further tests cover the column
// lists and loading when the side tables are missing, stale or damaged.
const std::vector<UniqueID> threeBrushes = {UniqueID(1, 2, 3, 4), UniqueID(0xdeadbeef, 0, 0, 9),
                                            UniqueID(7, 7, 7, 0xffffffff)};
// 0xFFFFFFFF and 0x80000000 go through the signed column unchanged.
const std::vector<uint32_t> fiveColors = {0xFFFFFFFFu, 0x80000000u, 0xFF0000FFu, 0x00FF00u, 0x12345678u};

// Every stored field away from its default, so a column swapped or dropped shows.
Style makeRichStyle() {
    Style s;
    // The name mixes multi-byte UTF-8, both kinds of quote, a backtick, a semicolon and a comment
    // marker, so it round-trips only if it is stored exactly as given.
    s.name = "Caf\xc3\xa9 \"bleu\" l'\xc3\xa9t\xc3\xa9 `x`; DROP TABLE styles;--";
    osk::StyleSettings& t = s.settings;
    t.basic.renderScale = 1.5;
    t.basic.flags = 0x85;
    t.basic.lineLength = 77;
    t.basic.renderWidth = 7.3;
    t.basic.alpha = 200;
    t.basic.textureScale = 0.75;
    t.basic.textureThickness = 3.5;
    t.basic.textureUID = UniqueID(0xa, 0xb, 0xc, 0xd);
    t.basic.fade = 4;
    t.basic.penWidth = 3.0;
    t.basic.brushMode = osk::BrushMode::Bristle;
    t.basic.noise = 42.0;
    // Aggregate initialisation fills the members in declaration order, so reordering the struct's
    // members changes which value lands in which field.
    t.settings3D = {33.5, 61.25, 4, 9};
    t.color.colorMode = osk::ColorMode::MultiColors;
    t.color.satVar = 1;
    t.color.hueVar = 2;
    t.color.lightVar = 3;
    t.color.satShift = 4;
    t.color.hueShift = 5;
    t.color.lightShift = 255;
    t.color.foreColor = 0xFF102030u;
    t.color.backColor = 0x80405060u;
    t.color.blendMode = osk::BlendMode::BrightnessOnly;
    // Here too the values follow member declaration order; the last one is wrapped in BristleBrush
    // explicitly.
    t.advanced = {21, 3.25, 17, osk::BristleBrush(osk::BristleBrush::DottedLine)};
    t.penAndInkStraightLines = true;
    t.intensityRamp = 99;
    t.freq = 12.5;
    s.setBrushes(threeBrushes);
    // The reset drops the default palette entries from the count, so the palette holds exactly the
    // five colours added next.
    s.multicolorReset();
    for (uint32_t c : fiveColors) s.multicolorAdd(c);
    return s;
}

// Only the first multicolorCount slots are taken, because multicolorReset keeps old entries beyond
// the count and these must not take part in the comparison.
std::vector<uint32_t> paletteOf(const Style& s) {
    const osk::ColorSettings& c = s.settings.color;
    return std::vector<uint32_t>(c.multicolor.begin(), c.multicolor.begin() + c.multicolorCount);
}

// The name and every settings field are compared; id, connection and modified are left out, since
// save and load set them.
void expectSameSettings(const Style& a, const Style& b) {
    const osk::StyleSettings& x = a.settings;
    const osk::StyleSettings& y = b.settings;
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(x.basic.renderScale, y.basic.renderScale);
    EXPECT_EQ(x.basic.flags, y.basic.flags);
    EXPECT_EQ(x.basic.lineLength, y.basic.lineLength);
    EXPECT_EQ(x.basic.renderWidth, y.basic.renderWidth);
    EXPECT_EQ(x.basic.alpha, y.basic.alpha);
    EXPECT_EQ(x.basic.textureScale, y.basic.textureScale);
    EXPECT_EQ(x.basic.textureThickness, y.basic.textureThickness);
    EXPECT_EQ(x.basic.textureUID, y.basic.textureUID);
    EXPECT_EQ(x.basic.fade, y.basic.fade);
    EXPECT_EQ(x.basic.penWidth, y.basic.penWidth);
    EXPECT_EQ(x.basic.brushMode, y.basic.brushMode);
    EXPECT_EQ(x.basic.noise, y.basic.noise);
    EXPECT_EQ(x.basic.brushes, y.basic.brushes);
    EXPECT_EQ(x.settings3D.azimuth, y.settings3D.azimuth);
    EXPECT_EQ(x.settings3D.elevation, y.settings3D.elevation);
    EXPECT_EQ(x.settings3D.width45, y.settings3D.width45);
    EXPECT_EQ(x.settings3D.softness, y.settings3D.softness);
    EXPECT_EQ(x.color.colorMode, y.color.colorMode);
    EXPECT_EQ(x.color.satVar, y.color.satVar);
    EXPECT_EQ(x.color.hueVar, y.color.hueVar);
    EXPECT_EQ(x.color.lightVar, y.color.lightVar);
    EXPECT_EQ(x.color.satShift, y.color.satShift);
    EXPECT_EQ(x.color.hueShift, y.color.hueShift);
    EXPECT_EQ(x.color.lightShift, y.color.lightShift);
    EXPECT_EQ(paletteOf(a), paletteOf(b));
    EXPECT_EQ(x.color.foreColor, y.color.foreColor);
    EXPECT_EQ(x.color.backColor, y.color.backColor);
    EXPECT_EQ(x.color.blendMode, y.color.blendMode);
    EXPECT_EQ(x.advanced.polyStep, y.advanced.polyStep);
    EXPECT_EQ(x.advanced.scanWidth, y.advanced.scanWidth);
    EXPECT_EQ(x.advanced.borderLimit, y.advanced.borderLimit);
    EXPECT_EQ(x.advanced.bristleBrushType, y.advanced.bristleBrushType);
    EXPECT_EQ(x.penAndInkStraightLines, y.penAndInkStraightLines);
    EXPECT_EQ(x.intensityRamp, y.intensityRamp);
    EXPECT_EQ(x.freq, y.freq);
}

class StyleStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sample photograph new styles are previewed on.
        const std::string picture = osk_test::pngBytes(osk_test::makeAsymmetricImage(16, 12));
        // New rows are expected to reference this image, which the round-trip test reads back as
        // previewImage_id 1.
        osk_test::insertPreviewImage(*db, picture, picture);
    }

    long long rows(const std::string& table) { return osk_test::countRows(*db, table); }
    int styleInt(const std::string& column, int styleId) {
        // The column name and id are spliced into the SQL as text, so these helpers are given only
        // column names and ids supplied by the tests.
        return db->executeint(boost::str(boost::format("SELECT `%1%` FROM styles WHERE id = %2%;") % column % styleId));
    }
    std::string styleText(const std::string& column, int styleId) {
        return db->executestring(
            boost::str(boost::format("SELECT `%1%` FROM styles WHERE id = %2%;") % column % styleId));
    }
    // Dropping both side tables reproduces a database made before the brush list and palette were
    // stored.
    void dropSideTables() {
        db->executenonquery("DROP TABLE styleBrushes;");
        db->executenonquery("DROP TABLE styleColors;");
    }

    osk_test::FixtureDb fixture;
    // Members are built in declaration order, so fixture exists before this pointer to its
    // connection is taken.
    sqlite3x::sqlite3_connection* const db = &fixture.connection();
};

TEST(StyleColumnListTest, ListsAreBuiltAsTheStatementsExpect) {
    // With true, each column becomes "`name`=?" for an update; with false, the plain quoted list
    // is built.
    EXPECT_EQ(osk::fieldsString({"a", "b"}, true), " `a`=?, `b`=?");
    EXPECT_EQ(osk::fieldsString({"a", "b"}, false), " `a`, `b`");

    std::vector<std::string> names{"kept"};
    osk::fieldsVector(names);
    // fieldsVector appends 36 column names after the existing entry, so they start at index 1 with
    // folder_id and end at index 36 with freq.
    ASSERT_EQ(names.size(), 37u);
    EXPECT_EQ(names[1], "folder_id");
    EXPECT_EQ(names[11], "brushUID");
    EXPECT_EQ(names[36], "freq");

    std::string columns = "old", placeholders = "old";
    // insertHelper replaces both strings; the columns are the 36 stored fields followed by four
    // preview columns, 40 in all, to match the 40 placeholders built below.
    osk::insertHelper(columns, placeholders);
    EXPECT_EQ(columns.rfind(" `folder_id`, `name`, `renderScale`,", 0), 0u) << columns;
    const std::string tail = "`freq`, `previewSteps`, `previewAngle`, `previewAutomatic`, `previewImage_id`";
    ASSERT_GT(columns.size(), tail.size());
    EXPECT_EQ(columns.substr(columns.size() - tail.size()), tail);
    std::string forty = "?";
    for (int i = 1; i < 40; ++i) forty += ",?";
    EXPECT_EQ(placeholders, forty);
}

TEST_F(StyleStorageTest, NewStyleRoundTripsWithBrushesPaletteAndPreviewSettings) {
    Style saved = makeRichStyle();
    ASSERT_TRUE(saved.modified);
    // A first save inserts the row, returns its id, records the id and connection, and clears
    // modified.
    const int id = saved.save(*db, 3);
    EXPECT_GT(id, 0);
    EXPECT_EQ(saved.id, id);
    EXPECT_EQ(saved.connection, db);
    EXPECT_FALSE(saved.modified);
    EXPECT_EQ(styleInt("folder_id", id), 3);
    // The row's brushUID column holds the first brush of the list.
    EXPECT_EQ(styleText("brushUID", id), threeBrushes[0].asString());
    // A new row gets preview settings of 300 steps, angle 45 and automatic on.
    EXPECT_EQ(styleInt("previewSteps", id), 300);
    EXPECT_EQ(styleInt("previewAngle", id), 45);
    EXPECT_EQ(styleInt("previewAutomatic", id), 1);
    EXPECT_EQ(styleInt("previewImage_id", id), 1);

    const Style loaded(*db, id);
    EXPECT_EQ(loaded.id, id);
    EXPECT_EQ(loaded.connection, db);
    EXPECT_FALSE(loaded.modified);
    EXPECT_FALSE(loaded.hasSample());
    expectSameSettings(loaded, saved);
    EXPECT_EQ(paletteOf(loaded), fiveColors);
    EXPECT_EQ(loaded.settings.basic.brushes, threeBrushes);
}

TEST_F(StyleStorageTest, SavingAgainUpdatesTheRowAndReplacesBrushesAndPalette) {
    Style style = makeRichStyle();
    const int id = style.save(*db, 3);
    db->executenonquery(boost::str(boost::format("UPDATE styles SET previewSteps = 77 WHERE id = %1%;") % id));

    Style loaded(*db, id);
    loaded.setBrushes({threeBrushes[2]});
    loaded.multicolorReset();
    loaded.multicolorAdd(0xFF00FF00u);
    loaded.name = "renamed";
    // Saving a loaded style updates its row and returns the same id, moving it to folder 4.
    EXPECT_EQ(loaded.save(*db, 4), id);
    EXPECT_FALSE(loaded.modified);

    EXPECT_EQ(rows("styles"), 1);
    EXPECT_EQ(styleInt("folder_id", id), 4);
    // The update does not write the preview columns, so the 77 set by hand survives.
    EXPECT_EQ(styleInt("previewSteps", id), 77);  // the preview's own column
    // The brush list and palette are replaced rather than added to, leaving one row in each table.
    EXPECT_EQ(rows("styleBrushes"), 1);
    EXPECT_EQ(rows("styleColors"), 1);
    expectSameSettings(Style(*db, id), loaded);
}

TEST_F(StyleStorageTest, StyleWithoutBrushesStoresTheNullBrush) {
    Style style;
    style.multicolorReset();
    const int id = style.save(*db, 1);
    // An empty brush list stores the null UniqueID in the row and loads back as a list holding
    // that one null brush.
    EXPECT_EQ(styleText("brushUID", id), UniqueID().asString());
    const Style loaded(*db, id);
    EXPECT_EQ(loaded.settings.basic.brushes, std::vector<UniqueID>{UniqueID()});
    EXPECT_EQ(loaded.settings.color.multicolorCount, 0);
}

TEST_F(StyleStorageTest, MissingRowIsNotFound) {
    expectMessage([&] { Style(*db, 42); }, "Style::Style: Object not found!");
}

TEST_F(StyleStorageTest, SaveThatChangesNoRowFailsAndLeavesEverything) {
    Style stored = makeRichStyle();
    const int id = stored.save(*db, 1);
    // The row is deleted by hand, so the next save finds nothing to update.
    db->executenonquery(boost::str(boost::format("DELETE FROM styles WHERE id = %1%;") % id));
    stored.setForeColor(0xFF000001u);
    expectMessage([&] { stored.save(*db, 1); }, "Error updating style");
    EXPECT_EQ(stored.id, id);
    EXPECT_TRUE(stored.modified);
    // The row's side entries went with it (see the last test), and the failed save wrote no new
    // ones.
    EXPECT_EQ(rows("styleBrushes"), 0);  // no list written for the row that is gone
    EXPECT_EQ(rows("styleColors"), 0);

    // RAISE(IGNORE) makes the insert skip silently without an error, so save has to notice that no
    // row was added.
    db->executenonquery("CREATE TRIGGER dropInsert BEFORE INSERT ON styles BEGIN SELECT RAISE(IGNORE); END;");
    Style fresh = makeRichStyle();
    expectMessage([&] { fresh.save(*db, 1); }, "Error inserting style");
    EXPECT_EQ(fresh.id, -1);
    EXPECT_TRUE(fresh.modified);
    EXPECT_EQ(rows("styles"), 0);
    EXPECT_EQ(rows("styleBrushes"), 0);
}

TEST_F(StyleStorageTest, FailureWritingThePaletteLeavesTheDatabaseAsBefore) {
    Style style = makeRichStyle();
    const int id = style.save(*db, 1);
    db->executenonquery(
        "CREATE TRIGGER failColor BEFORE INSERT ON styleColors BEGIN SELECT RAISE(ABORT, 'disk full'); END;");

    style.name = "changed";
    style.setBrushes({threeBrushes[1]});
    EXPECT_THROW(style.save(*db, 2), sqlite3x::database_error);
    EXPECT_TRUE(style.modified);
    // The stored row still matches the first save, name and brushes included, and its folder is
    // still 1, so the row update and brush list written before the palette failure are undone too.
    expectSameSettings(Style(*db, id), makeRichStyle());
    EXPECT_EQ(styleInt("folder_id", id), 1);

    Style fresh = makeRichStyle();
    EXPECT_THROW(fresh.save(*db, 1), sqlite3x::database_error);
    EXPECT_EQ(fresh.id, -1);
    // A failed insert adds neither a style row nor brush rows; the three brushes belong to the
    // first style.
    EXPECT_EQ(rows("styles"), 1);
    EXPECT_EQ(rows("styleBrushes"), 3);
}

// Databases made before the brush list and palette tables, or whose list no
// longer fits the row, give the row's brush alone and an empty palette.
TEST_F(StyleStorageTest, RowBrushAloneWhenTheListIsMissingStaleOrDamaged) {
    Style style = makeRichStyle();
    const int id = style.save(*db, 1);
    const std::vector<UniqueID> rowBrushOnly{threeBrushes[0]};

    const std::string setRowBrush = boost::str(
        boost::format("UPDATE styles SET brushUID = '%1%' WHERE id = %2%;") % threeBrushes[1].asString() % id);
    // The row's brush is changed to the second brush while the list still starts with the first,
    // so the list no longer matches the row.
    db->executenonquery(setRowBrush);
    EXPECT_EQ(Style(*db, id).settings.basic.brushes, std::vector<UniqueID>{threeBrushes[1]}) << "stale list";

    style.save(*db, 1);
    // Saving again restores a matching list before one brush and one colour are damaged.
    db->executenonquery(
        "UPDATE styleBrushes SET BITMAPUID = 'not a brush' WHERE id = (SELECT max(id) FROM styleBrushes);");
    db->executenonquery("UPDATE styleColors SET color = 'red' WHERE position = 4;");
    const Style damaged(*db, id);
    EXPECT_EQ(damaged.settings.basic.brushes, rowBrushOnly) << "damaged list";
    EXPECT_EQ(damaged.settings.color.multicolorCount, 0) << "damaged palette";

    dropSideTables();
    const Style old(*db, id);
    EXPECT_EQ(old.settings.basic.brushes, rowBrushOnly);
    EXPECT_EQ(old.settings.color.colorMode, osk::ColorMode::MultiColors);
    EXPECT_EQ(old.settings.color.multicolorCount, 0);
    // With MultiColors and an empty palette, a grey pixel renders as white shaded by 0x80.
    EXPECT_EQ(old.renderColor(0xFF808080u), osk::shadeColor(0xFFFFFFFFu, 0x80));

    // Saving brings the tables back, so nothing is dropped from then on.
    style.save(*db, 1);
    expectSameSettings(Style(*db, id), style);
    // Calling this on tables that already exist must not throw.
    osk::ensureStyleSideTables(*db);  // harmless when they exist
}

TEST_F(StyleStorageTest, DeletingAStyleRowTakesItsBrushesAndPalette) {
    Style kept = makeRichStyle();
    kept.save(*db, 1);
    Style gone = makeRichStyle();
    const int goneId = gone.save(*db, 1);
    db->executenonquery(boost::str(boost::format("DELETE FROM styles WHERE id = %1%;") % goneId));
    // Only the remaining style's three brushes and five colours are left after the other row is
    // deleted.
    EXPECT_EQ(rows("styleBrushes"), 3);
    EXPECT_EQ(rows("styleColors"), 5);
}

}  // namespace
