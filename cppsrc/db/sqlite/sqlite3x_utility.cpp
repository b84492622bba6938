/*
 * Holds a result-code test and a standalone check of whether a database file lists a name in
 * sqlite_master.
 */
#include <sqlite3.h>

#include "db/sqlite/sqlite3x.h"

namespace sqlite3x {

bool rc_is_okay(int rc) { return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE; }

}  // namespace sqlite3x

bool tableExists(const std::string& file, const std::string& table) {
    sqlite3x::sqlite3_connection connection;
    try {
        // Read-only, so a missing file is not created; any open failure reports false. The query
        // matches objects of every type, not only tables.
        connection.open(file, SQLITE_OPEN_READONLY);
    } catch (const sqlite3x::database_error&) {
        return false;
    }
    // The table name is bound, so no name can change the statement.
    sqlite3x::sqlite3_command command(connection, std::string("SELECT name FROM sqlite_master WHERE name=?"));
    command.bind(1, table);
    sqlite3x::sqlite3_cursor cursor = command.executecursor();
    const bool found = cursor.step();
    cursor.close();
    return found;
}
