/*
 * Tests the sqlite3x wrapper layer by layer. A connection opens a file and runs SQL, a command
 * prepares one statement and binds values, and cursors step through results while sharing their
 * command's statement. Transactions, table_generator and settings_db are built on a connection,
 * and tableExists and rc_is_okay are free helpers. errorOf turns each expected database_error into
 * its text, so the tests pin exact wording. Each fixture test opens test.db in a fresh directory
 * with table t, whose columns have INTEGER, REAL, TEXT and BLOB affinity.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "db/sqlite/sqlite3x.h"
#include "support/FixtureDb.h"
#include "support/TestSupport.h"

using namespace sqlite3x;

namespace {

// Runs f and returns the message of the database_error it throws ("" when none).
template <typename F>
std::string errorOf(F f) {
    // Only database_error is caught. Any other exception escapes and fails the test instead of
    // being read as a message.
    try {
        f();
    } catch (const database_error& e) {
        return e.what();
    }
    return "";
}

class Sqlite3xTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("test.db");
        con.open(path);
        con.executenonquery("CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB);");
    }
    osk_test::TempDir dir;
    std::string path;
    sqlite3_connection con;
};

}  // namespace

TEST(DatabaseErrorTest, LongMessageIsCutWithEllipsis) {
    const std::string arg(3000, 'x');
    database_error e("value: %s", arg.c_str());
    const std::string message = e.what();
    // The 3000-character argument overflows the limit, so the message is cut to 2047 characters:
    // 2044 formatted ones followed by "...".
    ASSERT_EQ(message.size(), 2047u);
    EXPECT_EQ(message.substr(0, 9), "value: xx");
    EXPECT_EQ(message.substr(2044), "...");
}

TEST(DatabaseErrorTest, LongFormatGrowsTheBuffer) {
    const std::string format = std::string(1600, 'f') + "%s";  // buffer of 3204 bytes
    const std::string arg(1000, 'a');
    // A format longer than the starting buffer still comes out whole: 1600 f's plus the
    // 1000-character argument, 2600 characters, with no cut at 2047 as in the test above.
    database_error e(format.c_str(), arg.c_str());
    EXPECT_EQ(std::string(e.what()), std::string(1600, 'f') + arg);
    database_error fits("%d rows in %s", 3, "styles");
    EXPECT_STREQ(fits.what(), "3 rows in styles");
}

TEST_F(Sqlite3xTest, ConnectionErrorCarriesNameAndSqliteText) {
    const std::string message = errorOf([&] { con.executenonquery("INSERT INTO missing VALUES (1);"); });
    EXPECT_NE(message.find("no such table: missing"), std::string::npos) << message;
    // Built from a connection, the message starts with the class name and the file path in
    // brackets.
    database_error fromConnection(con);
    EXPECT_EQ(std::string(fromConnection.what()).rfind("sqlite3_connection[" + path + "]: ", 0), 0u);
}

TEST_F(Sqlite3xTest, ClosedConnectionRefusesWork) {
    EXPECT_EQ(con.name(), path);
    con.close();
    con.close();  // closing twice is harmless
    EXPECT_EQ(con.db(), nullptr);
    // After close, every call that needs the handle throws "database is not open". errormsg
    // returns an empty string, and executecallback reports failure through its return code and err
    // instead of throwing.
    EXPECT_EQ(errorOf([&] { con.insertid(); }), "database is not open");
    EXPECT_EQ(errorOf([&] { con.changes(); }), "database is not open");
    EXPECT_EQ(errorOf([&] { con.setbusytimeout(10); }), "database is not open");
    EXPECT_EQ(errorOf([&] { con.executeint("SELECT 1;"); }), "database is not open");
    EXPECT_EQ(con.errormsg(), "");
    std::string err;
    EXPECT_NE(con.executecallback("SELECT 1;", nullptr, nullptr, err), SQLITE_OK);
    EXPECT_FALSE(err.empty());
}

TEST_F(Sqlite3xTest, OpenFailuresNameTheFile) {
    sqlite3_connection other;
    const std::string bad = dir.file("no/such/folder/x.db");
    // A path through folders that do not exist fails to open, and the message carries the path. A
    // null path prints as <null>.
    EXPECT_EQ(errorOf([&] { other.open(bad); }), "unable to open database " + bad);
    EXPECT_EQ(errorOf([&] { other.open(static_cast<const char*>(nullptr)); }), "unable to open database <null>");
    EXPECT_EQ(errorOf([] { sqlite3_connection c(static_cast<sqlite3*>(nullptr)); }),
              "sqlite3_connection(sqlite3*) ctor was passed a null db handle.");
}

TEST_F(Sqlite3xTest, TakeHandsTheHandleOver) {
    // take gives up the handle: con's db() becomes null, and the adopted connection runs queries
    // on the same database, table t included.
    sqlite3* handle = con.take();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(con.db(), nullptr);
    sqlite3_connection adopted(handle);
    EXPECT_EQ(adopted.executeint("SELECT count(*) FROM t;"), 0);
}

TEST_F(Sqlite3xTest, WideFileNameOpens) {
    const std::wstring wide = std::wstring(dir.path().begin(), dir.path().end()) + L"/wide-\u00e9.db";
    sqlite3_connection c(wide.c_str());
    c.executenonquery("CREATE TABLE w (a);");
    EXPECT_TRUE(std::filesystem::exists(dir.file("wide-\xc3\xa9.db")));  // stored as UTF-8
    // A connection opened from a wide path reports an empty name().
    EXPECT_EQ(c.name(), "");

    const std::wstring missingFolder = std::wstring(dir.path().begin(), dir.path().end()) + L"/no-such/w.db";
    // Wide-path failures carry no file name in the message, unlike the narrow form.
    EXPECT_EQ(errorOf([&] { sqlite3_connection bad(missingFolder.c_str()); }), "unable to open database");
    EXPECT_EQ(errorOf([&] { sqlite3_connection bad(static_cast<const wchar_t*>(nullptr)); }),
              "unable to open database");
}

TEST_F(Sqlite3xTest, ExecuteOnEmptyResultIsNothingToRead) {
    // The execute helpers read the first row and throw on an empty result instead of returning a
    // default.
    EXPECT_EQ(errorOf([&] { con.executeint("SELECT i FROM t;"); }), "nothing to read");
    EXPECT_EQ(errorOf([&] { con.executestring(std::string("SELECT s FROM t;")); }), "nothing to read");
    EXPECT_EQ(errorOf([&] { con.executeblob(std::wstring(L"SELECT b FROM t;")); }), "nothing to read");
}

TEST_F(Sqlite3xTest, PrepareFailureQuotesSqlAndReason) {
    // The failing SQL is quoted in brackets and followed by SQLite's own reason.
    const std::string message = errorOf([&] { sqlite3_command c(con, std::string("SELEKT 1")); });
    EXPECT_EQ(message.rfind("sqlite3_command::prepare([SELEKT 1]) failed. Reason=[", 0), 0u) << message;
    EXPECT_NE(message.find("syntax error"), std::string::npos);
    // A command built from only a connection has no statement, so colcount throws.
    sqlite3_command unprepared(con);
    EXPECT_EQ(errorOf([&] { unprepared.colcount(); }),
              "sqlite3_command::colcount(): statement has not been prepared");
}

TEST_F(Sqlite3xTest, BoundValuesRoundTrip) {
    // The embedded NUL checks that text is bound and read with its length, not up to the first
    // zero byte.
    const std::string textWithNul("a\0b", 3);
    const std::string blob("\x00\x01\xff\x00", 4);
    sqlite3_command insert(con, std::string("INSERT INTO t VALUES (?,?,?,?);"));
    insert.bind(1, 7);
    insert.bind(2, 2.5);
    insert.bind(3, textWithNul);
    insert.bind(4, static_cast<const void*>(blob.data()), blob.size());
    insert.executenonquery();
    // changes and insertid report the last insert: one row, with rowid 1.
    EXPECT_EQ(con.changes(), 1);
    EXPECT_EQ(con.insertid(), 1);

    // The same command is rebound and run again with a 64-bit integer, NULL through the
    // one-argument bind, only the first 3 bytes of "abcdef", and a wide string.
    insert.bind(1, 1LL << 40);
    insert.bind(2);
    insert.bind(3, "abcdef", 3);
    insert.bind(4, std::wstring(L"\u00e9t\u00e9"));
    insert.executenonquery();
    EXPECT_EQ(con.insertid(), 2);

    sqlite3_command select(con, std::string("SELECT i, r, s, b FROM t ORDER BY rowid;"));
    sqlite3_cursor cursor = select.executecursor();
    ASSERT_TRUE(cursor.step());
    EXPECT_EQ(cursor.getint(0), 7);
    EXPECT_DOUBLE_EQ(cursor.getdouble(1), 2.5);
    EXPECT_EQ(cursor.getstring(2), textWithNul);
    EXPECT_EQ(cursor.getblob(3), blob);
    EXPECT_EQ(cursor.coltype(3), SQLITE_BLOB);
    ASSERT_TRUE(cursor.step());
    EXPECT_EQ(cursor.getint64(0), 1LL << 40);
    EXPECT_TRUE(cursor.isnull(1));
    EXPECT_EQ(cursor.getstring(2), "abc");
    EXPECT_EQ(cursor.getstring16(3), std::wstring(L"\u00e9t\u00e9"));
    EXPECT_EQ(cursor.getcolname(2), "s");
    EXPECT_EQ(cursor.getcolname16(3), L"b");
    EXPECT_FALSE(cursor.step());
}

TEST_F(Sqlite3xTest, BindingOutOfRangeThrows) {
    sqlite3_command insert(con, std::string("INSERT INTO t (i) VALUES (?);"));
    // Parameter indexes are 1-based and the statement has one placeholder, so both 2 and 0 are
    // rejected.
    EXPECT_NE(errorOf([&] { insert.bind(2, 1); }), "");
    EXPECT_NE(errorOf([&] { insert.bind(0, std::string("x")); }), "");
}

TEST_F(Sqlite3xTest, PointerFormsOutliveTheCursor) {
    con.executenonquery("INSERT INTO t (s, b) VALUES ('hello', x'0102');");
    sqlite3_command text(con, std::string("SELECT s FROM t;"));
    int size = 0;
    // The test reads the returned pointers after executestring and executeblob have returned. It
    // relies on them staying valid that long, with the length given through size.
    const char* s = text.executestring(size);
    EXPECT_EQ(std::string(s, size), "hello");
    sqlite3_command blob(con, std::string("SELECT b FROM t;"));
    const void* b = blob.executeblob(size);
    ASSERT_EQ(size, 2);
    EXPECT_EQ(static_cast<const unsigned char*>(b)[1], 2);
}

TEST_F(Sqlite3xTest, GetterChecksCursorThenIndex) {
    con.executenonquery("INSERT INTO t VALUES (1, 2, 'x', NULL);");
    // The literal fifth column makes 0 to 4 valid, so 5 is the first index out of range.
    sqlite3_command select(con, std::string("SELECT i, r, s, b, 5 FROM t;"));
    sqlite3_cursor cursor = select.executecursor();
    ASSERT_TRUE(cursor.step());
    struct Case {
        const char* tag;
        std::function<void(sqlite3_cursor&, int)> call;
    };
    // Each tag is the name the getter's message uses: the blob and narrow column-name getters
    // report as string, and the 16-bit ones as wstring.
    const Case cases[] = {
        {"isnull", [](sqlite3_cursor& c, int i) { c.isnull(i); }},
        {"getint", [](sqlite3_cursor& c, int i) { c.getint(i); }},
        {"getint64", [](sqlite3_cursor& c, int i) { c.getint64(i); }},
        {"getdouble", [](sqlite3_cursor& c, int i) { c.getdouble(i); }},
        {"string", [](sqlite3_cursor& c, int i) { c.getstring(i); }},
        {"string", [](sqlite3_cursor& c, int i) { c.getblob(i); }},
        {"string", [](sqlite3_cursor& c, int i) { c.getcolname(i); }},
        {"wstring", [](sqlite3_cursor& c, int i) { c.getstring16(i); }},
        {"wstring", [](sqlite3_cursor& c, int i) { c.getcolname16(i); }},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(errorOf([&] { k.call(cursor, 5); }),
                  std::string("sqlite3_cursor::") + k.tag + "(5): index out of range");
        EXPECT_EQ(errorOf([&] { k.call(cursor, -1); }),
                  std::string("sqlite3_cursor::") + k.tag + "(-1): index out of range");
    }
    // Once the cursor is closed, that check comes first, so even an out-of-range index reports
    // "reader is closed".
    cursor.close();
    for (const Case& k : cases)
        EXPECT_EQ(errorOf([&] { k.call(cursor, 5); }), std::string("sqlite3_cursor::") + k.tag + "(5): reader is closed");
    EXPECT_EQ(errorOf([&] { cursor.step(); }), "sqlite3_cursor::step(): reader is closed");
    EXPECT_EQ(errorOf([&] { cursor.reset(); }), "sqlite3_cursor::reset(): reader is closed");
    EXPECT_EQ(errorOf([&] { cursor.colcount(); }), "sqlite3_cursor::colcount(): reader is closed");
}

TEST_F(Sqlite3xTest, StatementResetsWhenTheLastCursorCloses) {
    con.executenonquery("INSERT INTO t (i) VALUES (1);");
    con.executenonquery("INSERT INTO t (i) VALUES (2);");
    sqlite3_command select(con, std::string("SELECT i FROM t ORDER BY i;"));
    sqlite3_cursor first = select.executecursor();
    ASSERT_TRUE(first.step());
    {
        sqlite3_cursor copy = first;  // shares the statement
        // The copy advances the shared statement to the second row, which first then sees as well.
        ASSERT_TRUE(copy.step());
        EXPECT_EQ(copy.getint(0), 2);
    }
    EXPECT_EQ(first.getint(0), 2);  // the copy closing did not reset the statement
    sqlite3_cursor assigned;
    assigned = first;
    // Self-assignment is exercised. The reset that follows later shows assigned still holds its
    // share.
    assigned = assigned;
    first.close();
    // Closing first does not reset, because assigned still holds the statement, so the step goes
    // past row 2 and finds no more rows.
    EXPECT_FALSE(assigned.step());
    // Once the last cursor has closed, a new executecursor starts again from the first row.
    assigned.close();  // last one: reset, so the query starts again
    sqlite3_cursor again = select.executecursor();
    ASSERT_TRUE(again.step());
    EXPECT_EQ(again.getint(0), 1);
}

TEST_F(Sqlite3xTest, TransactionRollsBackUnlessCommitted) {
    {
        // Leaving the scope without commit rolls the insert back.
        sqlite3_transaction transaction(con);
        con.executenonquery("INSERT INTO t (i) VALUES (1);");
    }
    EXPECT_EQ(con.executeint("SELECT count(*) FROM t;"), 0);
    // The failing insert throws before commit, so unwinding rolls back the first insert too.
    try {
        sqlite3_transaction transaction(con);
        con.executenonquery("INSERT INTO t (i) VALUES (1);");
        con.executenonquery("INSERT INTO missing VALUES (1);");
        transaction.commit();
    } catch (const database_error&) {
    }
    EXPECT_EQ(con.executeint("SELECT count(*) FROM t;"), 0);
    {
        // With false, the test calls begin itself. This commit is the only row that survives,
        // because the last block rolls back explicitly.
        sqlite3_transaction transaction(con, false);
        transaction.begin();
        con.executenonquery("INSERT INTO t (i) VALUES (1);");
        transaction.commit();
    }
    {
        sqlite3_transaction transaction(con);
        con.executenonquery("INSERT INTO t (i) VALUES (2);");
        transaction.rollback();
    }
    EXPECT_EQ(con.executeint("SELECT count(*) FROM t;"), 1);
}

TEST_F(Sqlite3xTest, TableGenerator) {
    // The generator throws at construction for a name that already exists. 'T' matches t, so the
    // lookup ignores case.
    EXPECT_EQ(errorOf([&] { table_generator g(con, "T"); }), "table_generator() db table 'T' already exists.");
    table_generator empty(con, "u");
    EXPECT_EQ(errorOf([&] { empty.create(); }),
              "table_generator::operator(): cannot create a table with no fields. Try using operator()(string) to "
              "add fields.");
    // Fields are added by chained call operators, and create runs the statement.
    table_generator(con, "u")("a INTEGER")("b TEXT").create();
    EXPECT_TRUE(tableExists(path, "u"));
    // A name that would end the statement is only ever a name.
    table_generator(con, "v'); DROP TABLE t; --")("a").create();
    // t survives, and the whole odd string became a table name.
    EXPECT_TRUE(tableExists(path, "t"));
    EXPECT_TRUE(tableExists(path, "v'); DROP TABLE t; --"));
}

TEST_F(Sqlite3xTest, SettingsStore) {
    // settings_db keeps key-value pairs in a table named settings in its own file. Setting a key
    // again replaces its row, so six keys give six rows.
    settings_db settings(dir.file("settings.db"));
    ASSERT_TRUE(settings.is_open());
    settings.set("i", 42);
    settings.set("l", 1LL << 40);
    settings.set("b", true);
    settings.set("d", 0.25);
    settings.set("s", std::string("text"));
    // A null const char* is stored, and it reads back as an empty string.
    settings.set("n", static_cast<const char*>(nullptr));
    settings.set("i", 43);  // replaces
    int i = 0;
    long long l = 0;
    bool b = false;
    double d = 0;
    std::string s, n = "untouched";
    EXPECT_TRUE(settings.get("i", i));
    EXPECT_TRUE(settings.get("l", l));
    EXPECT_TRUE(settings.get("b", b));
    EXPECT_TRUE(settings.get("d", d));
    EXPECT_TRUE(settings.get("s", s));
    EXPECT_TRUE(settings.get("n", n));
    EXPECT_EQ(i, 43);
    EXPECT_EQ(l, 1LL << 40);
    EXPECT_TRUE(b);
    EXPECT_EQ(d, 0.25);
    EXPECT_EQ(s, "text");
    EXPECT_EQ(n, "");
    EXPECT_EQ(settings.db()->executeint("SELECT count(*) FROM settings;"), 6);

    int missing = 7;
    // A missing key returns false and leaves the output as it was.
    EXPECT_FALSE(settings.get("nope", missing));
    EXPECT_EQ(missing, 7);
    // clear takes an optional WHERE clause; with none it removes every row.
    settings.clear("where key like 'i'");
    EXPECT_FALSE(settings.get("i", missing));
    settings.clear();
    EXPECT_FALSE(settings.get("s", s));
    // The failed get leaves s holding its old value.
    EXPECT_EQ(s, "text");
    settings.close();
    EXPECT_FALSE(settings.is_open());
    // On a closed store, get returns false instead of throwing.
    EXPECT_FALSE(settings.get("s", s));
}

TEST(Sqlite3xFreeFunctionsTest, RcIsOkay) {
    // SQLITE_ROW and SQLITE_DONE count as success along with SQLITE_OK, since stepping a statement
    // returns them.
    for (int rc : {SQLITE_OK, SQLITE_ROW, SQLITE_DONE}) EXPECT_TRUE(rc_is_okay(rc)) << rc;
    for (int rc : {SQLITE_ERROR, SQLITE_BUSY, SQLITE_MISUSE, SQLITE_CONSTRAINT}) EXPECT_FALSE(rc_is_okay(rc)) << rc;
}

TEST(Sqlite3xFreeFunctionsTest, TableExists) {
    osk_test::TempDir dir;
    const std::string path = dir.file("t.db");
    {
        sqlite3_connection c(path);
        c.executenonquery("CREATE TABLE present (a);");
    }
    EXPECT_TRUE(tableExists(path, "present"));
    EXPECT_FALSE(tableExists(path, "absent"));
    // The quote-laden name finds nothing, so it is compared as a plain value.
    EXPECT_FALSE(tableExists(path, "x' OR '1'='1"));
    const std::string missing = dir.file("missing.db");
    EXPECT_FALSE(tableExists(missing, "present"));
    EXPECT_FALSE(std::filesystem::exists(missing));  // looking does not create the file

    const std::string junk = dir.file("junk.db");
    // A file holding text that is not a database makes tableExists throw, while a missing file
    // just gives false.
    std::ofstream(junk) << "this is not a database, but it is long enough to have a header of sorts";
    EXPECT_THROW(tableExists(junk, "present"), database_error);
}
