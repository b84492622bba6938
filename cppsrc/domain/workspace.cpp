/*
 * Manages a table that marks an open project. The constructor clears the table and inserts one row
 * with a fresh id, and the destructor clears it again. A row that Check or RecoverSessionID finds
 * at start-up therefore comes from a session that ended without closing.
 */
#include "domain/workspace.h"

#include <stdexcept>

#include "db/sqlite/sqlite3x.h"

namespace osk {

WorkSpace::WorkSpace(sqlite3x::sqlite3_connection& connection) : connection_(connection) {
    CreateTableIfNotExists(connection_);
    EraseAllWorkspaces(connection_);
    // Inserting NULL into the INTEGER PRIMARY KEY lets SQLite choose the id.
    connection_.executenonquery("INSERT INTO workspaces(id) SELECT NULL;");
    if (connection_.changes() != 1) throw std::runtime_error("Error creating workspace");
    id_ = static_cast<int>(connection_.insertid());
}

WorkSpace::~WorkSpace() {
    try {
        EraseAllWorkspaces(connection_);
    } catch (...) {
        // The row is bookkeeping only; a failing delete must not end the program.
    }
}

void WorkSpace::CreateTableIfNotExists(sqlite3x::sqlite3_connection& connection) {
    connection.executenonquery("CREATE TABLE IF NOT EXISTS `main`.`workspaces` (`id` INTEGER NOT NULL, PRIMARY KEY (`id`) );");
}

bool WorkSpace::EraseAllWorkspaces(sqlite3x::sqlite3_connection& connection) {
    connection.executenonquery("DELETE FROM workspaces; ");
    // Zero or several deleted rows give false; the constructor ignores the result.
    return connection.changes() == 1;
}

bool WorkSpace::Check(sqlite3x::sqlite3_connection& connection) {
    CreateTableIfNotExists(connection);
    sqlite3x::sqlite3_command command(connection, "SELECT * FROM workspaces;");
    sqlite3x::sqlite3_cursor cursor = command.executecursor();
    return cursor.step();
}

int WorkSpace::RecoverSessionID(sqlite3x::sqlite3_connection& connection) {
    // Unlike Check, this does not create the table first.
    sqlite3x::sqlite3_command command(connection, "SELECT * FROM workspaces;");
    sqlite3x::sqlite3_cursor cursor = command.executecursor();
    return cursor.step() ? cursor.getint(0) : -1;
}

std::string WorkSpace::Name(int id, const std::string& folder, const std::string& fileName) {
    // For example, id 7, folder /data and fileName .db give /data/workspace_7.db.
    return folder + "/" + "workspace_" + std::to_string(id) + fileName;
}

}  // namespace osk
