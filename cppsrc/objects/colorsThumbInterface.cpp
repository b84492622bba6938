/*
 * Keeps the user's custom colours in table customColors and builds the palette browser's list: 64
 * generated colours, then the custom ones as pixel words. CustomColors loads the table when it is
 * constructed. Each change copies the list, swaps the copy in and rewrites the whole table in one
 * transaction, swapping the old list back if that throws. ColorsThumbInterface generates its
 * colours first and records their count as fixedCount, so only the entries appended after them can
 * be erased.
 */
#include "objects/colorsThumbInterface.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "db/SqlHelper.h"
#include "db/sqlite/sqlite3x.h"
#include "image/ColorUtils.h"

namespace osk {

CustomColors::CustomColors(sqlite3x::sqlite3_connection& connection) : connection(connection) { loadPalette(); }

void CustomColors::CreateTableIfNotExists(sqlite3x::sqlite3_connection& connection) {
    connection.executenonquery(
        "CREATE TABLE IF NOT EXISTS `main`.`customColors` (`idx` INTEGER NOT NULL, `color` INTEGER NOT NULL, "
        "PRIMARY KEY (`idx`) );");
}

void CustomColors::EraseAllColors(sqlite3x::sqlite3_connection& connection) {
    CreateTableIfNotExists(connection);
    connection.executenonquery("DELETE FROM customColors; ");
}

void CustomColors::loadPalette() {
    CreateTableIfNotExists(connection);
    // The stored values are unsigned; read as 32-bit integers they keep their bits.
    std::vector<int> stored;
    QueryMany query(connection, "SELECT color FROM customColors ORDER BY idx");
    query.bind(stored);
    query.execute();
    for (int value : stored) colors.push_back(static_cast<uint32_t>(value));
}

void CustomColors::saveColor(uint32_t idx, uint32_t color) {
    CreateTableIfNotExists(connection);
    sqlite3x::sqlite3_command insert(connection, "INSERT INTO customColors(idx, color) VALUES(?, ?);");
    insert.bind(1, static_cast<long long>(idx));
    insert.bind(2, static_cast<long long>(color));
    insert.executenonquery();
    if (connection.changes() != 1) throw std::runtime_error("Error saving custom color");
}

void CustomColors::savePalette() {
    CreateTableIfNotExists(connection);
    sqlite3x::sqlite3_transaction transaction(connection);
    // The table is emptied first because idx is the primary key: inserting position 0 while the
    // old row 0 still exists would fail.
    EraseAllColors(connection);
    for (std::size_t i = 0; i < colors.size(); ++i) saveColor(static_cast<uint32_t>(i), colors[i]);
    transaction.commit();
}

void CustomColors::replaceAndSave(std::vector<uint32_t> changed) {
    // After the swap, changed holds the old list, so the catch block can restore it exactly.
    colors.swap(changed);
    try {
        savePalette();
    } catch (...) {
        colors.swap(changed);
        throw;
    }
}

void CustomColors::add(uint32_t color) {
    std::vector<uint32_t> changed(colors);
    changed.push_back(color);
    replaceAndSave(std::move(changed));
}

void CustomColors::remove(std::size_t index) {
    if (index >= colors.size()) return;
    std::vector<uint32_t> changed(colors);
    // Example: removing index 1 from {A, B, C} saves {A, C} as rows 0 and 1.
    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(index));
    replaceAndSave(std::move(changed));
}

void CustomColors::eraseAll() { replaceAndSave(std::vector<uint32_t>()); }

ColorsThumbInterface::ColorsThumbInterface(const std::vector<uint32_t>& customColors, double lightness,
                                           uint32_t& selected)
    : m_lightness(lightness), selected(selected) {
    preparePalette();
    // This is taken before the custom colours are appended, so it is 64, the first index a custom
    // colour can have.
    fixedCount = count();
    std::vector<uint32_t> pixelWords;
    swapColors(customColors, pixelWords);
    colors.insert(colors.end(), pixelWords.begin(), pixelWords.end());
}

void ColorsThumbInterface::preparePalette() {
    colors.reserve(64);
    // 0.125 is exact in binary, so each loop reaches 1.0 exactly and stops there. That gives eight
    // values, 0 to 0.875, per loop and 64 colours in all.
    for (double s = 0.0; std::fabs(s - 1.0) > 2.22e-13; s += 0.125) {
        for (double h = 0.0; std::fabs(h - 1.0) > 2.22e-13; h += 0.125) {
            unsigned char r = 0, g = 0, b = 0;
            hslToRgb(static_cast<float>(h), static_cast<float>(s), static_cast<float>(m_lightness), r, g, b);
            // Red goes to the low byte: the palette holds pixel words.
            colors.push_back(0xFF000000u + b * 65536u + g * 256u + r);
        }
    }
}

ImageRGBAPtr ColorsThumbInterface::bitmapAt(uint32_t index, int width, int height) const {
    auto tile = std::make_shared<ImageRGBA>(width, height);
    // colorAt uses at(), so an index past the list throws std::out_of_range.
    tile->clear(colorAt(index));
    return tile;
}

}  // namespace osk
