// Builds a new table from a list of column definitions.
#pragma once

#include <memory>
#include <string>

namespace sqlite3x {

class sqlite3_connection;

class table_generator {
public:
    // Throws when a table of that name already exists.
    table_generator(sqlite3_connection& connection, const std::string& name);
    ~table_generator();

    table_generator(const table_generator&) = delete;
    table_generator& operator=(const table_generator&) = delete;

    // Appends one column definition (name and type); the definition is SQL
    // written by the program, never outside text.
    table_generator& operator()(const std::string& field);
    void create();

private:
    struct impl;
    std::unique_ptr<impl> m_pimpl;
};

}  // namespace sqlite3x
