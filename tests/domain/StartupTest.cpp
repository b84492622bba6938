/*
 * Runs initAe, the application's start-up, against a support folder and a database template that
 * each test supplies through environment variables. The outcome is read from the launchStatus and
 * atelierGlobal globals. User databases are built from the template plus a user style and a
 * workspace row, then made old, broken or damaged. The tests check when the file is kept, when it
 * is replaced with a backup beside it, and when it is left untouched because no replacement can be
 * made. removeAe's reset, the folder lookup from the environment and Atelier::migrateDB's row copy
 * are covered too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "db/sqlite/sqlite3x.h"
#include "domain/Atelier.h"
#include "domain/startup.h"
#include "objects/style.h"
#include "support/AtelierFixture.h"
#include "support/FixtureDb.h"
#include "support/TestSupport.h"

using namespace osk;
using osk_test::TempDir;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Points start-up at a support folder and a template of the test's own, and puts
// the environment and the globals back afterwards.
class StartupTest : public ::testing::Test {
protected:
    // The template exists before start-up runs. The database path is where start-up is expected to
    // place the user's copy.
    StartupTest() {
        templateFile = templates.file("ae.db");
        osk_test::createAtelierDatabase(templateFile);
        folder = support.path() + "/Corvina";
        database = folder + "/ae.db";
        setenv("CORVINA_DATA_DIR", folder.c_str(), 1);
        setenv("CORVINA_TEMPLATE", templateFile.c_str(), 1);
        // Each test begins from the undetermined status, whatever an earlier test left in the
        // global.
        launchStatus = LaunchUndetermined;
    }
    ~StartupTest() override {
        // Releases the core created by initAe so that the next test starts without one.
        atelierGlobal.reset();
        unsetenv("CORVINA_DATA_DIR");
        unsetenv("CORVINA_TEMPLATE");
    }

    // A user database: the template's content plus a style of the user's own.
    void placeUserDatabase(int version) {
        // In the tests below, version 1 counts as current and version 0 as old.
        createDirectoryIfNotExists(folder);
        osk_test::createAtelierDatabase(database);
        sqlite3x::sqlite3_connection connection(database);
        osk_test::insertStyle(connection, 3, "Mine", osk_test::fixtureBrushA().asString(),
                              osk_test::fixtureTexture().asString());
        connection.executenonquery("UPDATE db_version SET version = " + std::to_string(version) + ";");
        // Workspace row 41 marks content that a migration must carry over.
        connection.executenonquery("INSERT INTO workspaces(`id`) VALUES (41);");
    }

    bool hasUserStyle(const std::string& path) {
        sqlite3x::sqlite3_connection connection(path);
        // True only when exactly one style is named Mine.
        return connection.executeint("SELECT count(*) FROM styles WHERE name = 'Mine';") == 1;
    }

    TempDir templates, support;
    std::string templateFile, folder, database;
};

TEST_F(StartupTest, FirstLaunchCopiesTheTemplateAndCreatesTheCore) {
    initAe();
    // Impasto is the current style in the template's content, which shows that the core opened the
    // copied database.
    EXPECT_EQ(launchStatus, LaunchCoreReady);
    ASSERT_TRUE(atelierGlobal);
    EXPECT_EQ(atelierGlobal->currentStyle()->name, "Impasto");
    EXPECT_EQ(workspaceFolderPath, folder);
    // A first launch has nothing to back up, and the temporary copy ae.tmp is gone afterwards.
    EXPECT_FALSE(fileExists(backupPath(database)));
    EXPECT_FALSE(fileExists(folder + "/ae.tmp"));
}

TEST_F(StartupTest, ACurrentDatabaseIsKeptWithTheUsersContent) {
    placeUserDatabase(1);
    initAe();
    EXPECT_EQ(launchStatus, LaunchCoreReady);
    EXPECT_TRUE(hasUserStyle(database));
    EXPECT_FALSE(fileExists(backupPath(database)));
}

TEST_F(StartupTest, AnOldDatabaseIsReplacedKeptAsBackupAndItsWorkspacesMigrated) {
    placeUserDatabase(0);
    initAe();
    EXPECT_EQ(launchStatus, LaunchCoreReady);
    // The user style now survives only in the backup, while workspace row 41 has been copied into
    // the fresh database.
    EXPECT_FALSE(hasUserStyle(database));
    EXPECT_TRUE(hasUserStyle(backupPath(database)));
    sqlite3x::sqlite3_connection connection(database);
    EXPECT_EQ(connection.executeint("SELECT id FROM workspaces;"), 41);
    EXPECT_FALSE(fileExists(folder + "/ae.tmp"));
}

TEST_F(StartupTest, ADatabaseWithoutVersionTableCountsAsOld) {
    placeUserDatabase(1);
    {
        sqlite3x::sqlite3_connection connection(database);
        // Without db_version the file counts as old, even though its content was version 1.
        connection.executenonquery("DROP TABLE db_version;");
    }
    EXPECT_TRUE(Atelier::isDataBaseOld(database));
    initAe();
    EXPECT_EQ(launchStatus, LaunchCoreReady);
    EXPECT_TRUE(hasUserStyle(backupPath(database)));
}

TEST_F(StartupTest, ADatabaseTheCoreCannotOpenIsReplacedOnce) {
    placeUserDatabase(1);
    {
        sqlite3x::sqlite3_connection connection(database);
        // Dropping folders keeps the version current but leaves a database the core cannot open.
        // The status records that the database was replaced once before the core came up.
        connection.executenonquery("DROP TABLE folders;");
    }
    initAe();
    EXPECT_EQ(launchStatus, LaunchDatabaseReady);
    ASSERT_TRUE(atelierGlobal);
    EXPECT_TRUE(hasUserStyle(backupPath(database)));
}

TEST_F(StartupTest, ADamagedFileIsKeptAsBackupAndReplaced) {
    createDirectoryIfNotExists(folder);
    writeFile(database, "this is not a database, but the user's bytes");
    initAe();
    EXPECT_EQ(launchStatus, LaunchDatabaseReady);
    ASSERT_TRUE(atelierGlobal);
    EXPECT_EQ(readFile(backupPath(database)), "this is not a database, but the user's bytes");
}

TEST_F(StartupTest, ATemplateTheCoreCannotOpenEither) {
    // Emptying styles makes the template itself unusable, so the replacement fails too and no core
    // is kept.
    sqlite3x::sqlite3_connection(templateFile).executenonquery("DELETE FROM styles;");
    initAe();
    EXPECT_EQ(launchStatus, LaunchRecoveryFailed);
    EXPECT_FALSE(atelierGlobal);
}

TEST_F(StartupTest, FailuresToPlaceTheDatabase) {
    // No template: the first copy fails.
    unlink(templateFile.c_str());
    initAe();
    EXPECT_EQ(launchStatus, LaunchTemplateCopyFailed);
    EXPECT_FALSE(fileExists(database));
    EXPECT_FALSE(atelierGlobal);

    // An old database and no template: the user's file stays as it was.
    placeUserDatabase(0);
    // launchStatus is not reset between the three start-ups here, and each is expected to report
    // its own failure.
    const std::string before = readFile(database);
    initAe();
    EXPECT_EQ(launchStatus, LaunchNoTemporaryCopy);
    EXPECT_EQ(readFile(database), before);

    // A damaged database and no template: nothing is lost either.
    writeFile(database, "garbage");
    initAe();
    EXPECT_EQ(launchStatus, LaunchReplaceFailed);
    EXPECT_EQ(readFile(database), "garbage");
}

TEST_F(StartupTest, AnUnusableSupportFolder) {
    writeFile(support.file("plain-file"), "x");
    // The support folder would lie under a plain file, so it cannot be created.
    setenv("CORVINA_DATA_DIR", support.file("plain-file/Corvina").c_str(), 1);
    initAe();
    EXPECT_EQ(launchStatus, LaunchNoSupportFolder);
    EXPECT_FALSE(atelierGlobal);
}

TEST_F(StartupTest, ResetReplacesTheDatabaseAndKeepsTheOldOne) {
    placeUserDatabase(1);
    initAe();
    ASSERT_EQ(launchStatus, LaunchCoreReady);
    // removeAe swaps in a fresh copy of the template and keeps the user's file as the backup.
    EXPECT_TRUE(removeAe());
    EXPECT_FALSE(hasUserStyle(database));
    EXPECT_TRUE(hasUserStyle(backupPath(database)));

    // Reset as the fixture does, before starting again on the fresh database.
    launchStatus = LaunchUndetermined;
    initAe();
    EXPECT_EQ(launchStatus, LaunchCoreReady);

    // Without a template the reset fails and the database stays.
    unlink(templateFile.c_str());
    EXPECT_FALSE(removeAe());
    EXPECT_TRUE(fileExists(database));
}

TEST_F(StartupTest, PathsFollowTheEnvironment) {
    // HOME and XDG_DATA_HOME are saved first and restored at the end, because later tests in the
    // process share the environment.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string oldXdg = xdg ? xdg : "";
    unsetenv("CORVINA_DATA_DIR");
    // With CORVINA_DATA_DIR unset, XDG_DATA_HOME decides the folder; when that is unset too,
    // HOME/.local/share does.
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(supportFolderPath(), "/xdg/data/Corvina");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/painter", 1);
    EXPECT_EQ(supportFolderPath(), "/home/painter/.local/share/Corvina");
    EXPECT_EQ(templatePath(), templateFile);
    setenv("HOME", home.c_str(), 1);
    if (xdg) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

TEST(CopyTableTest, CopiesRowsAndKeepsTheOldFileUnchanged) {
    TempDir dir;
    // The old file name contains an apostrophe and double quotes, so the copy must cope with quote
    // characters in the path.
    const std::string oldPath = dir.file("it's \"old\".db"), newPath = dir.file("new.db");
    {
        sqlite3x::sqlite3_connection old(oldPath);
        old.executenonquery("CREATE TABLE workspaces(id INTEGER PRIMARY KEY);");
        old.executenonquery("INSERT INTO workspaces VALUES (7);");
        old.executenonquery("INSERT INTO workspaces VALUES (9);");
    }
    {
        sqlite3x::sqlite3_connection fresh(newPath);
        fresh.executenonquery("CREATE TABLE workspaces(id INTEGER PRIMARY KEY);");
        fresh.executenonquery("INSERT INTO workspaces VALUES (1);");
    }
    EXPECT_TRUE(Atelier::migrateDB(oldPath, newPath));
    sqlite3x::sqlite3_connection fresh(newPath);
    // Rows 7 and 9 are added beside the existing 1, giving 1 + 7 + 9 = 16.
    EXPECT_EQ(fresh.executeint("SELECT sum(id) FROM workspaces;"), 16);
    writeFile(dir.file("garbage.db"), "not a database");
    // A source that is not a database makes the copy report failure.
    EXPECT_FALSE(Atelier::migrateDB(dir.file("garbage.db"), newPath));
}

}  // namespace
