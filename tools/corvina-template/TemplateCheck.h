// The check a template database must pass before it ships: everything the
// program relies on when it starts on a fresh copy, and what the shipped
// content must respect (every style's bitmaps and photo exist, every value lies
// within its parameter range, every pattern loads).
#pragma once

#include <string>
#include <vector>

#include "db/sqlite/sqlite3x.h"

namespace corvina_template {

// One line per problem found; empty when the database is fit to ship.
std::vector<std::string> templateProblems(sqlite3x::sqlite3_connection& connection);

}  // namespace corvina_template
