// Key/value preferences read once from table `config`.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "db/sqlite/sqlite3x.h"

namespace osk {

class Preferences {
public:
    // Reads the whole table; a later row with the same key replaces the earlier value.
    explicit Preferences(sqlite3x::sqlite3_connection& connection);

    // Throw std::runtime_error "preference not found" for a missing key; the
    // typed forms throw boost::bad_lexical_cast for a value of another kind.
    std::string asString(const std::string& key) const;
    int asInteger(const std::string& key) const;
    double asDouble(const std::string& key) const;

private:
    std::map<std::string, std::string> values_;
};

// Created by the application core from its connection.
extern std::shared_ptr<Preferences> preferences;

}  // namespace osk
