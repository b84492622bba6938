// Query helpers: run one SELECT and copy its columns, by position, into
// variables bound beforehand. Bind targets in the order of the SELECT's
// columns; each target takes as many columns as it has parts (a point two, a
// rectangle four, a four-point sequence eight). Image columns hold encoded
// pictures and are decoded on the way.
//
// Values that come from users or files go into the statement as parameters
// (setParameter), never into its text.
//
// A failing execute() leaves every target as it was: values are first read
// into staging and only handed over once every column of every row was read.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "algo/Point.h"
#include "algo/PointsSequence.h"
#include "db/sqlite/sqlite3x.h"
#include "image/ImageRGBA.h"

namespace osk {

// Shared part of the two helpers: connection, SQL text, statement parameters.
class QueryBase {
public:
    QueryBase(sqlite3x::sqlite3_connection& connection, const std::string& sql);
    QueryBase(const QueryBase&) = delete;
    QueryBase& operator=(const QueryBase&) = delete;

    // Value of the statement's 1-based parameter index ("?" in the SQL text).
    void setParameter(int index, int value);
    void setParameter(int index, long long value);
    void setParameter(int index, double value);
    void setParameter(int index, const std::string& value);

protected:
    ~QueryBase();
    void prepare(sqlite3x::sqlite3_command& command) const;

    sqlite3x::sqlite3_connection& connection;
    std::string sql;
    int nextColumn = 0;

private:
    std::map<int, std::variant<long long, double, std::string>> parameters_;
};

class QueryOne : public QueryBase {
public:
    QueryOne(sqlite3x::sqlite3_connection& connection, const std::string& sql);
    ~QueryOne();

    void bind(std::string& target);
    void bind(int& target);
    void bind(unsigned char& target);  // the column's integer truncated to 8 bits
    void bind(bool& target);           // non-zero is true
    void bind(double& target);
    void bind(Point<int>& target);
    void bind(Rect<int>& target);            // left, top, right, bottom
    void bind(PointsSequence<int>& target);  // points 0 to 3, each x then y
    void bind(ImageRGBA& target);            // an empty or NULL blob leaves it untouched

    // False when the query returned no row. Throws "There were expected only
    // one object with this ID" when it returned more, after filling the targets
    // from the first row.
    bool execute() const;

private:
    std::map<int, std::string*> strings_;
    std::map<int, int*> ints_;
    std::map<int, unsigned char*> uchars_;
    std::map<int, bool*> bools_;
    std::map<int, double*> doubles_;
    std::map<int, Point<int>*> points_;
    std::map<int, Rect<int>*> rects_;
    std::map<int, PointsSequence<int>*> sequences_;
    std::map<int, ImageRGBA*> images_;
};

class QueryMany : public QueryBase {
public:
    QueryMany(sqlite3x::sqlite3_connection& connection, const std::string& sql);
    ~QueryMany();

    // One element per row is appended; nothing is cleared.
    void bind(std::vector<std::string>& target);
    void bind(std::vector<int>& target);
    void bind(std::vector<double>& target);
    void bind(std::vector<Point<int>>& target);
    void bind(std::vector<Rect<int>>& target);
    void bind(std::vector<PointsSequence<int>>& target);
    void bind(std::vector<ImageRGBAPtr>& target);  // a NULL blob appends an empty image
    // Key column then value column; a later row with the same key wins.
    void bind(std::map<std::string, std::string>& target);

    void execute() const;

private:
    std::map<int, std::vector<std::string>*> strings_;
    std::map<int, std::vector<int>*> ints_;
    std::map<int, std::vector<double>*> doubles_;
    std::map<int, std::vector<Point<int>>*> points_;
    std::map<int, std::vector<Rect<int>>*> rects_;
    std::map<int, std::vector<PointsSequence<int>>*> sequences_;
    std::map<int, std::vector<ImageRGBAPtr>*> images_;
    std::map<int, std::map<std::string, std::string>*> stringMaps_;
};

}  // namespace osk
