// Descriptors of the numeric style parameters (category, name, texts, default
// and allowed range), read once from table `params`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/sqlite/sqlite3x.h"

namespace osk {

class Parameter {
public:
    enum Type { Bool = 0, Float = 1, Int = 2 };

    std::string categ;
    std::string name;
    std::string title;
    std::string desc;
    double def = 0.0;
    double min = 0.0;
    double max = 0.0;
    int type = Bool;

    Parameter() = default;
    // type must be "bool", "float" or "int" exactly, else std::runtime_error
    // "Invalid type"; the three numbers go through boost::lexical_cast<double>.
    Parameter(const std::string& categ, const std::string& name, const std::string& title, const std::string& desc,
              const std::string& def, const std::string& min, const std::string& max, const std::string& type);
};

class Parameters {
public:
    // Reads every row in row order; a row that does not convert makes it throw.
    explicit Parameters(sqlite3x::sqlite3_connection& connection);
    // Descriptors made in memory.
    explicit Parameters(std::vector<Parameter> descriptors);

    // The first descriptor with exactly this category and name; false (out untouched) when none.
    bool find(const std::string& categ, const std::string& name, Parameter& out) const;
    // min <= value <= max; throws std::runtime_error "category/name not found!" for an unknown pair.
    bool checkValue(const std::string& categ, const std::string& name, double value) const;

    const std::vector<Parameter>& descriptors() const { return params_; }

private:
    std::vector<Parameter> params_;
};

// Created by the application core from its connection.
extern std::shared_ptr<Parameters> parameters;

}  // namespace osk
