/*
 * Runs one prepared SELECT and copies its result columns into caller variables that were
 * registered by starting column. Each bind stores the target's address in the map for its type,
 * under the current nextColumn, and advances nextColumn by the target's width. execute binds the
 * stored parameters, steps the cursor, and for each row walks positions 0..nextColumn-1, letting
 * whichever map holds the current position read its columns. Every read is captured in a staged
 * closure, and the closures run only after all reads succeeded, so an exception leaves every
 * target unchanged.
 */
#include "db/SqlHelper.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>
#include <stdexcept>

#include "image/MallocMem.h"
#include "image/OskaImageIO.h"

namespace osk {

namespace {

using sqlite3x::sqlite3_cursor;
using Staged = std::vector<std::function<void()>>;

// SQLite's text-to-number rule: optional blanks and sign, digits with an
// optional fraction, an optional exponent, optional blanks; nothing else.
bool isNumberText(const std::string& text) {
    // Example: " -1.5e3 " passes through blanks, sign, digit 1, fraction 5, exponent 3 and blanks.
    // "1e", "." and "" all fail.
    size_t i = 0;
    const size_t n = text.size();
    auto digits = [&] {
        const size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - start;
    };
    while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t mantissa = digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits before and after the point count together, so ".5" and "5." pass but a lone sign or
    // point does not.
    if (mantissa == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // Any trailing character other than a blank, as in "12abc", rejects the whole text.
    return i == n;
}

// A numeric target accepts integers, reals and text that reads as a number;
// NULL, blobs and other text are refused rather than read as 0.
void requireNumber(sqlite3_cursor& cursor, int column) {
    switch (cursor.coltype(column)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return;
        case SQLITE_TEXT:
            if (isNumberText(cursor.getstring(column))) return;
            break;
        default: break;
    }
    throw std::runtime_error("Column " + std::to_string(column) + " of the query result holds no number");
}

int readInt(sqlite3_cursor& cursor, int column) {
    const int value = cursor.getint(column);  // checks the index first
    // Reading before checking keeps the cursor's own index check first. Any throw here propagates
    // into execute before any target is written.
    requireNumber(cursor, column);
    return value;
}

double readDouble(sqlite3_cursor& cursor, int column) {
    const double value = cursor.getdouble(column);
    requireNumber(cursor, column);
    return value;
}

Point<int> readPoint(sqlite3_cursor& cursor, int column) {
    Point<int> p;
    p.x = readInt(cursor, column);
    p.y = readInt(cursor, column + 1);
    return p;
}

Rect<int> readRect(sqlite3_cursor& cursor, int column) {
    const int left = readInt(cursor, column);
    const int top = readInt(cursor, column + 1);
    const int right = readInt(cursor, column + 2);
    const int bottom = readInt(cursor, column + 3);
    return Rect<int>(left, top, right, bottom);
}

std::vector<Point<int>> readFourPoints(sqlite3_cursor& cursor, int column) {
    std::vector<Point<int>> points;
    // Columns column..column+7 hold x0, y0, x1, y1, x2, y2, x3, y3, two per point.
    for (int i = 0; i < 4; ++i) points.push_back(readPoint(cursor, column + 2 * i));
    return points;
}

// The decoded picture of a blob column; null for an empty or NULL blob.
std::shared_ptr<ImageRGBA> readImage(sqlite3_cursor& cursor, int column) {
    int size = 0;
    const void* data = cursor.getblob(column, size);
    if (!data || size <= 0) return nullptr;
    MallocMem<void> block;
    // The bytes are copied into a MallocMem because memToImage reads from that type.
    block.copy(data, static_cast<unsigned long>(size));
    auto image = std::make_shared<ImageRGBA>();
    bool decoded = false;
    try {
        decoded = oskaImageIO.memToImage(*image, block);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        decoded = false;
    }
    if (!decoded || !image->isValid()) throw std::runtime_error("Error decoding image");
    return image;
}

// One step of the column walk: when targets holds position p, read the target's
// columns from p, stage the hand-over and move p past them.
template <typename Target, typename Read>
void walkStep(const std::map<int, Target*>& targets, int& p, int width, Read read) {
    // Only an exact match at p reads. A target starting further on waits until p reaches its
    // start, in this pass or a later one.
    const auto it = targets.find(p);
    if (it == targets.end()) return;
    read(it->second, p);
    p += width;
}

// Without this check, a position that no map holds would loop forever, since no walkStep would
// move p.
void guardProgress(int before, int after) {
    // Bindings are contiguous, so every pass reads at least one target.
    if (after == before) throw std::logic_error("query helper: a column position has no target");
}

}  // namespace

QueryBase::QueryBase(sqlite3x::sqlite3_connection& connection_, const std::string& sql_)
    : connection(connection_), sql(sql_) {}

QueryBase::~QueryBase() = default;

// An int is widened to long long and so binds through the 64-bit path. Setting an index again
// replaces its earlier value.
void QueryBase::setParameter(int index, int value) { parameters_[index] = static_cast<long long>(value); }
void QueryBase::setParameter(int index, long long value) { parameters_[index] = value; }
void QueryBase::setParameter(int index, double value) { parameters_[index] = value; }
void QueryBase::setParameter(int index, const std::string& value) { parameters_[index] = value; }

void QueryBase::prepare(sqlite3x::sqlite3_command& command) const {
    // The type the variant holds picks the matching sqlite3_command::bind overload. Parameters are
    // bound in ascending index order.
    for (const auto& [index, value] : parameters_)
        std::visit([&, i = index](const auto& v) { command.bind(i, v); }, value);
}

// ---------------------------------------------------------------------------

QueryOne::QueryOne(sqlite3x::sqlite3_connection& connection_, const std::string& sql_)
    : QueryBase(connection_, sql_) {}

QueryOne::~QueryOne() = default;

// Each target is keyed by its first column, and nextColumn moves by the target's width. Example:
// binding a string, a point and then an int keys them at 0, 1 and 3 and leaves nextColumn at 4.
void QueryOne::bind(std::string& target) { strings_[nextColumn] = &target, nextColumn += 1; }
void QueryOne::bind(int& target) { ints_[nextColumn] = &target, nextColumn += 1; }
void QueryOne::bind(unsigned char& target) { uchars_[nextColumn] = &target, nextColumn += 1; }
void QueryOne::bind(bool& target) { bools_[nextColumn] = &target, nextColumn += 1; }
void QueryOne::bind(double& target) { doubles_[nextColumn] = &target, nextColumn += 1; }
void QueryOne::bind(Point<int>& target) { points_[nextColumn] = &target, nextColumn += 2; }
void QueryOne::bind(Rect<int>& target) { rects_[nextColumn] = &target, nextColumn += 4; }
void QueryOne::bind(PointsSequence<int>& target) { sequences_[nextColumn] = &target, nextColumn += 8; }
void QueryOne::bind(ImageRGBA& target) { images_[nextColumn] = &target, nextColumn += 1; }

bool QueryOne::execute() const {
    // A fresh command and cursor are made on every call, so execute can be repeated with the same
    // bindings.
    sqlite3x::sqlite3_command command(connection, sql);
    prepare(command);
    sqlite3_cursor cursor = command.executecursor();
    // With no row it returns false before any read, so the targets keep their values.
    if (!cursor.step()) return false;

    Staged staged;
    int p = 0;
    // Trace for a string, point and int bound at 0, 1 and 3: the first pass reads the string (p
    // becomes 1) and then the point (p becomes 3), because later walkSteps see the moved p. The
    // second pass reads the int (p becomes 4), and the loop ends.
    while (p < nextColumn) {
        const int before = p;
        walkStep(strings_, p, 1, [&](std::string* t, int c) {
            staged.push_back([t, v = cursor.getstring(c)] { *t = v; });
        });
        walkStep(ints_, p, 1, [&](int* t, int c) { staged.push_back([t, v = readInt(cursor, c)] { *t = v; }); });
        walkStep(uchars_, p, 1, [&](unsigned char* t, int c) {
            staged.push_back([t, v = static_cast<unsigned char>(readInt(cursor, c))] { *t = v; });
        });
        walkStep(bools_, p, 1, [&](bool* t, int c) {
            staged.push_back([t, v = readInt(cursor, c) != 0] { *t = v; });
        });
        walkStep(doubles_, p, 1, [&](double* t, int c) {
            staged.push_back([t, v = readDouble(cursor, c)] { *t = v; });
        });
        walkStep(points_, p, 2, [&](Point<int>* t, int c) {
            staged.push_back([t, v = readPoint(cursor, c)] { *t = v; });
        });
        walkStep(rects_, p, 4, [&](Rect<int>* t, int c) {
            staged.push_back([t, v = readRect(cursor, c)] { *t = v; });
        });
        walkStep(sequences_, p, 8, [&](PointsSequence<int>* t, int c) {
            // The target's first four points are overwritten; a shorter one grows to four.
            staged.push_back([t, v = readFourPoints(cursor, c)] {
                if (t->points.size() < v.size()) t->points.resize(v.size());
                std::copy(v.begin(), v.end(), t->points.begin());
            });
        });
        walkStep(images_, p, 1, [&](ImageRGBA* t, int c) {
            // A null image stages nothing, so the bound image keeps its pixels. A decoded image is
            // swapped in only at hand-over.
            if (std::shared_ptr<ImageRGBA> image = readImage(cursor, c))
                staged.push_back([t, image] { t->swap(*image); });
        });
        guardProgress(before, p);
    }
    // Targets are written only here, after every column read has succeeded.
    for (const auto& handOver : staged) handOver();

    // A second row throws after the targets were already filled from the first, so a caller
    // catching this sees first-row values.
    if (cursor.step()) throw std::runtime_error("There were expected only one object with this ID");
    return true;
}

// ---------------------------------------------------------------------------

QueryMany::QueryMany(sqlite3x::sqlite3_connection& connection_, const std::string& sql_)
    : QueryBase(connection_, sql_) {}

QueryMany::~QueryMany() = default;

void QueryMany::bind(std::vector<std::string>& target) { strings_[nextColumn] = &target, nextColumn += 1; }
void QueryMany::bind(std::vector<int>& target) { ints_[nextColumn] = &target, nextColumn += 1; }
void QueryMany::bind(std::vector<double>& target) { doubles_[nextColumn] = &target, nextColumn += 1; }
void QueryMany::bind(std::vector<Point<int>>& target) { points_[nextColumn] = &target, nextColumn += 2; }
void QueryMany::bind(std::vector<Rect<int>>& target) { rects_[nextColumn] = &target, nextColumn += 4; }
void QueryMany::bind(std::vector<PointsSequence<int>>& target) { sequences_[nextColumn] = &target, nextColumn += 8; }
void QueryMany::bind(std::vector<ImageRGBAPtr>& target) { images_[nextColumn] = &target, nextColumn += 1; }
void QueryMany::bind(std::map<std::string, std::string>& target) { stringMaps_[nextColumn] = &target, nextColumn += 2; }

void QueryMany::execute() const {
    sqlite3x::sqlite3_command command(connection, sql);
    prepare(command);
    sqlite3_cursor cursor = command.executecursor();

    // Staging spans all rows, so an error on any row leaves every bound vector and map exactly as
    // it was, not partly appended.
    Staged staged;
    // Positions restart at 0 for every row, because each row has the same column layout.
    while (cursor.step()) {
        int p = 0;
        while (p < nextColumn) {
            const int before = p;
            walkStep(strings_, p, 1, [&](std::vector<std::string>* t, int c) {
                staged.push_back([t, v = cursor.getstring(c)] { t->push_back(v); });
            });
            walkStep(ints_, p, 1, [&](std::vector<int>* t, int c) {
                staged.push_back([t, v = readInt(cursor, c)] { t->push_back(v); });
            });
            walkStep(doubles_, p, 1, [&](std::vector<double>* t, int c) {
                staged.push_back([t, v = readDouble(cursor, c)] { t->push_back(v); });
            });
            walkStep(points_, p, 2, [&](std::vector<Point<int>>* t, int c) {
                staged.push_back([t, v = readPoint(cursor, c)] { t->push_back(v); });
            });
            walkStep(rects_, p, 4, [&](std::vector<Rect<int>>* t, int c) {
                staged.push_back([t, v = readRect(cursor, c)] { t->push_back(v); });
            });
            walkStep(sequences_, p, 8, [&](std::vector<PointsSequence<int>>* t, int c) {
                PointsSequence<int> sequence;
                sequence.points = readFourPoints(cursor, c);
                staged.push_back([t, v = std::move(sequence)] { t->push_back(v); });
            });
            walkStep(images_, p, 1, [&](std::vector<ImageRGBAPtr>* t, int c) {
                std::shared_ptr<ImageRGBA> image = readImage(cursor, c);
                // Unlike QueryOne, a missing blob still appends an empty image, so this vector
                // keeps one element per row, aligned with the other vectors.
                if (!image) image = std::make_shared<ImageRGBA>();
                staged.push_back([t, image] { t->push_back(image); });
            });
            walkStep(stringMaps_, p, 2, [&](std::map<std::string, std::string>* t, int c) {
                // Key and value come from columns c and c + 1 as text, with no numeric check.
                staged.push_back([t, k = cursor.getstring(c), v = cursor.getstring(c + 1)] { (*t)[k] = v; });
            });
            guardProgress(before, p);
        }
    }
    // Closures run in row order, so appended elements follow the query's row order.
    for (const auto& handOver : staged) handOver();
}

}  // namespace osk
