// Reading and writing a style: one row of table `styles`, plus the style's
// full brush list (`styleBrushes`) and palette (`styleColors`).
#include <algorithm>
#include <stdexcept>

#include <boost/format.hpp>

#include "db/SqlHelper.h"
#include "db/sqlite/sqlite3x.h"
#include "objects/style.h"

namespace osk {

namespace {

// The columns of a style row, in the order they are written and read.
const char* const rowColumns[] = {
    "folder_id", "name", "renderScale", "flags", "lineLength", "renderWidth",
    "alpha", "textureScale", "textureThickness", "textureUID", "brushUID", "fade",
    "penWidth", "noise", "brushMode", "azimuth", "elevation", "width45",
    "softness", "colorMode", "blendMode", "satVar", "hueVar", "lightVar",
    "satShift", "hueShift", "lightShift", "foreColor", "backColor", "polyStep",
    "scanWidth", "borderLimit", "bristleBrushType", "penAndInkStraightLines", "intensityRamp", "freq"};

// The preview settings a new row starts with; later saves leave them to the preview.
const char* const newRowPreviewColumns[] = {"previewSteps", "previewAngle", "previewAutomatic", "previewImage_id"};

// Looks the name up in SQLite's schema table and binds it as a parameter. Callers use it to treat
// a database without the side tables as having none.
bool hasTable(sqlite3x::sqlite3_connection& db, const std::string& table) {
    sqlite3x::sqlite3_command command(db,
                                      std::string("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?;"));
    command.bind(1, table);
    return command.executeint() > 0;
}

// The stored brush list, or just the row's brush. The list counts only when it
// starts with the row's brush: a program that keeps the row's brush alone may
// have changed it since the list was written. A list that cannot be read is
// ignored, so a damaged list never costs the style itself.
std::vector<UniqueID> loadBrushes(sqlite3x::sqlite3_connection& db, int styleId, const UniqueID& rowBrush) {
    // This fallback is what every early exit returns, so a loaded style always has at least the
    // row's brush.
    const std::vector<UniqueID> rowOnly{rowBrush};
    if (!hasTable(db, "styleBrushes")) return rowOnly;
    try {
        std::vector<std::string> texts;
        // The brushes are inserted in list order after the style's old rows are deleted, so
        // ascending id gives the list back in its saved order.
        QueryMany query(db, boost::str(boost::format("SELECT `BITMAPUID` FROM styleBrushes WHERE style_id = %1% "
                                                     "ORDER BY id;") %
                                       styleId));
        query.bind(texts);
        query.execute();
        std::vector<UniqueID> brushes;
        for (const std::string& text : texts) brushes.push_back(createUID(text));
        // An empty result also falls back, so a style whose list was never written keeps its row
        // brush.
        if (brushes.empty() || brushes.front() != rowBrush) return rowOnly;
        return brushes;
    } catch (const std::exception&) {
        return rowOnly;
    }
}

// Fills the palette from the stored colours; it stays empty when there are none
// or they cannot be read.
void loadPalette(sqlite3x::sqlite3_connection& db, int styleId, ColorSettings& color) {
    // Cleared before any exit, so a missing table or a failed read leaves an empty palette rather
    // than whatever the settings held.
    color.multicolorCount = 0;
    if (!hasTable(db, "styleColors")) return;
    std::vector<int> colors;
    try {
        QueryMany query(db, boost::str(boost::format("SELECT `color` FROM styleColors WHERE style_id = %1% "
                                                     "ORDER BY position;") %
                                       styleId));
        query.bind(colors);
        query.execute();
    } catch (const std::exception&) {
        return;
    }
    // Stored colours beyond the palette's capacity are ignored rather than rejected.
    const size_t count = std::min(colors.size(), color.multicolor.size());
    // The int read back carries the same bit pattern that writePalette stored with its cast to
    // int, so colours with a high alpha byte survive the round trip.
    for (size_t i = 0; i < count; ++i) color.multicolor[i] = static_cast<uint32_t>(colors[i]);
    color.multicolorCount = static_cast<int>(count);
}

void writeBrushes(sqlite3x::sqlite3_connection& db, int styleId, const std::vector<UniqueID>& brushes) {
    // The old list is replaced wholesale. Inside save() this runs in the same transaction as the
    // row update, so readers never see a half-written list.
    db.executenonquery(boost::str(boost::format("DELETE FROM styleBrushes WHERE style_id = %1%;") % styleId));
    // Prepared once and rebound for each brush. The id column is left out so SQLite assigns it,
    // which gives loadBrushes its order.
    sqlite3x::sqlite3_command insert(db, std::string("INSERT INTO styleBrushes(`BITMAPUID`,`style_id`) VALUES (?,?);"));
    for (const UniqueID& brush : brushes) {
        insert.bind(1, brush.asString());
        insert.bind(2, styleId);
        insert.executenonquery();
    }
}

void writePalette(sqlite3x::sqlite3_connection& db, int styleId, const ColorSettings& color) {
    db.executenonquery(boost::str(boost::format("DELETE FROM styleColors WHERE style_id = %1%;") % styleId));
    sqlite3x::sqlite3_command insert(db,
                                     std::string("INSERT INTO styleColors(`style_id`,`position`,`color`) VALUES (?,?,?);"));
    // Clamped the same way multicolorAdd and renderColor bound the count, so a count that has gone
    // out of range never reads past the palette.
    const int count = std::clamp(color.multicolorCount, 0, ColorSettings::multicolorCapacity);
    for (int i = 0; i < count; ++i) {
        insert.bind(1, styleId);
        // Positions start at 0 and follow palette order, which loadPalette reads back with ORDER
        // BY position.
        insert.bind(2, i);
        insert.bind(3, static_cast<int>(color.multicolor[static_cast<size_t>(i)]));
        insert.executenonquery();
    }
}

}  // namespace

void fieldsVector(std::vector<std::string>& names) {
    // Appends without clearing; every caller here passes an empty vector, so the result is exactly
    // the 36 row columns.
    names.insert(names.end(), std::begin(rowColumns), std::end(rowColumns));
}

std::string fieldsString(const std::vector<std::string>& names, bool withPlaceholder) {
    std::string text;
    std::for_each(names.begin(), names.end(), strAccum{", `", withPlaceholder ? "`=?" : "`", text});
    // Only the leading comma is removed, which leaves the leading space, so a SELECT built from
    // this needs no space after "SELECT".
    if (!text.empty()) text.erase(0, 1);
    return text;
}

void insertHelper(std::string& columns, std::string& placeholders) {
    std::vector<std::string> names;
    fieldsVector(names);
    // Here 36 row columns plus 4 preview columns give 40 names, and the loop below writes exactly
    // 40 placeholders to match the 40 binds in save().
    names.insert(names.end(), std::begin(newRowPreviewColumns), std::end(newRowPreviewColumns));
    columns = fieldsString(names, false);
    placeholders.clear();
    for (size_t i = 0; i < names.size(); ++i) placeholders += i == 0 ? "?" : ",?";
}

void ensureStyleSideTables(sqlite3x::sqlite3_connection& db) {
    // IF NOT EXISTS makes repeated calls harmless, which save() relies on by calling this on every
    // save.
    db.executenonquery(
        "CREATE TABLE IF NOT EXISTS `main`.`styleBrushes`(`id` INTEGER NOT NULL, `BITMAPUID` VARCHAR(32) NOT NULL, "
        "`style_id` INTEGER NOT NULL REFERENCES `styles` (`id`) ON DELETE CASCADE, PRIMARY KEY (`id`) );");
    db.executenonquery("CREATE INDEX IF NOT EXISTS `main`.`styleBrushes_style` ON `styleBrushes` (`style_id`);");
    db.executenonquery(
        "CREATE TABLE IF NOT EXISTS `main`.`styleColors`(`style_id` INTEGER NOT NULL REFERENCES `styles` (`id`) "
        "ON DELETE CASCADE, `position` INTEGER NOT NULL, `color` INTEGER NOT NULL, PRIMARY KEY (`style_id`, "
        "`position`) );");
}

// connection is recorded so the preview built later by sample() can reach the database. id stays
// -1 until the row and its side data have loaded.
Style::Style(sqlite3x::sqlite3_connection& db, int rowId) : name(), connection(&db) {
    std::vector<std::string> names;
    fieldsVector(names);
    QueryOne query(db, boost::str(boost::format("SELECT " + fieldsString(names, false) +
                                                "FROM `styles` WHERE id = %1%;") %
                                  rowId));
    BasicSettings& basic = settings.basic;
    Settings3D& relief = settings.settings3D;
    ColorSettings& color = settings.color;
    AdvSettings& advanced = settings.advanced;
    // Enum and colour columns are read into plain ints and converted after the query, since their
    // members are not plain ints.
    int folderId = 0, brushMode = 0, colorMode = 0, blendMode = 0, foreColor = 0, backColor = 0, bristle = 0;
    std::string textureText, brushText;

    // Each bind must sit at the same position as its column in rowColumns, and the same order is
    // repeated in save(). Adding a column means changing all three places together.
    query.bind(folderId);
    query.bind(name);
    query.bind(basic.renderScale);
    query.bind(basic.flags);
    query.bind(basic.lineLength);
    query.bind(basic.renderWidth);
    query.bind(basic.alpha);
    query.bind(basic.textureScale);
    query.bind(basic.textureThickness);
    query.bind(textureText);
    query.bind(brushText);
    query.bind(basic.fade);
    query.bind(basic.penWidth);
    query.bind(basic.noise);
    query.bind(brushMode);
    query.bind(relief.azimuth);
    query.bind(relief.elevation);
    query.bind(relief.width45);
    query.bind(relief.softness);
    query.bind(colorMode);
    query.bind(blendMode);
    query.bind(color.satVar);
    query.bind(color.hueVar);
    query.bind(color.lightVar);
    query.bind(color.satShift);
    query.bind(color.hueShift);
    query.bind(color.lightShift);
    query.bind(foreColor);
    query.bind(backColor);
    query.bind(advanced.polyStep);
    query.bind(advanced.scanWidth);
    query.bind(advanced.borderLimit);
    query.bind(bristle);
    query.bind(settings.penAndInkStraightLines);
    query.bind(settings.intensityRamp);
    query.bind(settings.freq);
    // false means no row has this id.
    if (!query.execute()) throw std::runtime_error("Style::Style: Object not found!");

    basic.textureUID = createUID(textureText);
    // The row's brush has to be read first, because loadBrushes only accepts a stored list that
    // starts with it.
    basic.brushes = loadBrushes(db, rowId, createUID(brushText));
    basic.brushMode = BrushMode(brushMode);
    color.colorMode = ColorMode(colorMode);
    color.blendMode = BlendMode(blendMode);
    color.foreColor = static_cast<uint32_t>(foreColor);
    color.backColor = static_cast<uint32_t>(backColor);
    advanced.bristleBrushType = BristleBrush(bristle);
    // Palette loading does not depend on the row's colour mode, so a style keeps its palette even
    // when another mode is active.
    loadPalette(db, rowId, color);
    id = rowId;
}

int Style::save(sqlite3x::sqlite3_connection& db, int folderId) {
    // Recorded before anything can throw, so the style is bound to this connection even if the
    // save fails.
    connection = &db;
    const bool inserting = id == -1;
    std::string sql;
    if (inserting) {
        std::string columns, placeholders;
        insertHelper(columns, placeholders);
        sql = "INSERT INTO styles( " + columns + ") VALUES (" + placeholders + ");";
    } else {
        std::vector<std::string> names;
        fieldsVector(names);
        // The update writes only the 36 row columns, so the preview columns keep whatever the
        // preview stored. folder_id is included, so saving into another folder moves the style.
        sql = boost::str(boost::format("UPDATE styles SET %1% WHERE id = %2%;") % fieldsString(names, true) % id);
    }

    const BasicSettings& basic = settings.basic;
    const Settings3D& relief = settings.settings3D;
    const ColorSettings& color = settings.color;
    const AdvSettings& advanced = settings.advanced;
    // The row keeps one brush; a style without brushes stores the null identifier.
    const UniqueID firstBrush = basic.brushes.empty() ? UniqueID() : basic.brushes.front();

    // Row, brush list and palette go together or not at all.
    sqlite3x::sqlite3_transaction transaction(db);
    // Created inside the transaction, so the side tables exist before writeBrushes and
    // writePalette use them.
    ensureStyleSideTables(db);
    sqlite3x::sqlite3_command command(db, sql);
    // Placeholders are numbered from 1, so folder_id binds as 1 and freq as 36, in rowColumns
    // order.
    int n = 0;
    command.bind(++n, folderId);
    command.bind(++n, name);
    command.bind(++n, basic.renderScale);
    command.bind(++n, basic.flags);
    command.bind(++n, basic.lineLength);
    command.bind(++n, basic.renderWidth);
    // Byte-sized settings are widened to int so they are stored as numbers.
    command.bind(++n, static_cast<int>(basic.alpha));
    command.bind(++n, basic.textureScale);
    command.bind(++n, basic.textureThickness);
    command.bind(++n, basic.textureUID.asString());
    command.bind(++n, firstBrush.asString());
    command.bind(++n, basic.fade);
    command.bind(++n, basic.penWidth);
    command.bind(++n, basic.noise);
    command.bind(++n, basic.brushMode.value());
    command.bind(++n, relief.azimuth);
    command.bind(++n, relief.elevation);
    command.bind(++n, relief.width45);
    command.bind(++n, static_cast<int>(relief.softness));
    command.bind(++n, color.colorMode.value());
    command.bind(++n, color.blendMode.value());
    command.bind(++n, static_cast<int>(color.satVar));
    command.bind(++n, static_cast<int>(color.hueVar));
    command.bind(++n, static_cast<int>(color.lightVar));
    command.bind(++n, static_cast<int>(color.satShift));
    command.bind(++n, static_cast<int>(color.hueShift));
    command.bind(++n, static_cast<int>(color.lightShift));
    // Colours go through int, as loadPalette and the constructor expect when they cast them back.
    command.bind(++n, static_cast<int>(color.foreColor));
    command.bind(++n, static_cast<int>(color.backColor));
    command.bind(++n, advanced.polyStep);
    command.bind(++n, advanced.scanWidth);
    command.bind(++n, static_cast<int>(advanced.borderLimit));
    command.bind(++n, advanced.bristleBrushType.value());
    command.bind(++n, settings.penAndInkStraightLines ? 1 : 0);
    command.bind(++n, static_cast<int>(settings.intensityRamp));
    command.bind(++n, settings.freq);
    if (inserting) {
        // The preview settings a new style starts with.
        command.bind(++n, 300);
        command.bind(++n, 45);
        command.bind(++n, 1);
        command.bind(++n, 1);
    }
    command.executenonquery();
    // An update of an id that no longer has a row changes 0 rows and throws here, before the side
    // tables are written or anything is committed.
    if (db.changes() != 1) throw std::runtime_error(inserting ? "Error inserting style" : "Error updating style");
    // A new row's id comes from SQLite's last insert; an existing style keeps its own.
    const int rowId = inserting ? static_cast<int>(db.insertid()) : id;
    writeBrushes(db, rowId, basic.brushes);
    writePalette(db, rowId, color);
    // Until this point the transaction is not committed; an exception anywhere above skips the
    // commit, so neither the side data nor the state changes below are applied.
    transaction.commit();

    if (inserting) {
        id = rowId;
        m_sample.reset();  // it was made for no row; the next one belongs to the new row
    }
    // Runs after commit, so the preview stores its columns for a row that already exists,
    // including a row just inserted.
    saveSample();
    // Cleared only after everything succeeded; a throw anywhere above leaves the flag as it was.
    modified = false;
    return id;
}

}  // namespace osk
