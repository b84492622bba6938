// A prepared statement on a connection.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <string>

namespace sqlite3x {

class sqlite3_connection;
class sqlite3_cursor;

class sqlite3_command {
public:
    explicit sqlite3_command(sqlite3_connection& connection);
    sqlite3_command(sqlite3_connection& connection, const char* sql, int length);
    sqlite3_command(sqlite3_connection& connection, const std::string& sql);
    sqlite3_command(sqlite3_connection& connection, const std::wstring& sql);
    ~sqlite3_command();

    sqlite3_command(const sqlite3_command&) = delete;
    sqlite3_command& operator=(const sqlite3_command&) = delete;

    // Finalizes any previous statement and prepares the first statement of the text.
    void prepare(const char* sql, int length);
    void prepare(const std::string& sql);
    void prepare(const std::wstring& sql);
    void finalize();

    // Parameters are 1-based; every value is copied by SQLite.
    void bind(int index);  // NULL
    void bind(int index, int value);
    void bind(int index, long long value);
    void bind(int index, double value);
    void bind(int index, const char* text, int length = -1);
    void bind(int index, const std::string& text);
    // bytes: size of the wide buffer in bytes; negative means up to its terminating NUL.
    void bind(int index, const wchar_t* text, int bytes);
    void bind(int index, const std::wstring& text);
    void bind(int index, const void* data, std::size_t bytes);  // blob

    sqlite3_cursor executecursor();
    void executenonquery();
    // Step once and return column 0; "nothing to read" when no row comes.
    int executeint();
    long long executeint64();
    double executedouble();
    std::string executestring();
    // The pointer forms stay valid until the next execute on this command.
    const char* executestring(int& size);
    std::wstring executestring16();
    std::string executeblob();
    const void* executeblob(int& size);

    int colcount();
    bool reset();
    sqlite3_stmt* handle() const { return stmt_; }
    sqlite3_connection& connection() const { return con_; }

private:
    friend class sqlite3_cursor;

    void checkBind(int rc);
    void prepareText(const std::string& utf8);
    sqlite3_cursor firstRow();

    sqlite3_connection& con_;
    sqlite3_stmt* stmt_ = nullptr;
    unsigned int refs_ = 0;
    int argc_ = 0;
    std::string lastValue_;  // backs the pointer forms of executestring and executeblob
};

}  // namespace sqlite3x
