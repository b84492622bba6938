// Transaction guard: rolls back on destruction unless committed.
#pragma once

namespace sqlite3x {

class sqlite3_connection;

class sqlite3_transaction {
public:
    explicit sqlite3_transaction(sqlite3_connection& connection, bool start = true);
    ~sqlite3_transaction();

    sqlite3_transaction(const sqlite3_transaction&) = delete;
    sqlite3_transaction& operator=(const sqlite3_transaction&) = delete;

    void begin();
    void commit();
    void rollback();

private:
    sqlite3_connection& con_;
    bool intrans_ = false;
};

}  // namespace sqlite3x
