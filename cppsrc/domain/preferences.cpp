#include "domain/preferences.h"

#include <boost/lexical_cast.hpp>

#include <stdexcept>

#include "db/SqlHelper.h"

namespace osk {

std::shared_ptr<Preferences> preferences;

Preferences::Preferences(sqlite3x::sqlite3_connection& connection) {
    // Rows in insertion order, so that "a later row wins" means the row stored last.
    QueryMany query(connection, "SELECT `key`,`value` FROM `config` ORDER BY rowid;");
    query.bind(values_);
    query.execute();
}

std::string Preferences::asString(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) throw std::runtime_error("preference not found");
    return it->second;
}

int Preferences::asInteger(const std::string& key) const { return boost::lexical_cast<int>(asString(key)); }

double Preferences::asDouble(const std::string& key) const { return boost::lexical_cast<double>(asString(key)); }

}  // namespace osk
