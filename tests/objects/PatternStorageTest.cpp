/*
 * Saves Pattern objects into a fixture SQLite database and loads them back, checking both the row
 * counts of the patterns, patternFrames, patternStrokes and strokePoints tables and the reloaded
 * content. makeFrame builds deterministic frames whose point counts are easy to predict. pointsOf
 * and expectSame compare patterns by name, alignment, bounds and stroke points only. failOnPoint
 * installs a trigger that aborts a chosen strokePoints insert, so tests can check that a failed
 * save leaves both the database and the in-memory Pattern as they were. Each test gets its own
 * fixture database, so the tables start empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/format.hpp>

#include "db/sqlite/sqlite3x.h"
#include "objects/Pattern.h"
#include "support/FixtureDb.h"
#include "support/TestSupport.h"

namespace {

using osk::Pattern;
using osk::Point;
using osk::PointsSequence;
using Frame = osk::PolylineSet<int>::Type;

// Keeps only each stroke's point list, so comparisons ignore any other stroke state. Two frames
// compare equal when every stroke holds the same points in the same order.
std::vector<std::vector<Point<int>>> pointsOf(const Frame& frame) {
    std::vector<std::vector<Point<int>>> out;
    for (const auto& s : frame) out.push_back(s.points);
    return out;
}

// A frame of `strokes` strokes; stroke s has s + 2 points, all distinct across the pattern.
Frame makeFrame(int strokes, int seed) {
    Frame frame;
    for (int s = 0; s < strokes; ++s) {
        PointsSequence<int> stroke;
        // x encodes seed, stroke and point index: seed 1, stroke 1, point 2 gives (112, -9).
        // Points stay distinct while strokes, and points per stroke, stay under ten. A
        // three-stroke frame therefore holds 2 + 3 + 4 = 9 points.
        for (int k = 0; k < s + 2; ++k) stroke.add(Point<int>(seed * 100 + s * 10 + k, -(seed * 7 + k)));
        frame.push_back(stroke);
    }
    return frame;
}

class PatternStorageTest : public ::testing::Test {
protected:
    long long rows(const std::string& table) { return osk_test::countRows(*db, table); }

    void expectSame(const Pattern& loaded, const Pattern& saved) {
        EXPECT_EQ(loaded.name, saved.name);
        EXPECT_EQ(loaded.aligned, saved.aligned);
        EXPECT_EQ(loaded.bounds, saved.bounds);
        // The ASSERT stops the test before the loop can index past the shorter frame list.
        ASSERT_EQ(loaded.frames.size(), saved.frames.size());
        for (std::size_t f = 0; f < saved.frames.size(); ++f)
            EXPECT_EQ(pointsOf(loaded.frames[f]), pointsOf(saved.frames[f])) << "frame " << f;
    }

    // A trigger that fails the n-th point written from now on.
    void failOnPoint(int n) {
        // Each strokePoints insert first adds a row to pointsWritten, then aborts once the count
        // reaches n. So n = 4 lets three points through and fails the fourth. The table is created
        // without IF NOT EXISTS, so this helper can run only once per test.
        db->executenonquery("CREATE TABLE pointsWritten (n INTEGER);");
        db->executenonquery(boost::str(boost::format(
            "CREATE TRIGGER failPoint BEFORE INSERT ON strokePoints BEGIN "
            "INSERT INTO pointsWritten VALUES (1); "
            "SELECT RAISE(ABORT, 'disk full') WHERE (SELECT count(*) FROM pointsWritten) >= %1%; END;") % n));
    }

    // fixture must stay declared before db: members initialise in declaration order, and db takes
    // the address of the fixture's connection.
    osk_test::FixtureDb fixture;
    sqlite3x::sqlite3_connection* const db = &fixture.connection();
};

TEST_F(PatternStorageTest, NewPatternRoundTripsInOrder) {
    Pattern p;
    p.name = "two leaves";
    p.aligned = true;
    p.bounds = osk::Rect<int>(-1, 2, 300, 299);
    p.add(makeFrame(3, 1));
    p.add(makeFrame(3, 2));

    // A first save inserts a new row. The test expects the returned id to be stored in p.id and
    // the modified flag to be cleared.
    const int id = p.save(*db, 5);
    EXPECT_GE(id, 0);
    EXPECT_EQ(p.id, id);
    EXPECT_FALSE(p.modified);
    EXPECT_EQ(rows("patterns"), 1);
    EXPECT_EQ(rows("patternFrames"), 2);
    EXPECT_EQ(rows("patternStrokes"), 6);
    // Two frames of three strokes each, 9 points per frame.
    EXPECT_EQ(rows("strokePoints"), 2 * (2 + 3 + 4));
    // The second argument of save lands in the folder_id column.
    EXPECT_EQ(db->executeint("SELECT folder_id FROM patterns;"), 5);

    const Pattern loaded(*db, id);
    EXPECT_EQ(loaded.id, id);
    EXPECT_EQ(loaded.connection, db);
    EXPECT_FALSE(loaded.modified);
    expectSame(loaded, p);
}

TEST_F(PatternStorageTest, NamesAreStoredAsTheyAre) {
    // A quote followed by SQL text, format placeholders and backticks, non-ASCII UTF-8 bytes and
    // an empty name must each come back byte for byte.
    for (const std::string& name : {std::string("O'Brien\"; DROP TABLE patterns;--"), std::string("%1% ? `x`"),
                                   std::string("caf\xc3\xa9"), std::string()}) {
        Pattern p;
        p.name = name;
        p.add(makeFrame(1, 1));
        const int id = p.save(*db, 1);
        EXPECT_EQ(Pattern(*db, id).name, name);
    }
    EXPECT_EQ(rows("patterns"), 4);
}

TEST_F(PatternStorageTest, SavingAgainReplacesFramesAndKeepsTheRowId) {
    Pattern p;
    p.add(makeFrame(3, 1));
    p.add(makeFrame(2, 2));
    const int id = p.save(*db, 1);

    // Removing frame 0 leaves makeFrame(2, 2): two strokes with 2 + 3 points, which the counts
    // below expect once the old rows are replaced.
    p.remove(0);
    p.changePointAt(0, 0, 0, Point<int>(77, 78));
    p.name = "renamed";
    // A stored pattern is updated in place: same id, new folder and name.
    EXPECT_EQ(p.save(*db, 2), id);
    EXPECT_EQ(rows("patterns"), 1);
    EXPECT_EQ(db->executeint(boost::str(boost::format("SELECT count(*) FROM patternFrames WHERE pattern_id=%1%;") % id)), 1);
    EXPECT_EQ(db->executeint("SELECT folder_id FROM patterns;"), 2);
    // Replaced frames leave no strokes or points behind.
    EXPECT_EQ(rows("patternStrokes"), 2);
    EXPECT_EQ(rows("strokePoints"), 2 + 3);
    expectSame(Pattern(*db, id), p);
}

TEST_F(PatternStorageTest, CopyOfStoredPatternSavesAsNewRow) {
    Pattern p;
    p.add(makeFrame(2, 1));
    const int id = p.save(*db, 1);
    const Pattern loaded(*db, id);
    // Copying drops the id, so the copy's save inserts a row instead of overwriting the loaded
    // one.
    Pattern copy(loaded);
    EXPECT_EQ(copy.id, -1);
    const int copyId = copy.save(*db, 1);
    EXPECT_NE(copyId, id);
    EXPECT_EQ(rows("patterns"), 2);
    expectSame(Pattern(*db, copyId), p);
}

TEST_F(PatternStorageTest, NothingToWriteReturnsMinusOne) {
    Pattern none;
    // With no frames, or only frames whose strokes hold no points, save writes nothing, returns -1
    // and keeps id at -1.
    EXPECT_EQ(none.save(*db, 1), -1);
    Pattern emptyFrames;
    emptyFrames.add(Frame{});
    emptyFrames.add(Frame{PointsSequence<int>()});
    EXPECT_EQ(emptyFrames.save(*db, 1), -1);
    EXPECT_EQ(emptyFrames.id, -1);
    EXPECT_EQ(rows("patterns"), 0);
    EXPECT_EQ(rows("patternFrames"), 0);
}

TEST_F(PatternStorageTest, EmptyVariantsAndStrokesDoNotStopThePatternFromLoading) {
    Pattern p;
    p.add(makeFrame(2, 1));
    p.add(Frame{});                                       // a variant the editor left empty
    p.add(Frame{PointsSequence<int>()});                  // a variant with an empty stroke only
    Frame mixed = makeFrame(1, 3);
    mixed.insert(mixed.begin(), PointsSequence<int>());   // an empty stroke before a drawn one
    p.add(mixed);

    // Only frames with drawn points survive the round trip. The two empty frames are gone and
    // mixed loses its leading empty stroke, leaving exactly makeFrame(2, 1) and makeFrame(1, 3).
    const int id = p.save(*db, 1);
    const Pattern loaded(*db, id);
    ASSERT_EQ(loaded.frames.size(), 2u);
    EXPECT_EQ(pointsOf(loaded.frames[0]), pointsOf(makeFrame(2, 1)));
    EXPECT_EQ(pointsOf(loaded.frames[1]), pointsOf(makeFrame(1, 3)));
    EXPECT_NO_THROW(loaded.centroid());
}

TEST_F(PatternStorageTest, FailedSaveOfNewPatternWritesNothing) {
    // makeFrame(3, 1) writes 2 and then 3 points, so the fourth insert fails inside the second
    // stroke. By then the pattern, frame and stroke rows were already written, and the zero counts
    // below require all of it to be undone.
    failOnPoint(4);
    Pattern p;
    p.add(makeFrame(3, 1));
    // Set by hand so the test can see that a failed save does not clear the flag.
    p.modified = true;
    EXPECT_ANY_THROW(p.save(*db, 1));
    EXPECT_EQ(p.id, -1);
    EXPECT_TRUE(p.modified);
    EXPECT_EQ(rows("patterns"), 0);
    EXPECT_EQ(rows("patternFrames"), 0);
    EXPECT_EQ(rows("patternStrokes"), 0);
    EXPECT_EQ(rows("strokePoints"), 0);
}

TEST_F(PatternStorageTest, FailedSaveOfStoredPatternKeepsPreviousContent) {
    Pattern p;
    p.name = "before";
    p.add(makeFrame(3, 1));
    p.add(makeFrame(2, 2));
    const int id = p.save(*db, 1);
    const Pattern before(*db, id);

    // The trigger counts only from here. The update writes the first frame's strokes of 2, 3 and 4
    // points, so the sixth point, the first of the third stroke, fails.
    failOnPoint(6);
    Pattern edited(before);
    // The copy has id -1, so the stored id is put back to make save update that row instead of
    // inserting.
    edited.id = id;
    edited.name = "after";
    edited.add(makeFrame(3, 4));
    edited.modified = true;
    EXPECT_ANY_THROW(edited.save(*db, 9));
    EXPECT_EQ(edited.id, id);
    EXPECT_TRUE(edited.modified);

    db->executenonquery("DROP TRIGGER failPoint;");
    expectSame(Pattern(*db, id), before);
    // The folder passed to the failed save (9) must not reach the row.
    EXPECT_EQ(db->executeint("SELECT folder_id FROM patterns;"), 1);
}

TEST_F(PatternStorageTest, SavingAPatternWhoseRowIsGoneFailsWithoutOrphans) {
    Pattern p;
    p.add(makeFrame(2, 1));
    const int id = p.save(*db, 1);
    // The row is removed behind the Pattern's back, so p still carries the old id.
    db->executenonquery(boost::str(boost::format("DELETE FROM patterns WHERE id = %1%;") % id));
    const int framesBefore = rows("patternFrames");
    try {
        p.save(*db, 1);
        ADD_FAILURE() << "saving into a deleted row must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error updating pattern");
    }
    // No frames may be added for the missing pattern.
    EXPECT_EQ(rows("patternFrames"), framesBefore);
    EXPECT_EQ(rows("patterns"), 0);
}

TEST_F(PatternStorageTest, LoadingRejectsMissingOrHollowPatterns) {
    struct Case {
        const char* what;
        const char* sql;
        const char* message;
    };
    // Every case loads id 50. The first leaves the tables empty, the second adds a pattern row
    // without frames, and the third adds a frame without strokes; each expects its own message.
    const Case cases[] = {
        {"no row", "", "Pattern::Pattern: Object not found!"},
        {"no frames", "INSERT INTO patterns(id,folder_id,name) VALUES(50,1,'hollow');", "Pattern Empty (it have no frames)"},
        {"frame without strokes",
         "INSERT INTO patterns(id,folder_id,name) VALUES(50,1,'hollow');"
         "INSERT INTO patternFrames(id,pattern_id) VALUES(60,50);",
         "No curve in pattern frame."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No case adds strokes or points, so clearing these two tables resets each case.
        db->executenonquery("DELETE FROM patternFrames;");
        db->executenonquery("DELETE FROM patterns;");
        if (*c.sql) {
            ASSERT_EQ(db->executecallback(c.sql, nullptr, nullptr), 0);
        }
        try {
            Pattern p(*db, 50);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(PatternStorageTest, StrokesWithoutPointsAreDroppedOnLoading) {
    // Stroke 70 has no points, stroke 71 has one point, and aligned is stored as 7.
    ASSERT_EQ(db->executecallback("INSERT INTO patterns(id,folder_id,name,aligned) VALUES(50,1,'p',7);"
                                  "INSERT INTO patternFrames(id,pattern_id) VALUES(60,50);"
                                  "INSERT INTO patternStrokes(id,patternFrame_id) VALUES(70,60);"
                                  "INSERT INTO patternStrokes(id,patternFrame_id) VALUES(71,60);"
                                  "INSERT INTO strokePoints(x,y,patternStroke_id) VALUES(4,5,71);",
                                  nullptr, nullptr),
              0);
    const Pattern p(*db, 50);
    EXPECT_TRUE(p.aligned) << "any non-zero value is true";
    ASSERT_EQ(p.frames.size(), 1u);
    ASSERT_EQ(p.frames[0].size(), 1u);
    // The pointless stroke 70 is dropped, so the frame's only stroke is 71.
    EXPECT_EQ(p.frames[0][0].points, std::vector<Point<int>>{Point<int>(4, 5)});
}

TEST_F(PatternStorageTest, RevertRestoresTheStoredPattern) {
    Pattern p;
    p.name = "stored";
    p.add(makeFrame(2, 1));
    const int id = p.save(*db, 1);
    // The stored pattern is edited by name, by a new frame and by scaling; the ASSERT below checks
    // that this left it marked modified.
    Pattern loaded(*db, id);
    loaded.name = "edited";
    loaded.add(makeFrame(1, 2));
    loaded.scale(2.0f);
    ASSERT_TRUE(loaded.modified);
    // revert reloads the stored content under the same id and clears modified.
    loaded.revert();
    EXPECT_FALSE(loaded.modified);
    EXPECT_EQ(loaded.id, id);
    expectSame(loaded, p);

    // A pattern stored from memory reverts too.
    p.add(makeFrame(1, 3));
    // p was saved earlier, so it reverts to its stored frames, which match loaded after that
    // pattern's own revert.
    p.revert();
    EXPECT_FALSE(p.modified);
    expectSame(p, loaded);

    Pattern unsaved;
    unsaved.add(makeFrame(1, 1));
    // A pattern that was never saved has nothing to revert to, so its frames and flag stay as they
    // are.
    unsaved.revert();
    EXPECT_TRUE(unsaved.modified);
    EXPECT_EQ(unsaved.frames.size(), 1u);
}

}  // namespace
