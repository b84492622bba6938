// The one exception type of the database layer.
#pragma once

#include <exception>
#include <string>

namespace sqlite3x {

class sqlite3_connection;

class database_error : public std::exception {
public:
    // printf-style message. The text is cut at max(2048, 2 * format length) - 1
    // characters, the last three of which become "..." when it had to be cut.
    explicit database_error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "sqlite3_connection[<name>]: " followed by SQLite's current error text.
    explicit database_error(sqlite3_connection& connection);
    ~database_error() override;

    const char* what() const noexcept override;

private:
    std::string message_;
};

}  // namespace sqlite3x
