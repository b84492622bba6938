/*
 * Holds the low-level helpers the fixture builders share. createFixtureDatabase replaces the file
 * at a path with one that holds only the schema from data/schema.sql. The insert helpers each
 * prepare one statement, bind its values in placeholder order and return the new row id through
 * insertRow. insertParam, insertDefaultParams and insertPattern write several rows, and the last
 * two do it in one transaction. pngBytes turns images into the blobs these helpers store.
 * FixtureDb puts all of this together: it builds the schema in its own directory and keeps a
 * connection open to it.
 */
#include "support/FixtureDb.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "image/OskaImageIO.h"

namespace osk_test {

namespace {

std::string readSchema() {
    // Read as bytes, whole; a missing file throws with its path.
    const std::string path = sourcePath("data/schema.sql");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An empty string goes through the one-argument bind, not as a zero-length blob, so the fixture
// can leave icons and images out.
void bindBlob(sqlite3x::sqlite3_command& command, int index, const std::string& bytes) {
    if (bytes.empty())
        command.bind(index);
    else
        command.bind(index, static_cast<const void*>(bytes.data()), bytes.size());
}

long long insertRow(sqlite3x::sqlite3_command& command) {
    command.executenonquery();
    // The id of the row just inserted on this connection. The command keeps its bindings, so
    // insertPattern can run it again with new ones.
    return command.connection().insertid();
}

}  // namespace

void createFixtureDatabase(const std::string& path) {
    // Any old file is removed first, so the schema is never applied on top of old tables. If there
    // is no file to remove, that does not matter.
    std::remove(path.c_str());
    sqlite3x::sqlite3_connection connection(path);
    // One transaction: the schema goes to disk in one sync instead of one per statement.
    execScript(connection, "BEGIN;\n" + readSchema() + "\nCOMMIT;");
}

std::string pngBytes(const osk::ImageRGBA& image) {
    const auto block = osk::oskaImageIO.imageToMem(image, osk::EncodingFormat{osk::EncodingFormat::PNG});
    // The string is built from pointer and size, so zero bytes inside the PNG are kept.
    return std::string(static_cast<const char*>(block->data), block->size);
}

void execScript(sqlite3x::sqlite3_connection& connection, const std::string& sql) {
    std::string error;
    // Any statement that fails throws with SQLite's error text. Statements that ran before it stay
    // applied.
    if (connection.executecallback(sql, nullptr, nullptr, error) != SQLITE_OK)
        throw std::runtime_error("SQL script failed: " + error);
}

long long countRows(sqlite3x::sqlite3_connection& connection, const std::string& table) {
    // The table name is pasted between backquotes, not bound, so it must come from the tests
    // themselves.
    return connection.executeint64("SELECT count(*) FROM `" + table + "`;");
}

long long insertConfig(sqlite3x::sqlite3_connection& connection, const std::string& key, const std::string& value) {
    sqlite3x::sqlite3_command command(connection, std::string("INSERT INTO config(`key`,`value`) VALUES (?,?);"));
    command.bind(1, key);
    command.bind(2, value);
    return insertRow(command);
}

long long insertParam(sqlite3x::sqlite3_connection& connection, const ParamRow& row) {
    sqlite3x::sqlite3_command command(
        connection,
        std::string("INSERT INTO params(`categ`,`name`,`title`,`desc`,`def`,`min`,`max`,`type`) "
                    "VALUES (?,?,?,?,?,?,?,?);"));
    // Listed in the same order as the eight placeholders. Every value, the numbers included, is
    // bound as text.
    const std::string* values[] = {&row.categ, &row.name, &row.title, &row.desc,
                                   &row.def,   &row.min,  &row.max,   &row.type};
    for (int i = 0; i < 8; ++i) command.bind(i + 1, *values[i]);
    return insertRow(command);
}

void insertDefaultParams(sqlite3x::sqlite3_connection& connection) {
    // These rows supply the ranges and tooltips the style panel's controls read. The shell tests
    // pin several of them: h_var 0 to 255, width 1 to 100, length up to 250, texture scale 0.1 to
    // 1 and freq up to 200.
    const ParamRow rows[] = {
        {"global", "renderScale", "Render scale", "Overall scale of the rendering", "0", "0", "4", "float"},
        {"basic", "length", "Stroke length", "Length of each stroke in pixels", "59", "2", "250", "int"},
        {"basic", "width", "Stroke width", "Width of each stroke in pixels", "12", "1", "100", "float"},
        {"basic", "alpha", "Opacity", "Opacity of the paint", "255", "0", "255", "int"},
        {"basic", "penWidth", "Pen width", "Width of bristle threads and ink lines", "1", "1", "50", "int"},
        {"basic", "noise", "Regularity", "Regularity of the threads", "0", "0", "100", "int"},
        {"texture", "scale", "Texture scale", "Size of the paper texture", "1", "0.1", "1", "float"},
        {"texture", "thickness", "Texture depth", "Strength of the texture relief", "1", "1", "20", "float"},
        {"3D", "azimuth", "Light direction", "Direction of the light, degrees", "12", "0", "360", "float"},
        {"3D", "elevation", "Light height", "Height of the light, degrees", "27.1", "0", "90", "float"},
        {"3D", "width45", "Relief depth", "Thickness of the paint relief", "1", "1", "10", "int"},
        {"3D", "softness", "Relief softness", "Smoothing passes of the relief", "5", "0", "20", "int"},
        {"color", "s_var", "Saturation variation", "Variation of saturation", "6", "0", "255", "int"},
        {"color", "h_var", "Hue variation", "Variation of hue", "8", "0", "255", "int"},
        {"color", "l_var", "Lightness variation", "Variation of lightness", "14", "0", "255", "int"},
        {"color", "satShift", "Saturation shift", "Fixed change of saturation", "0", "0", "255", "int"},
        {"color", "hueShift", "Hue shift", "Fixed change of hue", "0", "0", "255", "int"},
        {"color", "lightShift", "Lightness shift", "Fixed change of lightness", "0", "0", "255", "int"},
        {"penandink", "ramp", "Ink intensity", "Ink threshold", "192", "0", "255", "int"},
        {"penandink", "freq", "Hatching frequency", "Frequency of the hatching", "50", "1", "200", "float"},
    };
    // One transaction for all the rows, so they are committed together.
    sqlite3x::sqlite3_transaction transaction(connection);
    for (const ParamRow& row : rows) insertParam(connection, row);
    transaction.commit();
}

long long insertFolder(sqlite3x::sqlite3_connection& connection, const std::string& name, int type,
                       const std::string& iconSmall, const std::string& iconBig) {
    sqlite3x::sqlite3_command command(
        connection, std::string("INSERT INTO folders(`name`,`icon_small`,`icon_big`,`type`) VALUES (?,?,?,?);"));
    command.bind(1, name);
    bindBlob(command, 2, iconSmall);
    bindBlob(command, 3, iconBig);
    command.bind(4, type);
    return insertRow(command);
}

long long insertStyle(sqlite3x::sqlite3_connection& connection, int folderId, const std::string& name,
                      const std::string& brushUID, const std::string& textureUID, int previewImageId) {
    sqlite3x::sqlite3_command command(
        connection, std::string("INSERT INTO styles(`folder_id`,`name`,`brushUID`,`textureUID`,`previewImage_id`) "
                                "VALUES (?,?,?,?,?);"));
    command.bind(1, folderId);
    command.bind(2, name);
    command.bind(3, brushUID);
    command.bind(4, textureUID);
    command.bind(5, previewImageId);
    return insertRow(command);
}

// The set's id is given by the caller, and the style and bitmap rows refer to it. So, unlike the
// other helpers, this one returns nothing.
void insertStockBitmapSet(sqlite3x::sqlite3_connection& connection, int id, const std::string& name, int minWidth,
                          int minHeight, int maxWidth, int maxHeight) {
    sqlite3x::sqlite3_command command(
        connection, std::string("INSERT INTO stockBitmaps(`id`,`name`,`min_width`,`min_height`,`max_width`,"
                                "`max_height`) VALUES (?,?,?,?,?,?);"));
    command.bind(1, id);
    command.bind(2, name);
    command.bind(3, minWidth);
    command.bind(4, minHeight);
    command.bind(5, maxWidth);
    command.bind(6, maxHeight);
    command.executenonquery();
}

long long insertStockBitmapItem(sqlite3x::sqlite3_connection& connection, const std::string& uid,
                                const std::string& image, int setId) {
    sqlite3x::sqlite3_command command(
        connection, std::string("INSERT INTO stockBitmapItems(`UID`,`image`,`stockBitmap_id`) VALUES (?,?,?);"));
    command.bind(1, uid);
    bindBlob(command, 2, image);
    command.bind(3, setId);
    return insertRow(command);
}

long long insertPreviewImage(sqlite3x::sqlite3_connection& connection, const std::string& original,
                             const std::string& feature) {
    sqlite3x::sqlite3_command command(connection,
                                      std::string("INSERT INTO previewImages(`original`,`feature`) VALUES (?,?);"));
    bindBlob(command, 1, original);
    bindBlob(command, 2, feature);
    return insertRow(command);
}

long long insertPattern(sqlite3x::sqlite3_connection& connection, int folderId, const std::string& name,
                        bool aligned, const std::vector<PatternFrameRows>& frames) {
    // The pattern, its frames, strokes and points are committed together.
    sqlite3x::sqlite3_transaction transaction(connection);
    sqlite3x::sqlite3_command pattern(
        connection, std::string("INSERT INTO patterns(`folder_id`,`name`,`aligned`) VALUES (?,?,?);"));
    pattern.bind(1, folderId);
    pattern.bind(2, name);
    pattern.bind(3, aligned ? 1 : 0);
    // The pattern row goes first, because its id is bound once into every frame row below.
    const long long patternId = insertRow(pattern);
    sqlite3x::sqlite3_command frameRow(connection, std::string("INSERT INTO patternFrames(`pattern_id`) VALUES (?);"));
    frameRow.bind(1, patternId);
    sqlite3x::sqlite3_command strokeRow(connection,
                                        std::string("INSERT INTO patternStrokes(`patternFrame_id`) VALUES (?);"));
    sqlite3x::sqlite3_command point(
        connection, std::string("INSERT INTO strokePoints(`x`,`y`,`patternStroke_id`) VALUES (?,?,?);"));
    for (const PatternFrameRows& frame : frames) {
        // Each run of the prepared frame command adds one frame for the same pattern. Each stroke
        // and point is bound to the id just returned above it.
        const long long frameId = insertRow(frameRow);
        for (const std::vector<osk::Point<int>>& stroke : frame) {
            strokeRow.bind(1, frameId);
            const long long strokeId = insertRow(strokeRow);
            for (const osk::Point<int>& p : stroke) {
                point.bind(1, p.x);
                point.bind(2, p.y);
                point.bind(3, strokeId);
                point.executenonquery();
            }
        }
    }
    transaction.commit();
    return patternId;
}

// path_ is initialised from dir_, which works only if dir_ is declared before path_. The
// connection is opened after the file is built and stays open for the fixture's lifetime.
FixtureDb::FixtureDb() : path_(dir_.file("fixture.db")) {
    createFixtureDatabase(path_);
    connection_ = std::make_unique<sqlite3x::sqlite3_connection>(path_);
}

}  // namespace osk_test
