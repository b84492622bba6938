/*
 * Serves the brushes grid from a shared brush library: tiles are numbered by position in
 * identifier order, each tile image is an inverted copy of the library's cached sized brush, and
 * selection is read from and written to the brush list of the atelier's current style. Without a
 * current style nothing shows as selected and clicks are ignored.
 */
#include "objects/brushesThumbInterface.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "domain/Atelier.h"
#include "objects/StockBitmaps.h"
#include "objects/style.h"

namespace osk {

BrushesThumbInterface::BrushesThumbInterface(Atelier& atelier, std::shared_ptr<StockBitmaps> brushes)
    : atelier(atelier), brushes(std::move(brushes)) {}

uint32_t BrushesThumbInterface::count() const { return static_cast<uint32_t>(brushes->count()); }

ImageRGBAPtr BrushesThumbInterface::bitmapAt(uint32_t index, int width, int height) const {
    // An index past the last brush throws from UidAt.
    const UniqueID uid = brushes->UidAt(static_cast<int>(index));
    // A brush stored without pixels shows as an empty tile rather than failing the whole grid.
    if (!brushes->at(uid)->isValid()) return nullptr;
    // The sized brush is shared with the library's cache: the tile is a copy.
    auto tile = std::make_shared<ImageRGBA>(*brushes->atSize(uid, width, height));
    tile->negative();
    return tile;
}

bool BrushesThumbInterface::is_selected(uint32_t index) const {
    const std::shared_ptr<Style> style = atelier.currentStyle();
    if (!style) return false;
    std::vector<UniqueID> selection;
    style->getBrushes(selection);
    return std::find(selection.begin(), selection.end(), brushes->UidAt(static_cast<int>(index))) != selection.end();
}

void BrushesThumbInterface::thumbClicked(uint32_t index, bool extend) {
    const std::shared_ptr<Style> style = atelier.currentStyle();
    if (!style) return;
    std::vector<UniqueID> selection;
    if (extend) style->getBrushes(selection);
    const UniqueID uid = brushes->UidAt(static_cast<int>(index));
    const auto found = std::find(selection.begin(), selection.end(), uid);
    if (found == selection.end())
        selection.push_back(uid);
    else if (selection.size() > 1)
        selection.erase(found);
    // Examples: with selection {A,B}, an extended click on B gives {A}; an extended click on A
    // with {A} keeps {A}; a plain click starts from an empty list, so it always gives just the
    // clicked brush.
    style->setBrushes(selection);
}

}  // namespace osk
