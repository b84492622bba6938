// The check a template database must pass before it ships: everything the
// program relies on when it starts on a fresh copy, and what the shipped
// content must respect (every style's bitmaps and photo exist, every value lies
// within its parameter range, every pattern loads).
#pragma once

#include <string>
#include <vector>

#include "db/sqlite/sqlite3x.h"

namespace corvina_template {

// The size of the preview photos: the program paints style samples at this size
// and trusts the feature map stored with a photo of it.
constexpr int kPreviewWidth = 460;
constexpr int kPreviewHeight = 360;

// A style column and the parameter (category, name) whose range holds its values.
struct RangedColumn {
    const char* column;
    const char* categ;
    const char* name;
};
const std::vector<RangedColumn>& rangedStyleColumns();

// One line per problem found; empty when the database is fit to ship.
std::vector<std::string> templateProblems(sqlite3x::sqlite3_connection& connection);

}  // namespace corvina_template
