/*
 * Reads rows through a sqlite3_command that the cursor points at but does not own. Every copy
 * shares that command's statement, column count and refs_ counter. Constructing or copying a
 * cursor raises refs_, and close lowers it, resetting the statement only when the count reaches
 * zero. Each column accessor first checks that the cursor is open and the index lies in
 * 0..argc_-1, then reads the current row directly from SQLite. step maps SQLITE_ROW to true and
 * SQLITE_DONE to false, and turns any other code into a database_error with the connection's
 * message.
 */
#include "db/sqlite/sqlite3x_cursor.h"

#include <sqlite3.h>

#include "db/sqlite/sqlite3x_command.h"
#include "db/sqlite/sqlite3x_connection.h"
#include "db/sqlite/sqlite3x_exception.h"
#include "db/sqlite/sqlite3x_text.h"

namespace sqlite3x {

sqlite3_cursor::sqlite3_cursor() = default;

// Only a pointer is held, so the command must outlive every cursor on it.
sqlite3_cursor::sqlite3_cursor(sqlite3_command& command) : cmd_(&command) { ++cmd_->refs_; }

sqlite3_cursor::sqlite3_cursor(const sqlite3_cursor& other) : cmd_(other.cmd_) {
    if (cmd_) ++cmd_->refs_;
}

sqlite3_cursor::~sqlite3_cursor() { close(); }

sqlite3_cursor& sqlite3_cursor::operator=(const sqlite3_cursor& other) {
    // Without this guard, close() would null cmd_, which here is also other.cmd_. The cursor would
    // end up closed, and a last reference would have reset the statement.
    if (this == &other) return *this;
    close();
    cmd_ = other.cmd_;
    if (cmd_) ++cmd_->refs_;
    return *this;
}

bool sqlite3_cursor::step() {
    if (!cmd_) throw database_error("sqlite3_cursor::step(): reader is closed");
    if (!cmd_->stmt_) throw database_error("sqlite3_cursor::step(): statement has not been prepared");
    switch (sqlite3_step(cmd_->stmt_)) {
        case SQLITE_ROW: return true;
        case SQLITE_DONE: return false;
        default: throw database_error(cmd_->con_);
    }
}

void sqlite3_cursor::reset() {
    if (!cmd_) throw database_error("sqlite3_cursor::reset(): reader is closed");
    // The command's reset reports failure as false, which becomes an exception carrying SQLite's
    // error text.
    if (!cmd_->reset()) throw database_error("sqlite3_cursor::reset() db error: %s", cmd_->con_.errormsg().c_str());
}

void sqlite3_cursor::close() {
    if (!cmd_) return;
    // Example: a cursor and its copy give refs_ 2. Closing the first leaves 1 and no reset;
    // closing the second reaches 0 and resets the statement.
    if (--cmd_->refs_ == 0) cmd_->reset();
    cmd_ = nullptr;
}

int sqlite3_cursor::colcount() {
    if (!cmd_) throw database_error("sqlite3_cursor::colcount(): reader is closed");
    // This is the count the command recorded, not a fresh query of the statement.
    return cmd_->argc_;
}

void sqlite3_cursor::check(const char* tag, int index) {
    if (!cmd_) throw database_error("sqlite3_cursor::%s(%d): reader is closed", tag, index);
    // With argc_ 3, indexes 0 to 2 pass, and 3 or -1 throw. Neither stmt_ nor the presence of a
    // current row is checked here.
    if (index < 0 || index >= cmd_->argc_)
        throw database_error("sqlite3_cursor::%s(%d): index out of range", tag, index);
}

bool sqlite3_cursor::isnull(int index) {
    check("isnull", index);
    return sqlite3_column_type(cmd_->stmt_, index) == SQLITE_NULL;
}

int sqlite3_cursor::coltype(int index) {
    check("coltype", index);
    return sqlite3_column_type(cmd_->stmt_, index);
}

int sqlite3_cursor::getint(int index) {
    check("getint", index);
    return sqlite3_column_int(cmd_->stmt_, index);
}

long long sqlite3_cursor::getint64(int index) {
    check("getint64", index);
    return sqlite3_column_int64(cmd_->stmt_, index);
}

double sqlite3_cursor::getdouble(int index) {
    check("getdouble", index);
    return sqlite3_column_double(cmd_->stmt_, index);
}

std::string sqlite3_cursor::getstring(int index) {
    int size = 0;
    const char* text = getstring(index, size);
    // A NULL column yields a null pointer and so an empty string, the same as empty text.
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

const char* sqlite3_cursor::getstring(int index, int& size) {
    check("string", index);
    // The text pointer first, then its byte count (SQLite's documented order).
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(cmd_->stmt_, index));
    size = sqlite3_column_bytes(cmd_->stmt_, index);
    return text;
}

std::wstring sqlite3_cursor::getstring16(int index) {
    check("wstring", index);
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(cmd_->stmt_, index));
    const int size = sqlite3_column_bytes(cmd_->stmt_, index);
    // The UTF-8 bytes are converted. A NULL column or empty text gives an empty wide string
    // through toWide.
    return toWide(text, static_cast<size_t>(size));
}

std::string sqlite3_cursor::getblob(int index) {
    int size = 0;
    const void* data = getblob(index, size);
    // SQLite returns a null pointer both for NULL and for a zero-length blob, so both give an
    // empty string.
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

const void* sqlite3_cursor::getblob(int index, int& size) {
    check("string", index);
    const void* data = sqlite3_column_blob(cmd_->stmt_, index);
    size = sqlite3_column_bytes(cmd_->stmt_, index);
    return data;
}

std::string sqlite3_cursor::getcolname(int index) {
    check("string", index);
    const char* name = sqlite3_column_name(cmd_->stmt_, index);
    // A null name from SQLite, as on allocation failure, gives an empty string.
    return name ? std::string(name) : std::string();
}

std::wstring sqlite3_cursor::getcolname16(int index) {
    check("wstring", index);
    const char* name = sqlite3_column_name(cmd_->stmt_, index);
    return name ? toWide(name, std::char_traits<char>::length(name)) : std::wstring();
}

}  // namespace sqlite3x
