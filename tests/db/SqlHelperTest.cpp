/*
 * Exercises QueryOne and QueryMany, which run a SELECT on an sqlite3x connection and copy result
 * columns into targets registered with bind. Targets take columns left to right in bind order: a
 * string, int, unsigned char, bool or double takes one column, a Point two, a Rect four, a
 * PointsSequence eight and an image one blob. QueryOne fills its targets from a single row and
 * returns whether one existed, while QueryMany appends one element per row to each bound
 * container. A row that fails, through an undecodable image or a non-numeric value, leaves the
 * bound targets as they were, and setParameter fills ? placeholders as values.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/SqlHelper.h"
#include "support/ExpectError.h"
#include "support/FixtureDb.h"
#include "support/TestSupport.h"

using osk::QueryMany;
using osk::QueryOne;

namespace {

using osk_test::messageOf;
using osk_test::pngBytes;

// Each test gets a fresh database file in its own temporary directory. Table t has a text column s
// and eight columns a to h with no declared type, so values keep the type they were inserted with.
// Table pics holds image blobs.
class SqlHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.open(dir.file("helper.db"));
        osk_test::execScript(con,
                             "CREATE TABLE t (s TEXT, a, b, c, d, e, f, g, h);"
                             "CREATE TABLE pics (id INTEGER PRIMARY KEY, name TEXT, img BLOB);");
    }
    // An empty byte string is stored as SQL NULL through the one-argument bind, not as a
    // zero-length blob, and the image tests use this as their null row. Because pics.id is an
    // INTEGER PRIMARY KEY, ids start at 1 in insertion order.
    void insertPicture(const std::string& name, const std::string& bytes) {
        sqlite3x::sqlite3_command c(con, std::string("INSERT INTO pics (name, img) VALUES (?, ?);"));
        c.bind(1, name);
        if (bytes.empty())
            c.bind(2);
        else
            c.bind(2, static_cast<const void*>(bytes.data()), bytes.size());
        c.executenonquery();
    }
    // dir is declared before con, so con is destroyed first and closes the database before dir
    // goes away.
    osk_test::TempDir dir;
    sqlite3x::sqlite3_connection con;
};

}  // namespace

TEST_F(SqlHelperTest, QueryOneWalksColumnsInBindingOrder) {
    con.executenonquery("INSERT INTO t VALUES ('name', 3, 4, 5, 6, 7, 8, 9, 10);");
    std::string s;
    osk::Point<int> p;
    int i = 0;
    // Columns are consumed in bind order, so the Point takes a and b and the int then gets c.
    QueryOne q(con, "SELECT s, a, b, c FROM t;");
    q.bind(s);
    q.bind(p);
    q.bind(i);
    ASSERT_TRUE(q.execute());
    EXPECT_EQ(s, "name");
    EXPECT_EQ(p, osk::Point<int>(3, 4));
    EXPECT_EQ(i, 5);
}

TEST_F(SqlHelperTest, QueryOneFillsEveryScalarKind) {
    con.executenonquery("INSERT INTO t VALUES ('x', 300, 2, 2.75, 1, 2, 3, 4, 0);");
    int i = 0;
    unsigned char u = 0;
    bool b = false;
    double d = 0;
    osk::Rect<int> r;
    // Column a feeds two targets: the int keeps 300 while the unsigned char gets 300 - 256 = 44. b
    // is 2, nonzero, so the bool is true. The Rect takes d to g as top-left (1, 2) and
    // bottom-right (3, 4).
    QueryOne q(con, "SELECT a, a, b, c, d, e, f, g FROM t;");
    q.bind(i);
    q.bind(u);
    q.bind(b);
    q.bind(d);
    q.bind(r);
    ASSERT_TRUE(q.execute());
    EXPECT_EQ(i, 300);
    EXPECT_EQ(u, 44);  // 300 truncated to 8 bits
    EXPECT_TRUE(b);
    EXPECT_DOUBLE_EQ(d, 2.75);
    EXPECT_EQ(r.topLeft, osk::Point<int>(1, 2));
    EXPECT_EQ(r.bottomRight, osk::Point<int>(3, 4));
}

TEST_F(SqlHelperTest, QueryOnePointSequenceOverwritesFourPoints) {
    con.executenonquery("INSERT INTO t VALUES ('', 1, 2, 3, 4, 5, 6, 7, 8);");
    osk::PointsSequence<int> longer, empty;
    for (int k = 0; k < 5; ++k) longer.add(osk::Point<int>(-1, -1));
    // Sixteen columns feed two sequences of four points each. The sequence that already holds five
    // points has only its first four overwritten and keeps the fifth, while the empty one is grown
    // to four.
    QueryOne q(con, "SELECT a, b, c, d, e, f, g, h, a, b, c, d, e, f, g, h FROM t;");
    q.bind(longer);
    q.bind(empty);
    ASSERT_TRUE(q.execute());
    ASSERT_EQ(longer.size(), 5u);
    EXPECT_EQ(longer[0], osk::Point<int>(1, 2));
    EXPECT_EQ(longer[3], osk::Point<int>(7, 8));
    EXPECT_EQ(longer[4], osk::Point<int>(-1, -1));
    ASSERT_EQ(empty.size(), 4u);  // grown rather than written past its end
    EXPECT_EQ(empty[2], osk::Point<int>(5, 6));
}

TEST_F(SqlHelperTest, QueryOneRowCount) {
    std::string s = "before";
    int i = -1;
    QueryOne none(con, "SELECT s, a FROM t;");
    none.bind(s);
    none.bind(i);
    // With no row, execute returns false and writes no target.
    EXPECT_FALSE(none.execute());
    EXPECT_EQ(s, "before");
    EXPECT_EQ(i, -1);

    con.executenonquery("INSERT INTO t (s, a) VALUES ('first', 1);");
    con.executenonquery("INSERT INTO t (s, a) VALUES ('second', 2);");
    QueryOne two(con, "SELECT s, a FROM t ORDER BY rowid;");
    two.bind(s);
    two.bind(i);
    // With two rows execute throws, yet the first row has already been copied into the targets.
    // This is unlike the failures below, which change nothing.
    EXPECT_EQ(messageOf([&] { two.execute(); }), "There were expected only one object with this ID");
    EXPECT_EQ(s, "first");
    EXPECT_EQ(i, 1);
}

TEST_F(SqlHelperTest, QueryOneDecodesImages) {
    const osk::ImageRGBA original = osk_test::makeAsymmetricImage(6, 4);
    insertPicture("good", pngBytes(original));
    insertPicture("null", "");
    std::string name;
    osk::ImageRGBA image;
    QueryOne good(con, "SELECT name, img FROM pics WHERE id = 1;");
    good.bind(name);
    good.bind(image);
    ASSERT_TRUE(good.execute());
    ASSERT_EQ(image.width, 6u);
    ASSERT_EQ(image.height, 4u);
    // A byte-for-byte comparison with the source pixels shows the PNG round trip is lossless and
    // keeps pixel order.
    EXPECT_EQ(0, memcmp(image.pixels, original.pixels, original.byteSize));

    // An empty column leaves a filled target as it was.
    QueryOne null(con, "SELECT img FROM pics WHERE id = 2;");
    null.bind(image);
    ASSERT_TRUE(null.execute());
    EXPECT_EQ(image.width, 6u);
}

TEST_F(SqlHelperTest, CorruptedImageChangesNoTarget) {
    std::string png = pngBytes(osk_test::makeAsymmetricImage(8, 8));
    // Three kinds of bad data: a file cut in half, 64 filler bytes, and a signature with nothing
    // after it.
    const std::string corrupt[] = {png.substr(0, png.size() / 2), std::string(64, '\x55'),
                                   std::string("\x89PNG\r\n\x1a\n", 8)};
    for (const std::string& bytes : corrupt) insertPicture("bad", bytes);
    // Ids 1 to 3 are the three bad rows in insertion order. name is bound before the image yet
    // stays "unchanged", so the whole row is read before any target is written.
    for (int id = 1; id <= 3; ++id) {
        std::string name = "unchanged";
        osk::ImageRGBA image(2, 2);
        QueryOne q(con, "SELECT name, img FROM pics WHERE id = " + std::to_string(id) + ";");
        q.bind(name);
        q.bind(image);
        EXPECT_EQ(messageOf([&] { q.execute(); }), "Error decoding image") << id;
        EXPECT_EQ(name, "unchanged");
        EXPECT_EQ(image.width, 2u);
    }
    std::vector<std::string> names;
    std::vector<osk::ImageRGBAPtr> images;
    QueryMany many(con, "SELECT name, img FROM pics;");
    many.bind(names);
    many.bind(images);
    // QueryMany reaches the first bad row and throws before appending to either vector.
    EXPECT_EQ(messageOf([&] { many.execute(); }), "Error decoding image");
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(images.empty());
}

TEST_F(SqlHelperTest, NumericTargetsRefuseOtherValues) {
    struct Case {
        const char* value;
        bool accepted;
    };
    // Accepted are an integer, text with surrounding spaces, text in exponent notation and a real.
    // Rejected are letters, trailing garbage, empty text, NULL, a blob, an exponent with no digits
    // and a lone dot.
    const Case cases[] = {{"12", true},     {"' 12 '", true}, {"'-1.5e2'", true}, {"2.5", true},
                          {"'abc'", false}, {"'12abc'", false}, {"''", false},  {"NULL", false},
                          {"x'0102'", false}, {"'1e'", false},  {"'.'", false}};
    for (const Case& k : cases) {
        con.executenonquery("DELETE FROM t;");
        // The table is emptied each round so every query sees exactly one row. The value is pasted
        // as an SQL literal, so quoted forms arrive as text and bare ones as numbers.
        con.executenonquery(std::string("INSERT INTO t (s, a) VALUES ('s', ") + k.value + ");");
        int i = 77;
        double d = 77;
        std::string s = "kept";
        QueryOne ints(con, "SELECT s, a FROM t;");
        ints.bind(s);
        ints.bind(i);
        QueryOne doubles(con, "SELECT a FROM t;");
        doubles.bind(d);
        std::vector<int> many;
        QueryMany all(con, "SELECT a FROM t;");
        all.bind(many);
        if (k.accepted) {
            EXPECT_TRUE(ints.execute()) << k.value;
            EXPECT_TRUE(doubles.execute()) << k.value;
            EXPECT_NO_THROW(all.execute()) << k.value;
        } else {
            // The message gives the zero-based column index: a is column 1 in SELECT s, a and
            // column 0 in SELECT a.
            EXPECT_EQ(messageOf([&] { ints.execute(); }), "Column 1 of the query result holds no number") << k.value;
            EXPECT_EQ(messageOf([&] { doubles.execute(); }), "Column 0 of the query result holds no number");
            EXPECT_THROW(all.execute(), std::runtime_error);
            EXPECT_EQ(s, "kept");
            EXPECT_EQ(i, 77);
            EXPECT_TRUE(many.empty());
        }
    }
}

TEST_F(SqlHelperTest, MoreTargetsThanColumnsIsAnIndexError) {
    con.executenonquery("INSERT INTO t (a) VALUES (1);");
    osk::Point<int> p;
    QueryOne q(con, "SELECT a FROM t;");
    q.bind(p);
    // A Point needs two columns but the result has only one. The second read hits the cursor's own
    // range check, and its message passes through unchanged.
    EXPECT_EQ(messageOf([&] { q.execute(); }), "sqlite3_cursor::getint(1): index out of range");
}

TEST_F(SqlHelperTest, QueryManyAppendsOneElementPerRow) {
    con.executenonquery("INSERT INTO t VALUES ('r1', 1, 2, 3, 4, 5, 6, 7, 8);");
    con.executenonquery("INSERT INTO t VALUES ('r2', 10, 20, 30, 40, 50, 60, 70, 80);");
    std::vector<std::string> strings = {"kept"};
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<osk::Point<int>> points;
    std::vector<osk::Rect<int>> rects;
    std::vector<osk::PointsSequence<int>> sequences;
    // Each row has seventeen columns: s, then a for the int and b for the double, c and d for the
    // Point, e to h for the Rect, and a to h again for the sequence.
    QueryMany q(con, "SELECT s, a, b, c, d, e, f, g, h, a, b, c, d, e, f, g, h FROM t ORDER BY rowid;");
    q.bind(strings);
    q.bind(ints);
    q.bind(doubles);
    q.bind(points);
    q.bind(rects);
    q.bind(sequences);
    q.execute();
    // Existing contents are kept, and rows are appended after them.
    EXPECT_EQ(strings, (std::vector<std::string>{"kept", "r1", "r2"}));
    EXPECT_EQ(ints, (std::vector<int>{1, 10}));
    EXPECT_EQ(doubles, (std::vector<double>{2, 20}));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], osk::Point<int>(30, 40));
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].topLeft, osk::Point<int>(5, 6));
    EXPECT_EQ(rects[0].bottomRight, osk::Point<int>(7, 8));
    ASSERT_EQ(sequences.size(), 2u);
    ASSERT_EQ(sequences[1].size(), 4u);
    EXPECT_EQ(sequences[1][0], osk::Point<int>(10, 20));
    EXPECT_EQ(sequences[1][3], osk::Point<int>(70, 80));

    std::vector<int> untouched = {5};
    QueryMany none(con, "SELECT a FROM t WHERE a > 100;");
    none.bind(untouched);
    // An empty result leaves the container as it was.
    none.execute();
    EXPECT_EQ(untouched, std::vector<int>{5});
}

TEST_F(SqlHelperTest, QueryManyStringMapLaterRowWins) {
    osk_test::execScript(con, "INSERT INTO t (s, a) VALUES ('a', '1'); INSERT INTO t (s, a) VALUES ('b', '2');"
                              "INSERT INTO t (s, a) VALUES ('a', '3');");
    std::map<std::string, std::string> map;
    QueryMany q(con, "SELECT s, a FROM t ORDER BY rowid;");
    // A string map takes two columns per row, key then value. A repeated key is overwritten by the
    // later row, so 'a' ends as '3'.
    q.bind(map);
    q.execute();
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));
}

TEST_F(SqlHelperTest, QueryManyImagesNeverNull) {
    insertPicture("good", pngBytes(osk_test::makeAsymmetricImage(3, 5)));
    insertPicture("null", "");
    std::vector<osk::ImageRGBAPtr> images;
    QueryMany q(con, "SELECT img FROM pics ORDER BY id;");
    q.bind(images);
    q.execute();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->height, 5u);
    // A NULL blob becomes a pointer to an empty image rather than nullptr, so callers can
    // dereference every element.
    ASSERT_NE(images[1], nullptr);
    EXPECT_EQ(images[1]->width, 0u);
}

TEST_F(SqlHelperTest, ParametersAreBoundNotPasted) {
    insertPicture("plain", "");
    insertPicture("it's", "");
    std::vector<int> ids;
    QueryMany q(con, "SELECT id FROM pics WHERE name = ?;");
    // The apostrophe would break a pasted literal. Bound as a value, it matches row 2 exactly.
    q.setParameter(1, std::string("it's"));
    q.bind(ids);
    q.execute();
    EXPECT_EQ(ids, std::vector<int>{2});

    std::vector<int> none;
    QueryMany hostile(con, "SELECT id FROM pics WHERE name = ?;");
    // The always-true fragment matches nothing, because the whole string is compared as one name.
    hostile.setParameter(1, std::string("x' OR '1'='1"));
    hostile.bind(none);
    hostile.execute();
    EXPECT_TRUE(none.empty());

    int id = 0;
    QueryOne byId(con, "SELECT id FROM pics WHERE id = ? AND id < ?;");
    // setParameter takes ints and doubles. With id = 1 and id < 1.5, only row 1 qualifies.
    byId.setParameter(1, 1);
    byId.setParameter(2, 1.5);
    byId.bind(id);
    EXPECT_TRUE(byId.execute());
    EXPECT_EQ(id, 1);
}
