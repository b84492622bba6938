/*
 * Keeps key/value pairs in the settings table, reaching the database only through con_;
 * connection() turns a closed store into a throw. Every set runs the same insert through store,
 * and the key column's ON CONFLICT REPLACE turns a second insert of a key into a replacement.
 * Every get runs the select through fetch, which swallows all exceptions into false.
 */
#include "db/sqlite/sqlite3x_settings_db.h"

#include "db/sqlite/sqlite3x_command.h"
#include "db/sqlite/sqlite3x_connection.h"
#include "db/sqlite/sqlite3x_cursor.h"
#include "db/sqlite/sqlite3x_exception.h"

namespace sqlite3x {

const std::string SettingsDb_Set_SQL = "insert into settings values(?,?)";
const std::string SettingsDb_Get_SQL = "select value from settings where key = ?";

namespace {
const char* const CreateSettingsTable =
    "create table if not exists settings(key PRIMARY KEY ON CONFLICT REPLACE,value)";
}

settings_db::settings_db() = default;

settings_db::settings_db(const std::string& file) { open(file); }

settings_db::~settings_db() = default;

void settings_db::open(const std::string& file) {
    // A failed open leaves con_ null, because the new connection throws before reset. If init
    // throws, the connection stays set.
    close();
    con_.reset(new sqlite3_connection(file));
    init();
}

void settings_db::close() { con_.reset(); }

sqlite3_connection& settings_db::connection() {
    if (!con_) throw database_error("database is not open");
    return *con_;
}

void settings_db::init() { connection().executenonquery(CreateSettingsTable); }

void settings_db::clear() { connection().executenonquery("delete from settings"); }

// The clause is pasted after a space. For example, "where key like 'window.%'" gives "delete from
// settings where key like 'window.%'".
void settings_db::clear(const std::string& where) { connection().executenonquery("delete from settings " + where); }

template <typename Bind>
void settings_db::store(const std::string& key, Bind bindValue) {
    sqlite3_command command(connection(), SettingsDb_Set_SQL);
    // The key is always parameter 1, and the callback binds the value as parameter 2.
    command.bind(1, key);
    bindValue(command);
    command.executenonquery();
}

void settings_db::set(const std::string& key, int value) {
    store(key, [&](sqlite3_command& c) { c.bind(2, value); });
}

void settings_db::set(const std::string& key, long long value) {
    store(key, [&](sqlite3_command& c) { c.bind(2, value); });
}

void settings_db::set(const std::string& key, bool value) {
    // Stored as 1 or 0; the bool get reads it back as executeint() != 0.
    store(key, [&](sqlite3_command& c) { c.bind(2, value ? 1 : 0); });
}

void settings_db::set(const std::string& key, double value) {
    store(key, [&](sqlite3_command& c) { c.bind(2, value); });
}

void settings_db::set(const std::string& key, const std::string& value) {
    store(key, [&](sqlite3_command& c) { c.bind(2, value); });
}

void settings_db::set(const std::string& key, const char* value) {
    set(key, std::string(value ? value : ""));
}

template <typename Read>
bool settings_db::fetch(const std::string& key, Read readValue) {
    // A closed store, a failed prepare or a missing key all throw inside this block and end as
    // false. value is assigned only after its read succeeded, so it stays untouched on failure.
    try {
        sqlite3_command command(connection(), SettingsDb_Get_SQL);
        command.bind(1, key);
        readValue(command);
        return true;
    } catch (...) {
        return false;
    }
}

bool settings_db::get(const std::string& key, int& value) {
    return fetch(key, [&](sqlite3_command& c) { value = c.executeint(); });
}

bool settings_db::get(const std::string& key, long long& value) {
    return fetch(key, [&](sqlite3_command& c) { value = c.executeint64(); });
}

bool settings_db::get(const std::string& key, bool& value) {
    return fetch(key, [&](sqlite3_command& c) { value = c.executeint() != 0; });
}

bool settings_db::get(const std::string& key, double& value) {
    return fetch(key, [&](sqlite3_command& c) { value = c.executedouble(); });
}

bool settings_db::get(const std::string& key, std::string& value) {
    return fetch(key, [&](sqlite3_command& c) { value = c.executestring(); });
}

}  // namespace sqlite3x
