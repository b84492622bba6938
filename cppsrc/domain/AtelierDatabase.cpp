// The core's database versioning and migration, used by start-up before any core exists.
#include <string>

#include <sqlite3.h>

#include "db/sqlite/sqlite3x.h"
#include "domain/Atelier.h"

namespace osk {

namespace {

// Tables whose rows outlive an upgrade: the record of an open project, so a crashed
// session can still be recovered after the database was replaced.
struct MigratedTable {
    const char* name;
    const char* declarations;
    const char* columns;
};

const MigratedTable kMigratedTables[] = {
    {"workspaces", "`id` INTEGER NOT NULL, PRIMARY KEY (`id`)", "`id`"},
};

}  // namespace

bool Atelier::dbVersionTableExists(sqlite3x::sqlite3_connection& connection) {
    sqlite3x::sqlite3_command command(
        connection, std::string("SELECT name FROM sqlite_master WHERE type='table' AND name='db_version';"));
    sqlite3x::sqlite3_cursor cursor(command);
    return cursor.step();
}

int Atelier::dbVersion(sqlite3x::sqlite3_connection& connection) {
    sqlite3x::sqlite3_command command(connection, std::string("SELECT version FROM db_version;"));
    sqlite3x::sqlite3_cursor cursor(command);
    return cursor.step() ? cursor.getint(0) : 0;
}

bool Atelier::isDataBaseOld(const std::string& path) {
    sqlite3x::sqlite3_connection connection;
    // Read-only: asking for the version must never create or change the file.
    connection.open(path, SQLITE_OPEN_READONLY);
    return !dbVersionTableExists(connection) || dbVersion(connection) < minDbVersion();
}

bool Atelier::migrateDB(const std::string& oldPath, const std::string& newPath) {
    try {
        for (const MigratedTable& table : kMigratedTables)
            if (tableExists(oldPath, table.name))
                copyTable(oldPath, newPath, table.name, table.declarations, table.columns);
        return true;
    } catch (...) {
        return false;
    }
}

// Table names, declarations and column lists are the program's own; the old file's
// path comes from outside, so it is bound rather than written into the statement.
void Atelier::copyTable(const std::string& oldPath, const std::string& newPath, const std::string& table,
                        const std::string& columnDeclarations, const std::string& columnList) {
    sqlite3x::sqlite3_connection connection(newPath);
    {
        sqlite3x::sqlite3_command attach(connection, std::string("attach database ? as src"));
        attach.bind(1, oldPath);
        attach.executenonquery();
    }
    connection.executenonquery("DROP TABLE IF EXISTS `main`.`" + table + "`;");
    connection.executenonquery("CREATE TABLE IF NOT EXISTS `main`.`" + table + "` (" + columnDeclarations + " );");
    connection.executenonquery("INSERT INTO `main`.`" + table + "`(" + columnList + ") SELECT " + columnList +
                               " FROM `src`.`" + table + "`;");
}

}  // namespace osk
