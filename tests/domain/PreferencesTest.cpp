/*
 * Checks Preferences, which loads the config table of a SQLite connection when it is constructed
 * and answers typed lookups by key. Numeric lookups parse the stored text, so malformed values
 * surface as boost::bad_lexical_cast, while absent keys raise "preference not found".
 */
#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include <string>

#include "domain/preferences.h"
#include "support/ExpectError.h"
#include "support/FixtureDb.h"

using osk_test::messageOf;

TEST(PreferencesTest, TypedLookups) {
    osk_test::FixtureDb db;
    osk_test::insertConfig(db.connection(), "PatternSampleWidth", "512");
    osk_test::insertConfig(db.connection(), "ratio", "2.5");
    osk_test::insertConfig(db.connection(), "title", "Corvina");
    const osk::Preferences prefs(db.connection());
    EXPECT_EQ(prefs.asInteger("PatternSampleWidth"), 512);
    EXPECT_DOUBLE_EQ(prefs.asDouble("ratio"), 2.5);
    EXPECT_EQ(prefs.asString("title"), "Corvina");
    EXPECT_EQ(prefs.asString("PatternSampleWidth"), "512");
    // The unary plus turns each captureless lambda into a plain function pointer, so the braced
    // list has one element type. "Title" misses although "title" exists, so keys are matched
    // case-sensitively.
    for (auto lookup : {+[](const osk::Preferences& p) { p.asString("missing"); },
                        +[](const osk::Preferences& p) { p.asInteger("missing"); },
                        +[](const osk::Preferences& p) { p.asDouble("Title"); }})
        EXPECT_EQ(messageOf([&] { lookup(prefs); }), "preference not found");
}

TEST(PreferencesTest, MalformedNumbersThrowBadLexicalCast) {
    osk_test::FixtureDb db;
    // Each value fails the integer parse in its own way: a suffix, a decimal point, a leading
    // space, empty text, 2147483648 (one past the largest 32-bit int), and hex notation.
    const char* notIntegers[] = {"512px", "512.0", " 512", "", "2147483648", "0x10"};
    for (int i = 0; i < 6; ++i) osk_test::insertConfig(db.connection(), "k" + std::to_string(i), notIntegers[i]);
    osk_test::insertConfig(db.connection(), "real", "1.5x");
    const osk::Preferences prefs(db.connection());
    // The streamed index names the case that failed.
    for (int i = 0; i < 6; ++i) EXPECT_THROW(prefs.asInteger("k" + std::to_string(i)), boost::bad_lexical_cast) << i;
    EXPECT_THROW(prefs.asDouble("real"), boost::bad_lexical_cast);
}

TEST(PreferencesTest, LaterRowWithTheSameKeyWins) {
    osk_test::TempDir dir;
    // This hand-made table has no unique key, so the same key can be stored twice.
    sqlite3x::sqlite3_connection con(dir.file("loose.db"));
    osk_test::execScript(con,
                         "CREATE TABLE config (key TEXT, value TEXT);"
                         "INSERT INTO config VALUES ('a', '1'); INSERT INTO config VALUES ('b', '2');"
                         "INSERT INTO config VALUES ('a', '3');");
    const osk::Preferences prefs(con);
    // "a" was inserted as 1 and then as 3, and the lookup gives 3: rows loaded later replace
    // earlier ones.
    EXPECT_EQ(prefs.asInteger("a"), 3);
    EXPECT_EQ(prefs.asInteger("b"), 2);
}

TEST(PreferencesTest, MissingTableIsADatabaseError) {
    osk_test::TempDir dir;
    sqlite3x::sqlite3_connection con(dir.file("empty.db"));
    // A fresh file has no config table, and the constructor itself throws instead of leaving the
    // failure to a lookup.
    EXPECT_THROW(osk::Preferences prefs(con), sqlite3x::database_error);
}
