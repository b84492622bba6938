/*
 * Collects column definitions for one new table and turns them into a single create table
 * statement. The constructor refuses a name that sqlite_master already lists as a table, comparing
 * without case. operator() appends definitions in call order for chaining. create joins them with
 * commas after the quoted name and runs the statement on the connection held by reference.
 */
#include "db/sqlite/sqlite3x_table_generator.h"

#include <vector>

#include "db/sqlite/sqlite3x_command.h"
#include "db/sqlite/sqlite3x_connection.h"
#include "db/sqlite/sqlite3x_exception.h"

namespace sqlite3x {

struct table_generator::impl {
    sqlite3_connection& con;
    std::string name;
    std::vector<std::string> fields;
};

namespace {

// The name as a quoted SQL identifier, so no table name can change the statement.
std::string quotedIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        // Doubling each quote keeps it inside the identifier: the name a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

table_generator::table_generator(sqlite3_connection& connection, const std::string& name)
    : m_pimpl(new impl{connection, name, {}}) {
    // Bound, not pasted in: table names compare without regard to case, as SQLite does.
    sqlite3_command command(connection,
                            std::string("select count(*) from sqlite_master where type like 'table' and "
                                        "name = ? collate nocase"));
    command.bind(1, name);
    // Example: an existing table Users makes the name "users" throw here.
    if (command.executeint() != 0)
        throw database_error("table_generator() db table '%s' already exists.", name.c_str());
}

table_generator::~table_generator() = default;

table_generator& table_generator::operator()(const std::string& field) {
    m_pimpl->fields.push_back(field);
    return *this;
}

void table_generator::create() {
    if (m_pimpl->fields.empty())
        throw database_error(
            "table_generator::operator(): cannot create a table with no fields. Try using operator()(string) to add "
            "fields.");
    std::string sql = "create table " + quotedIdentifier(m_pimpl->name) + "(";
    for (size_t i = 0; i < m_pimpl->fields.size(); ++i) {
        if (i) sql += ",";
        sql += m_pimpl->fields[i];
    }
    sql += ");";
    m_pimpl->con.executenonquery(sql);
}

}  // namespace sqlite3x
