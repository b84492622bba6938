/*
 * Checks the schema that FixtureDb sets up against the statements the program runs. The first
 * tests prepare each program query and rerun the program's CREATE TABLE IF NOT EXISTS statements,
 * expecting 16 user tables afterwards. PatternTreeTest builds two patterns, with three frames, six
 * strokes and fifteen points in all. It checks that deletes cascade through frames, strokes and
 * points, that ids are not reused after deletes, and that rows pointing at a missing parent are
 * refused. It also checks that a commit which fails on a deferred foreign key is rolled back by
 * its guard. Each test has its own FixtureDb, so no rows are shared.
 */
#include <gtest/gtest.h>

#include <string>

#include "db/sqlite/sqlite3x.h"
#include "objects/style.h"
#include "support/FixtureDb.h"

using osk_test::FixtureDb;
using osk_test::countRows;

// Statements the program runs, with their column names: each must prepare against the schema.
TEST(SchemaTest, ProgramStatementsPrepare) {
    FixtureDb db;
    const char* statements[] = {
        "SELECT version FROM db_version;",
        "SELECT `key`,`value` FROM `config` ORDER BY rowid;",
        "SELECT `categ`,`name`,`title`,`desc`,`def`,`min`,`max`,`type` FROM `params` ORDER BY rowid;",
        "SELECT  `folder_id`, `name`, `renderScale`, `flags`, `lineLength`, `renderWidth`, `alpha`, `textureScale`, "
        "`textureThickness`, `textureUID`, `brushUID`, `fade`, `penWidth`, `noise`, `brushMode`, `azimuth`, "
        "`elevation`, `width45`, `softness`, `colorMode`, `blendMode`, `satVar`, `hueVar`, `lightVar`, `satShift`, "
        "`hueShift`, `lightShift`, `foreColor`, `backColor`, `polyStep`, `scanWidth`, `borderLimit`, "
        "`bristleBrushType`, `penAndInkStraightLines`, `intensityRamp`, `freq`FROM `styles` WHERE id = 1;",
        "SELECT `previewSteps`,`previewAngle`,`previewAutomatic`,`previewImage_id` FROM styles WHERE `id` = 1",
        "SELECT `styles`.`previewImage`, `previewImages`.`original`, `previewImages`.`feature` FROM styles JOIN "
        "previewImages ON `styles`.`previewImage_Id` = `previewImages`.`id` WHERE `styles`.`id` = 1",
        "UPDATE styles SET `previewSteps`=?, `previewAngle`=?, `previewAutomatic`=?, `previewImage_id`=?, "
        "`previewImage`=? WHERE `styles`.`id` = 1",
        "INSERT INTO styleBrushes(`BITMAPUID`,`style_id`) VALUES (?,?);",
        "SELECT `name`,`min_width`,`min_height`,`max_width`,`max_height` FROM stockBitmaps WHERE id = 1;",
        "SELECT `UID`,`image` FROM stockBitmapItems WHERE stockBitmap_id = 1;",
        "SELECT `name`,`aligned`,`bounds_x1`,`bounds_y1`,`bounds_x2`,`bounds_y2`\tFROM patterns\tWHERE id = 1",
        "SELECT id FROM patternFrames WHERE pattern_id=1;",
        "SELECT `id` FROM patternStrokes WHERE `patternFrame_id` = 1 ORDER BY `id`;",
        "SELECT `x`,`y` FROM strokePoints WHERE `patternStroke_id` = 1 ORDER BY rowid;",
        "SELECT `name`,`icon_small`,`icon_big` FROM folders WHERE `id` = 1;",
        "SELECT `id` FROM folders WHERE type=0",
        "SELECT `id`,`original`,`feature` FROM `previewImages`;",
        "UPDATE previewImages SET `original`=?, `feature`=? WHERE id=?;",
        "INSERT INTO workspaces(id) SELECT NULL;",
        "SELECT color FROM customColors ORDER BY idx",
        "INSERT INTO customColors(idx, color) VALUES(0, 4294901760);",
    };
    // Only construction of each command is tested, so any unknown table or column throws here.
    for (const char* sql : statements) EXPECT_NO_THROW(sqlite3x::sqlite3_command(db.connection(), std::string(sql))) << sql;
    // The fixture's version row holds 1.
    EXPECT_EQ(db.connection().executeint("SELECT version FROM db_version;"), 1);
}

TEST(SchemaTest, ProgramCreateStatementsAreNoOps) {
    FixtureDb db;
    db.connection().executenonquery(
        "CREATE TABLE IF NOT EXISTS `main`.`customColors` (`idx` INTEGER NOT NULL, `color` INTEGER NOT NULL, PRIMARY "
        "KEY (`idx`) );");
    db.connection().executenonquery(
        "CREATE TABLE IF NOT EXISTS `main`.`workspaces` (`id` INTEGER NOT NULL, PRIMARY KEY (`id`) );");
    db.connection().executenonquery(
        "CREATE TABLE IF NOT EXISTS `main`.`styleBrushes`(`id` INTEGER NOT NULL, `BITMAPUID` VARCHAR(32) NOT NULL, "
        "`style_id` INTEGER NOT NULL, PRIMARY KEY (`id`) );");
    // The count of 16 tables, leaving out the sqlite_ internal ones, is taken after all these
    // CREATE statements, so none of them may add a table.
    osk::ensureStyleSideTables(db.connection());
    EXPECT_EQ(db.connection().executeint("SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                         "'sqlite_%';"),
              16);
}

class PatternTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each frame has two strokes, of 2 and 3 points. first gets two frames and second gets
        // one.
        osk_test::PatternFrameRows frame = {{{0, 0}, {5, 5}}, {{1, 1}, {2, 2}, {3, 3}}};
        // insertPattern returns the new pattern's id, which the tests below use in their deletes.
        first = osk_test::insertPattern(db.connection(), 1, "first", false, {frame, frame});
        second = osk_test::insertPattern(db.connection(), 1, "second", true, {frame});
    }
    long long rows(const std::string& table) { return countRows(db.connection(), table); }
    FixtureDb db;
    long long first = 0, second = 0;
};

TEST_F(PatternTreeTest, DeletingAPatternTakesItsWholeTree) {
    ASSERT_EQ(rows("patternFrames"), 3);
    ASSERT_EQ(rows("patternStrokes"), 6);
    ASSERT_EQ(rows("strokePoints"), 15);
    // Deleting first removes its two frames, four strokes and ten points by cascade, leaving 1, 2
    // and 5 rows from second.
    db.connection().executenonquery("DELETE FROM patterns WHERE id = " + std::to_string(first) + ";");
    EXPECT_EQ(db.connection().changes(), 1);  // cascaded rows are not counted
    EXPECT_EQ(rows("patternFrames"), 1);
    EXPECT_EQ(rows("patternStrokes"), 2);
    EXPECT_EQ(rows("strokePoints"), 5);
}

TEST_F(PatternTreeTest, ReplacingFramesLeavesNoOrphans) {
    // What saving a stored pattern does first.
    db.connection().executenonquery("DELETE from patternFrames WHERE pattern_id = " + std::to_string(first));
    // Two frames are deleted, and their four strokes and ten points go with them; the orphan query
    // confirms that no point outlived its stroke.
    EXPECT_EQ(db.connection().changes(), 2);
    EXPECT_EQ(rows("patternStrokes"), 2);
    EXPECT_EQ(rows("strokePoints"), 5);
    EXPECT_EQ(db.connection().executeint(
                  "SELECT count(*) FROM strokePoints WHERE patternStroke_id NOT IN (SELECT id FROM patternStrokes);"),
              0);
}

TEST_F(PatternTreeTest, IdsOfDeletedRowsAreNotReused) {
    // The highest frame id in use before the deletes; new ids must go above it even after rows
    // with high ids are deleted.
    const long long lastFrame = db.connection().executeint64("SELECT max(id) FROM patternFrames;");
    db.connection().executenonquery("DELETE FROM patterns WHERE id = " + std::to_string(second) + ";");
    db.connection().executenonquery("INSERT INTO patterns(folder_id) VALUES (1);");
    EXPECT_GT(db.connection().insertid(), second);
    db.connection().executenonquery("INSERT INTO patternFrames(pattern_id) VALUES (" + std::to_string(first) + ");");
    EXPECT_GT(db.connection().insertid(), lastFrame);
}

TEST_F(PatternTreeTest, RowsOfAMissingParentAreRefused) {
    // Neither parent 999 exists, so both inserts throw database_error and the frame count stays at
    // 3.
    EXPECT_THROW(db.connection().executenonquery("INSERT INTO patternFrames(pattern_id) VALUES (999);"),
                 sqlite3x::database_error);
    EXPECT_THROW(db.connection().executenonquery("INSERT INTO strokePoints(x, y, patternStroke_id) VALUES (1, 1, 999);"),
                 sqlite3x::database_error);
    EXPECT_EQ(rows("patternFrames"), 3);
}

// A commit that fails leaves the transaction open, and the guard still rolls it back.
TEST_F(PatternTreeTest, FailedCommitIsRolledBack) {
    // Deferring foreign keys moves the check to commit, so the bad frame insert succeeds and the
    // commit is what throws.
    db.connection().executenonquery("PRAGMA defer_foreign_keys = ON;");
    {
        sqlite3x::sqlite3_transaction transaction(db.connection());
        db.connection().executenonquery("INSERT INTO patterns(folder_id) VALUES (1);");
        db.connection().executenonquery("INSERT INTO patternFrames(pattern_id) VALUES (999);");
        EXPECT_THROW(transaction.commit(), sqlite3x::database_error);
    }
    // Leaving the guard's scope undid both inserts, so the counts are back to 2 patterns and 3
    // frames.
    EXPECT_EQ(rows("patterns"), 2);
    EXPECT_EQ(rows("patternFrames"), 3);
    db.connection().executenonquery("INSERT INTO patterns(folder_id) VALUES (1);");  // no transaction left open
    EXPECT_EQ(rows("patterns"), 3);
}
