/*
 * Feeds a thumbnail grid with the patterns of one folder. The count and the tiles come from the
 * folder given at construction, and the selection comes from that folder's current index. A click
 * sets the current pattern through the atelier.
 */
#include "objects/patternThumbInterface.h"

#include <utility>

#include "domain/Atelier.h"
#include "domain/Folder.h"
#include "domain/Folders.h"
#include "objects/Pattern.h"
#include "objects/renderPattern.h"

namespace osk {

PatternThumbInterface::PatternThumbInterface(Atelier& atelier, std::shared_ptr<Folder<Pattern>> folder)
    : atelier(atelier), folder(std::move(folder)) {}

uint32_t PatternThumbInterface::count() const { return static_cast<uint32_t>(folder->elements.size()); }

// Drawn from the folder this grid was built for, so a tile always shows the
// pattern its index counts.
ImageRGBAPtr PatternThumbInterface::bitmapAt(uint32_t index, int width, int height) const {
    if (index >= count()) return nullptr;
    auto picture = renderPattern(*folder->elements[index], 0, width, height, false);
    if (!picture) return nullptr;
    // The pattern is rendered in white; inverting and then flipping gives black strokes on white,
    // upright in the tile.
    picture->negative();
    picture->flipVertical();
    return picture;
}

bool PatternThumbInterface::is_selected(uint32_t index) const {
    // A negative current index means nothing is selected. Checking it first keeps -1 from being
    // cast to 4294967295 and matching.
    return folder->currentIndex >= 0 && index == static_cast<uint32_t>(folder->currentIndex);
}

void PatternThumbInterface::thumbClicked(uint32_t index, bool) {
    atelier.patternFolders().currentFolder()->current(static_cast<int>(index));
}

}  // namespace osk
