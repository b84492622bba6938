/*
 * Tests for WorkSpace, whose database row exists only while a WorkSpace object is alive:
 * construction inserts it and destruction removes it. The static helpers look at that table to
 * find a row left behind after a session ended abnormally. They report its id, or -1 when the
 * table is empty, and can erase every row.
 */
#include <gtest/gtest.h>

#include "db/sqlite/sqlite3x.h"
#include "domain/workspace.h"
#include "support/TestSupport.h"

using osk::WorkSpace;

TEST(WorkSpace, RowLivesWithTheObject) {
    osk_test::TempDir dir;
    sqlite3x::sqlite3_connection db(dir.file("ae.db"));
    EXPECT_FALSE(WorkSpace::Check(db));
    EXPECT_EQ(WorkSpace::RecoverSessionID(db), -1);
    {
        WorkSpace ws(db);
        EXPECT_EQ(ws.id(), 1);
        EXPECT_TRUE(WorkSpace::Check(db));
        EXPECT_EQ(WorkSpace::RecoverSessionID(db), 1);
    }
    // After the destructor runs, Check finds no rows again.
    EXPECT_FALSE(WorkSpace::Check(db));  // a normal close leaves nothing behind
}

TEST(WorkSpace, SurvivingRowIsFoundAndReplaced) {
    osk_test::TempDir dir;
    {
        sqlite3x::sqlite3_connection db(dir.file("ae.db"));
        WorkSpace::CreateTableIfNotExists(db);
        db.executenonquery("INSERT INTO workspaces(id) VALUES(5);");  // left by a session that crashed
    }
    sqlite3x::sqlite3_connection db(dir.file("ae.db"));
    EXPECT_TRUE(WorkSpace::Check(db));
    EXPECT_EQ(WorkSpace::RecoverSessionID(db), 5);
    EXPECT_TRUE(WorkSpace::EraseAllWorkspaces(db));
    // The second erase returns false because the table is already empty.
    EXPECT_FALSE(WorkSpace::EraseAllWorkspaces(db));
    WorkSpace ws(db);
    EXPECT_EQ(ws.id(), 1);  // the emptied table starts again at 1
}

TEST(WorkSpace, FileName) {
    // The directory and a separator come first; the id and file name are then joined with no
    // separator between them.
    EXPECT_EQ(WorkSpace::Name(7, "/tmp/x", "project.cvn"), "/tmp/x/workspace_7project.cvn");
}
