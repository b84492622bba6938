/*
 * Loads the style parameter descriptors from table params into memory and answers lookups on them.
 * Each row's text columns are read into parallel vectors and turned into Parameter objects, whose
 * constructor parses the type name and the three numbers. Lookups scan the list from the front.
 */
#include "objects/parameters.h"

#include <boost/lexical_cast.hpp>

#include <stdexcept>

#include "db/SqlHelper.h"

namespace osk {

// Null until it is assigned.
std::shared_ptr<Parameters> parameters;

namespace {

// Matching is exact and case-sensitive: "Bool" or "int " throws.
int typeFromText(const std::string& type) {
    if (type == "bool") return Parameter::Bool;
    if (type == "int") return Parameter::Int;
    if (type == "float") return Parameter::Float;
    throw std::runtime_error("Invalid type");
}

}  // namespace

Parameter::Parameter(const std::string& categ_, const std::string& name_, const std::string& title_,
                     const std::string& desc_, const std::string& def_, const std::string& min_,
                     const std::string& max_, const std::string& type_)
    : categ(categ_), name(name_), title(title_), desc(desc_), type(typeFromText(type_)) {
    // A value such as "0.5" parses; text like "abc" or "1.5x" makes lexical_cast throw
    // boost::bad_lexical_cast.
    def = boost::lexical_cast<double>(def_);
    min = boost::lexical_cast<double>(min_);
    max = boost::lexical_cast<double>(max_);
}

Parameters::Parameters(sqlite3x::sqlite3_connection& connection) {
    std::vector<std::string> categs, names, titles, descs, defs, mins, maxs, types;
    // Rows in insertion order: find() answers with the first descriptor stored.
    QueryMany query(connection,
                    "SELECT `categ`,`name`,`title`,`desc`,`def`,`min`,`max`,`type` FROM `params` ORDER BY rowid;");
    query.bind(categs);
    query.bind(names);
    query.bind(titles);
    query.bind(descs);
    query.bind(defs);
    query.bind(mins);
    query.bind(maxs);
    query.bind(types);
    query.execute();
    params_.reserve(categs.size());
    // Position i in every column vector comes from the same row.
    for (size_t i = 0; i < categs.size(); ++i)
        params_.emplace_back(categs[i], names[i], titles[i], descs[i], defs[i], mins[i], maxs[i], types[i]);
}

Parameters::Parameters(std::vector<Parameter> descriptors) : params_(std::move(descriptors)) {}

bool Parameters::find(const std::string& categ, const std::string& name, Parameter& out) const {
    for (const Parameter& p : params_) {
        if (p.categ == categ && p.name == name) {
            out = p;
            return true;
        }
    }
    return false;
}

bool Parameters::checkValue(const std::string& categ, const std::string& name, double value) const {
    Parameter p;
    if (!find(categ, name, p)) throw std::runtime_error("category/name not found!");
    // Both bounds are inclusive: with range 0..10, the value 10 passes and 10.5 fails. A NaN value
    // fails both comparisons and returns false.
    return p.min <= value && value <= p.max;
}

}  // namespace osk
