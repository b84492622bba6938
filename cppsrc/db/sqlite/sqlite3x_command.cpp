/*
 * Owns one prepared SQLite statement and drives it through a cursor. prepare compiles text,
 * finalizing any earlier statement first, and caches the result column count. The bind overloads
 * set 1-based parameters and turn every non-OK code into database_error. Each execute variant
 * builds a cursor on this command, steps it and reads column 0 of the first row, throwing when
 * there is none. Wide text is converted to UTF-8 before it reaches SQLite.
 */
#include "db/sqlite/sqlite3x_command.h"

#include <cwchar>

#include "db/sqlite/sqlite3x_connection.h"
#include "db/sqlite/sqlite3x_cursor.h"
#include "db/sqlite/sqlite3x_exception.h"
#include "db/sqlite/sqlite3x_text.h"

namespace sqlite3x {

sqlite3_command::sqlite3_command(sqlite3_connection& connection) : con_(connection) {}

sqlite3_command::sqlite3_command(sqlite3_connection& connection, const char* sql, int length)
    : con_(connection) {
    prepare(sql, length);
}

sqlite3_command::sqlite3_command(sqlite3_connection& connection, const std::string& sql) : con_(connection) {
    prepare(sql);
}

sqlite3_command::sqlite3_command(sqlite3_connection& connection, const std::wstring& sql) : con_(connection) {
    prepare(sql);
}

sqlite3_command::~sqlite3_command() {
    if (stmt_) sqlite3_finalize(stmt_);
}

void sqlite3_command::prepare(const char* sql, int length) {
    // A null pointer is prepared as empty text. A negative length means the text runs to its
    // terminating zero.
    if (!sql) sql = "";
    prepareText(length < 0 ? std::string(sql) : std::string(sql, static_cast<size_t>(length)));
}

void sqlite3_command::prepare(const std::string& sql) { prepareText(sql); }

void sqlite3_command::prepare(const std::wstring& sql) { prepareText(toUtf8(sql)); }

void sqlite3_command::prepareText(const std::string& sql) {
    if (stmt_) {
        // The previous statement goes whatever its last step reported.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        argc_ = 0;
    }
    if (!con_.db()) throw database_error("database is not open");
    const char* tail = nullptr;
    // The explicit size tells SQLite where the text ends. Any text after the first statement,
    // returned in tail, is ignored.
    if (sqlite3_prepare_v2(con_.db(), sql.c_str(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK) {
        stmt_ = nullptr;
        throw database_error("sqlite3_command::prepare([%s]) failed. Reason=[%s]", sql.c_str(),
                             con_.errormsg().c_str());
    }
    // SQLite leaves the statement null for text that holds no statement, such as blanks or a
    // comment, and then the column count is 0.
    argc_ = stmt_ ? sqlite3_column_count(stmt_) : 0;
}

void sqlite3_command::finalize() {
    if (!stmt_) return;
    // The members are cleared before finalizing, so a throwing finalize still leaves the command
    // unprepared rather than holding a released handle.
    sqlite3_stmt* statement = stmt_;
    stmt_ = nullptr;
    argc_ = 0;
    if (sqlite3_finalize(statement) != SQLITE_OK) throw database_error(con_);
}

void sqlite3_command::checkBind(int rc) {
    if (rc != SQLITE_OK) throw database_error(con_);
}

void sqlite3_command::bind(int index) { checkBind(sqlite3_bind_null(stmt_, index)); }

void sqlite3_command::bind(int index, int value) { checkBind(sqlite3_bind_int(stmt_, index, value)); }

void sqlite3_command::bind(int index, long long value) { checkBind(sqlite3_bind_int64(stmt_, index, value)); }

void sqlite3_command::bind(int index, double value) { checkBind(sqlite3_bind_double(stmt_, index, value)); }

void sqlite3_command::bind(int index, const char* text, int length) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may
    // change or go away right after.
    checkBind(sqlite3_bind_text(stmt_, index, text, length, SQLITE_TRANSIENT));
}

void sqlite3_command::bind(int index, const std::string& text) {
    checkBind(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void sqlite3_command::bind(int index, const wchar_t* text, int bytes) {
    if (!text) {
        bind(index);
        return;
    }
    // A negative count means the text is zero-terminated. Otherwise bytes is divided by
    // sizeof(wchar_t), dropping any partial character. Example: 10 bytes with a 4-byte wchar_t
    // bind 2 characters.
    const size_t count = bytes < 0 ? std::wcslen(text) : static_cast<size_t>(bytes) / sizeof(wchar_t);
    bind(index, toUtf8(std::wstring(text, count)));
}

void sqlite3_command::bind(int index, const std::wstring& text) { bind(index, toUtf8(text)); }

void sqlite3_command::bind(int index, const void* data, std::size_t bytes) {
    checkBind(sqlite3_bind_blob64(stmt_, index, data, bytes, SQLITE_TRANSIENT));
}

sqlite3_cursor sqlite3_command::executecursor() { return sqlite3_cursor(*this); }

void sqlite3_command::executenonquery() {
    sqlite3_cursor cursor(*this);
    // Only one step is taken. That covers statements without rows, while a statement that yields
    // rows runs only as far as its first.
    cursor.step();
    cursor.close();
}

sqlite3_cursor sqlite3_command::firstRow() {
    sqlite3_cursor cursor(*this);
    if (!cursor.step()) throw database_error("nothing to read");
    return cursor;
}

int sqlite3_command::executeint() { return firstRow().getint(0); }

long long sqlite3_command::executeint64() { return firstRow().getint64(0); }

double sqlite3_command::executedouble() { return firstRow().getdouble(0); }

std::string sqlite3_command::executestring() { return firstRow().getstring(0); }

// SQLite's own buffer dies with the reset that closing the cursor does, so the
// value is kept in the command until its next execute.
const char* sqlite3_command::executestring(int& size) {
    lastValue_ = firstRow().getstring(0);
    size = static_cast<int>(lastValue_.size());
    return lastValue_.c_str();
}

std::wstring sqlite3_command::executestring16() { return firstRow().getstring16(0); }

std::string sqlite3_command::executeblob() { return firstRow().getblob(0); }

const void* sqlite3_command::executeblob(int& size) {
    // The blob is kept in lastValue_, like the text above. The pointer stays usable until the next
    // call that replaces lastValue_.
    lastValue_ = firstRow().getblob(0);
    size = static_cast<int>(lastValue_.size());
    return lastValue_.data();
}

int sqlite3_command::colcount() {
    // Empty statement text also leaves stmt_ null, so this throws after such a prepare too.
    if (!stmt_) throw database_error("sqlite3_command::colcount(): statement has not been prepared");
    return argc_;
}

bool sqlite3_command::reset() {
    // A command without a statement counts as reset.
    return !stmt_ || sqlite3_reset(stmt_) == SQLITE_OK;
}

}  // namespace sqlite3x
