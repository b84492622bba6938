// The database layer: a small object wrapper over SQLite's C interface.
// Every SQLite failure is thrown as sqlite3x::database_error.
#pragma once

#include <string>

#include "db/sqlite/sqlite3x_command.h"
#include "db/sqlite/sqlite3x_connection.h"
#include "db/sqlite/sqlite3x_cursor.h"
#include "db/sqlite/sqlite3x_exception.h"
#include "db/sqlite/sqlite3x_settings_db.h"
#include "db/sqlite/sqlite3x_table_generator.h"
#include "db/sqlite/sqlite3x_transaction.h"

namespace sqlite3x {

// True for SQLite's OK, ROW and DONE result codes.
bool rc_is_okay(int rc);

}  // namespace sqlite3x

// Whether the database file holds the table. A missing file holds none (and is
// not created); a file that is not a database throws sqlite3x::database_error.
bool tableExists(const std::string& file, const std::string& table);
