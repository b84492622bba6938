// An owned connection to one SQLite database file.
#pragma once

#include <sqlite3.h>

#include <string>

namespace sqlite3x {

class sqlite3_connection {
public:
    sqlite3_connection();
    explicit sqlite3_connection(const std::string& file);
    explicit sqlite3_connection(const wchar_t* file);
    // Adopts an open handle; a null handle throws.
    explicit sqlite3_connection(sqlite3* handle);
    virtual ~sqlite3_connection();

    sqlite3_connection(const sqlite3_connection&) = delete;
    sqlite3_connection& operator=(const sqlite3_connection&) = delete;

    // Opens (and creates when missing) the file, closing any open handle first.
    virtual void open(const char* file);
    void open(const std::string& file) { open(file.c_str()); }
    // Opens with explicit SQLite open flags (for example read-only, no creation).
    void open(const std::string& file, int openFlags);
    void close();

    // Gives up ownership of the handle; the connection is closed afterwards.
    sqlite3* take();
    // Adopts a handle, closing the current one.
    void take(sqlite3* handle);
    sqlite3* db() const { return db_; }
    const std::string& name() const { return name_; }

    long long insertid();
    int changes();
    void setbusytimeout(int ms);

    // Prepare the text (its first statement) and step once.
    void executenonquery(const char* sql);
    void executenonquery(const std::string& sql);
    void executenonquery(const std::wstring& sql);
    int executeint(const char* sql);
    int executeint(const std::string& sql);
    int executeint(const std::wstring& sql);
    long long executeint64(const char* sql);
    long long executeint64(const std::string& sql);
    long long executeint64(const std::wstring& sql);
    double executedouble(const char* sql);
    double executedouble(const std::string& sql);
    double executedouble(const std::wstring& sql);
    std::string executestring(const char* sql);
    std::string executestring(const std::string& sql);
    std::string executestring(const std::wstring& sql);
    std::wstring executestring16(const char* sql);
    std::wstring executestring16(const std::string& sql);
    std::wstring executestring16(const std::wstring& sql);
    std::string executeblob(const char* sql);
    std::string executeblob(const std::string& sql);
    std::string executeblob(const std::wstring& sql);

    // Runs every statement of the text through sqlite3_exec; never throws,
    // returns SQLite's result code and copies its error text into errmsg.
    int executecallback(const std::string& sql, sqlite3_callback callback, void* data, std::string& errmsg);
    int executecallback(const std::string& sql, sqlite3_callback callback, void* data);

    // SQLite's last error text; empty when closed.
    std::string errormsg() const;

protected:
    // Called after every successful open or adoption of a handle.
    virtual void on_open();

private:
    void ensureOpen() const;
    void adopt(sqlite3* handle);

    sqlite3* db_ = nullptr;
    std::string name_;
};

}  // namespace sqlite3x
