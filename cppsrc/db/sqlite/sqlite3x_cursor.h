// A reader over the rows of one command. Copies share the command; the
// statement is reset when the last cursor on it closes.
#pragma once

#include <string>

namespace sqlite3x {

class sqlite3_command;

class sqlite3_cursor {
public:
    sqlite3_cursor();
    explicit sqlite3_cursor(sqlite3_command& command);
    sqlite3_cursor(const sqlite3_cursor& other);
    ~sqlite3_cursor();
    sqlite3_cursor& operator=(const sqlite3_cursor& other);

    // True when a row is available, false at the end.
    bool step();
    void reset();
    void close();
    int colcount();

    bool isnull(int index);
    // SQLite's storage class of the column in the current row (SQLITE_INTEGER, ...).
    int coltype(int index);
    int getint(int index);
    long long getint64(int index);
    double getdouble(int index);
    // Whole text with SQLite's byte count: embedded NUL bytes are kept.
    std::string getstring(int index);
    // SQLite's own buffer, valid until the next step.
    const char* getstring(int index, int& size);
    std::wstring getstring16(int index);
    std::string getblob(int index);
    const void* getblob(int index, int& size);
    std::string getcolname(int index);
    std::wstring getcolname16(int index);

private:
    void check(const char* tag, int index);

    sqlite3_command* cmd_ = nullptr;
};

}  // namespace sqlite3x
