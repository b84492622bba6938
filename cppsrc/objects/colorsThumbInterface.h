// The colour palette's content: the user's custom colours kept in the database,
// and the thumbnail-browser interface that shows 64 generated colours followed
// by the custom ones.
//
// Two colour layouts meet here. Pixel words (red in bits 0-7) are what the
// palette list, the tiles and the selected colour use. Stored colours (red in
// bits 16-23) are what table customColors and CustomColors hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "algo/Point.h"
#include "image/ImageRGBA.h"

namespace sqlite3x {
class sqlite3_connection;
}

namespace osk {

// The custom colours, in list order; the table row idx is the list position.
// Every change rewrites the whole table in one transaction.
class CustomColors {
public:
    sqlite3x::sqlite3_connection& connection;
    std::vector<uint32_t> colors;  // stored layout

    explicit CustomColors(sqlite3x::sqlite3_connection& connection);

    static void CreateTableIfNotExists(sqlite3x::sqlite3_connection& connection);
    static void EraseAllColors(sqlite3x::sqlite3_connection& connection);

    void loadPalette();
    std::size_t count() const { return colors.size(); }
    void getColors(std::vector<uint32_t>& list) const { list = colors; }
    // Inserts one row; throws unless exactly one row was written.
    void saveColor(uint32_t idx, uint32_t color);
    void savePalette();

    // Each change is kept only when the table could be rewritten: on failure the
    // list and the table both stay as they were.
    void add(uint32_t color);
    // An index past the end changes nothing.
    void remove(std::size_t index);
    void eraseAll();

private:
    void replaceAndSave(std::vector<uint32_t> changed);
};

class ColorsThumbInterface {
public:
    std::vector<uint32_t> colors;  // pixel words: generated colours, then custom ones
    double m_lightness;
    uint32_t fixedCount = 0;
    uint32_t& selected;  // owned by the palette browser

    // customColors are in the stored layout.
    ColorsThumbInterface(const std::vector<uint32_t>& customColors, double lightness, uint32_t& selected);

    static int horizontalMargin() { return 2; }
    static int verticalMargin() { return 2; }
    static Point<int> thumbnailSize() { return Point<int>(16, 16); }
    static int cellSpacing() { return 1; }
    static uint32_t backColor() { return 0xFFFFFFFF; }
    static int columNumber() { return 8; }
    static bool mustFlipCoords() { return true; }
    static bool mustHighlightSelection() { return true; }
    static bool highLightInColor() { return false; }
    static bool drawMarquee() { return false; }
    static uint32_t marqueeColor() { return 0xFF000000; }

    // Eight saturations (rows) by eight hues (columns) at the current lightness.
    void preparePalette();

    uint32_t count() const { return static_cast<uint32_t>(colors.size()); }
    uint32_t colorAt(uint32_t index) const { return colors.at(index); }
    ImageRGBAPtr bitmapAt(uint32_t index, int width, int height) const;
    bool is_selected(uint32_t index) const { return index == selected; }
    void thumbClicked(uint32_t index, bool) { selected = index; }
    // Only existing custom colours can be removed.
    bool canErase(uint32_t index) const { return index >= fixedCount && index < count(); }
    double lightness() const { return m_lightness; }
};

}  // namespace osk
