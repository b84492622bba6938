/*
 * Owns one sqlite3 handle and routes every way of getting one (opening a file by narrow or wide
 * name, or adopting a caller's handle) through adopt. adopt turns foreign keys on and runs the
 * on_open hook, and it closes the handle again if the hook throws. Failures become a
 * database_error that carries the file name or SQLite's error text. Each one-shot execute form
 * builds a sqlite3_command that lives only for that call and returns the command's result.
 * executecallback instead calls sqlite3_exec directly and reports through its return code and
 * errmsg, never by throwing.
 */
#include "db/sqlite/sqlite3x_connection.h"

#include "db/sqlite/sqlite3x_command.h"
#include "db/sqlite/sqlite3x_exception.h"
#include "db/sqlite/sqlite3x_text.h"

namespace sqlite3x {

namespace {

// Rows of the pattern tables are removed with their parent through
// ON DELETE CASCADE; SQLite enforces foreign keys only when asked, per connection.
void enableForeignKeys(sqlite3* handle) {
    // This runs on every adoption because SQLite keeps the setting per connection, not in the
    // file. The result code is not examined.
    sqlite3_exec(handle, "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
}

// A fresh handle on the file, or null when SQLite cannot open it (the failed
// handle SQLite hands back is released here).
sqlite3* openHandle(const std::string& file, int openFlags) {
    sqlite3* handle = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, so that handle is closed below.
    // When no handle was made, close_v2 receives null, which SQLite treats as a no-op.
    if (sqlite3_open_v2(file.c_str(), &handle, openFlags, nullptr) == SQLITE_OK) return handle;
    sqlite3_close_v2(handle);
    return nullptr;
}

}  // namespace

sqlite3_connection::sqlite3_connection() = default;

// Inside a constructor the virtual call resolves to this class's open and never to an override.
// open throws on failure, so a constructed object always holds a handle.
sqlite3_connection::sqlite3_connection(const std::string& file) { open(file.c_str()); }

sqlite3_connection::sqlite3_connection(const wchar_t* file) {
    // A null name throws here instead of opening. name_ stays empty on this path, so messages
    // built from the connection show an empty name.
    sqlite3* handle = file ? openHandle(toUtf8(file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : nullptr;
    if (!handle) throw database_error("unable to open database");
    adopt(handle);
}

sqlite3_connection::sqlite3_connection(sqlite3* handle) {
    if (!handle) throw database_error("sqlite3_connection(sqlite3*) ctor was passed a null db handle.");
    // db_ is still null here, so take does not return early, and its close is a no-op before
    // adopt.
    take(handle);
}

sqlite3_connection::~sqlite3_connection() {
    // The result is ignored, so destruction never throws, unlike close().
    if (db_) sqlite3_close_v2(db_);
}

void sqlite3_connection::open(const char* file) {
    // A null name also drops any open handle and clears name_ before throwing.
    if (!file) {
        // SQLite would quietly open a private temporary database instead.
        close();
        name_.clear();
        throw database_error("unable to open database %s", "<null>");
    }
    open(std::string(file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void sqlite3_connection::open(const std::string& file, int openFlags) {
    close();
    // name_ is set before the attempt so the error message names the file. After a failure, db_
    // stays null and name_ keeps the failed name.
    name_ = file;
    sqlite3* handle = openHandle(file, openFlags);
    if (!handle) throw database_error("unable to open database %s", file.empty() ? "<null>" : file.c_str());
    adopt(handle);
}

void sqlite3_connection::adopt(sqlite3* handle) {
    // db_ is set before on_open so the hook can already use db() and the execute forms.
    db_ = handle;
    enableForeignKeys(db_);
    try {
        on_open();
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

void sqlite3_connection::close() {
    if (!db_) return;
    sqlite3* handle = db_;
    // db_ is cleared before closing, so even when close throws, the object no longer refers to the
    // handle and the destructor will not close it twice.
    db_ = nullptr;
    // close_v2 defers the close while statements are still alive instead of
    // failing and leaking the handle.
    if (sqlite3_close_v2(handle) != SQLITE_OK)
        throw database_error("sqlite3_connection[%s]: %s", name_.c_str(), sqlite3_errmsg(handle));
}

sqlite3* sqlite3_connection::take() {
    // The caller now owns the handle. name_ is kept.
    sqlite3* handle = db_;
    db_ = nullptr;
    return handle;
}

void sqlite3_connection::take(sqlite3* handle) {
    // Passing the current handle returns early; otherwise close() would release the handle that is
    // then adopted. A null handle only closes.
    if (handle == db_) return;
    close();
    if (handle) adopt(handle);
}

void sqlite3_connection::on_open() {}

void sqlite3_connection::ensureOpen() const {
    if (!db_) throw database_error("database is not open");
}

long long sqlite3_connection::insertid() {
    ensureOpen();
    return sqlite3_last_insert_rowid(db_);
}

int sqlite3_connection::changes() {
    ensureOpen();
    return sqlite3_changes(db_);
}

void sqlite3_connection::setbusytimeout(int ms) {
    ensureOpen();
    if (sqlite3_busy_timeout(db_, ms) != SQLITE_OK) throw database_error(*this);
}

// Each use expands to three overloads of one name. A null const char* becomes empty text, and
// ensureOpen throws before any command is built on a closed connection.
#define SQLITE3X_EXECUTE_FORMS(Result, name)                                   \
    Result sqlite3_connection::name(const char* sql) {                         \
        ensureOpen();                                                          \
        sqlite3_command command(*this, std::string(sql ? sql : ""));           \
        return command.name();                                                 \
    }                                                                          \
    Result sqlite3_connection::name(const std::string& sql) {                  \
        ensureOpen();                                                          \
        sqlite3_command command(*this, sql);                                   \
        return command.name();                                                 \
    }                                                                          \
    Result sqlite3_connection::name(const std::wstring& sql) {                 \
        ensureOpen();                                                          \
        sqlite3_command command(*this, sql);                                   \
        return command.name();                                                 \
    }

SQLITE3X_EXECUTE_FORMS(void, executenonquery)
SQLITE3X_EXECUTE_FORMS(int, executeint)
SQLITE3X_EXECUTE_FORMS(long long, executeint64)
SQLITE3X_EXECUTE_FORMS(double, executedouble)
SQLITE3X_EXECUTE_FORMS(std::string, executestring)
SQLITE3X_EXECUTE_FORMS(std::wstring, executestring16)
SQLITE3X_EXECUTE_FORMS(std::string, executeblob)

#undef SQLITE3X_EXECUTE_FORMS

int sqlite3_connection::executecallback(const std::string& sql, sqlite3_callback callback, void* data,
                                        std::string& errmsg) {
    if (!db_) {
        errmsg = "database is not open";
        return SQLITE_MISUSE;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), callback, data, &message);
    // errmsg is written only when SQLite produced a message, so on success the caller's previous
    // text stays.
    if (message) {
        errmsg = message;
        sqlite3_free(message);
    }
    return rc;
}

int sqlite3_connection::executecallback(const std::string& sql, sqlite3_callback callback, void* data) {
    std::string ignored;
    return executecallback(sql, callback, data, ignored);
}

std::string sqlite3_connection::errormsg() const {
    if (!db_) return std::string();
    const char* message = sqlite3_errmsg(db_);
    return message ? std::string(message) : std::string();
}

}  // namespace sqlite3x
