// Fixture databases for tests: an empty database built from data/schema.sql,
// and small helpers that insert rows. Blobs are raw bytes, so a test can store
// a corrupted picture as easily as a good one; an empty blob is stored as NULL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "algo/Point.h"
#include "db/sqlite/sqlite3x.h"
#include "support/TestSupport.h"

namespace osk_test {

// Builds an empty database at path from data/schema.sql, replacing any file there.
void createFixtureDatabase(const std::string& path);

// The image encoded the way the program stores pictures in the database (PNG).
std::string pngBytes(const osk::ImageRGBA& image);

// Runs SQL text holding one or more statements; throws std::runtime_error on failure.
void execScript(sqlite3x::sqlite3_connection& connection, const std::string& sql);

// Number of rows of a table (a name written in the test, not outside text).
long long countRows(sqlite3x::sqlite3_connection& connection, const std::string& table);

struct ParamRow {
    std::string categ, name, title, desc, def, min, max, type;
};

// Each returns the row id of the new row.
long long insertConfig(sqlite3x::sqlite3_connection& connection, const std::string& key, const std::string& value);
long long insertParam(sqlite3x::sqlite3_connection& connection, const ParamRow& row);
// One row for every category/name pair the engine asks for, with ranges that hold the style defaults.
void insertDefaultParams(sqlite3x::sqlite3_connection& connection);
long long insertFolder(sqlite3x::sqlite3_connection& connection, const std::string& name, int type,
                       const std::string& iconSmall = std::string(), const std::string& iconBig = std::string());
// A style row with the schema's default settings.
long long insertStyle(sqlite3x::sqlite3_connection& connection, int folderId, const std::string& name,
                      const std::string& brushUID, const std::string& textureUID, int previewImageId = 1);
void insertStockBitmapSet(sqlite3x::sqlite3_connection& connection, int id, const std::string& name, int minWidth,
                          int minHeight, int maxWidth, int maxHeight);
long long insertStockBitmapItem(sqlite3x::sqlite3_connection& connection, const std::string& uid,
                                const std::string& image, int setId);
long long insertPreviewImage(sqlite3x::sqlite3_connection& connection, const std::string& original,
                             const std::string& feature);

// A pattern as frames of strokes of points, inserted the way the program saves one.
using PatternFrameRows = std::vector<std::vector<osk::Point<int>>>;
long long insertPattern(sqlite3x::sqlite3_connection& connection, int folderId, const std::string& name,
                        bool aligned, const std::vector<PatternFrameRows>& frames);

// A fresh schema database in its own temporary folder, with an open connection.
class FixtureDb {
public:
    FixtureDb();
    const std::string& path() const { return path_; }
    sqlite3x::sqlite3_connection& connection() { return *connection_; }

private:
    TempDir dir_;
    std::string path_;
    std::unique_ptr<sqlite3x::sqlite3_connection> connection_;
};

}  // namespace osk_test
