/*
 * Keeps the palette grid in step with the stored custom colours: each change writes through
 * colors, then rebuilds the interface and the browser together, so the grid is sized for the new
 * count and the selection is handed to the new interface.
 */
#include "domain/thumbnailColorsBrowser.h"

#include <vector>

namespace osk {

ThumbnailColorsBrowser::ThumbnailColorsBrowser(sqlite3x::sqlite3_connection& connection)
    : connection(connection), colors(connection) {
    resetColorsBrowser();
}

void ThumbnailColorsBrowser::resetColorsBrowser() {
    std::vector<uint32_t> custom;
    colors.getColors(custom);
    // A fresh interface on every rebuild, and the browser below is built from it, so both see one
    // item list.
    interface = std::make_shared<ColorsThumbInterface>(custom, m_lightness, selected);
    browser = std::make_shared<Browser>(interface, highlightColor);
}

uint32_t ThumbnailColorsBrowser::selectedColor() const {
    const uint32_t last = interface->count() - 1;
    // Clamps the selection to the last colour; for example, 10 colours with selected at 12 give
    // colour 9.
    return interface->colorAt(selected < last ? selected : last);
}

void ThumbnailColorsBrowser::lightness(double value) {
    m_lightness = value;
    resetColorsBrowser();
}

void ThumbnailColorsBrowser::addCustomColor(uint32_t color) {
    colors.add(color);
    resetColorsBrowser();
}

bool ThumbnailColorsBrowser::removeColor(uint32_t index) {
    if (!interface->canErase(index)) return false;
    // The grid index minus fixedCount is the stored position; for example, fixedCount 30 and index
    // 32 remove stored colour 2.
    colors.remove(index - interface->fixedCount);
    resetColorsBrowser();
    return true;
}

bool ThumbnailColorsBrowser::removeSelectedColor() {
    if (selected == noSelection) return false;
    return removeColor(selected);
}

void ThumbnailColorsBrowser::removeAllCustomColors() {
    colors.eraseAll();
    resetColorsBrowser();
}

}  // namespace osk
