/*
 * Builds the message of the layer's single exception type. It either formats printf-style into a
 * heap buffer or joins a connection's name with SQLite's current error text, and what() returns
 * the stored message.
 */
#include "db/sqlite/sqlite3x_exception.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/sqlite/sqlite3x_connection.h"

namespace sqlite3x {

database_error::database_error(const char* format, ...) {
    if (!format) format = "";
    // A 10-character format gets 2048 bytes; a 1500-character format gets 3000.
    const size_t size = std::max<size_t>(2048, 2 * std::strlen(format));
    std::vector<char> buffer(size, '\0');
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer.data(), size, format, args);
    va_end(args);
    if (written < 0) {
        // When formatting fails, the raw format text becomes the message.
        message_ = format;
        return;
    }
    if (static_cast<size_t>(written) >= size) {
        // vsnprintf kept size - 1 characters; mark the cut.
        std::memcpy(buffer.data() + size - 4, "...", 3);
    }
    message_ = buffer.data();
}

database_error::database_error(sqlite3_connection& connection)
    : message_("sqlite3_connection[" + connection.name() + "]: " + connection.errormsg()) {}

database_error::~database_error() = default;

const char* database_error::what() const noexcept { return message_.c_str(); }

}  // namespace sqlite3x
