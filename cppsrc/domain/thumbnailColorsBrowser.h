// The colour palette grid: generated and custom colours in one thumbnail
// browser, with the selection and the lightness of the generated colours.
// Every change of content or lightness rebuilds the grid from the stored
// custom colours, so its size always fits the current count.
#pragma once

#include <cstdint>
#include <memory>

#include "domain/thumbnailBrowser.h"
#include "objects/colorsThumbInterface.h"

namespace osk {

class ThumbnailColorsBrowser {
public:
    using Browser = ThumbnailsBrowser<ColorsThumbInterface>;

    // Colour tiles are outlined, never washed, so this colour is not drawn.
    static constexpr uint32_t highlightColor = 0x7FFF0044;
    static constexpr uint32_t noSelection = 0xFFFFFFFF;

    sqlite3x::sqlite3_connection& connection;
    std::shared_ptr<ColorsThumbInterface> interface;
    std::shared_ptr<Browser> browser;
    double m_lightness = 0.5;
    CustomColors colors;
    uint32_t selected = 0;  // survives rebuilds; may lie past the end after a removal

    // Loads the custom colours and builds the grid.
    explicit ThumbnailColorsBrowser(sqlite3x::sqlite3_connection& connection);

    void resetColorsBrowser();

    ImageRGBAPtr image() { return browser->image(); }
    void click(int x, int y, bool extend) { browser->click(x, y, extend); }
    bool upToDate() const { return browser->upToDate; }

    // The selected pixel word; the last colour when the selection lies past the end.
    uint32_t selectedColor() const;

    double lightness() const { return m_lightness; }
    void lightness(double value);

    // color is in the stored layout (red in bits 16-23).
    void addCustomColor(uint32_t color);
    // False, changing nothing, unless index is a custom colour of the grid.
    bool removeColor(uint32_t index);
    bool removeSelectedColor();
    void removeAllCustomColors();
};

}  // namespace osk
