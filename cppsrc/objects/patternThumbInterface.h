// The patterns grid's items: the patterns of one pattern folder, frame 0 of each
// drawn in black on white, with the folder's current pattern as the selection.
#pragma once

#include <cstdint>
#include <memory>

#include "algo/Point.h"
#include "image/ImageRGBA.h"

namespace osk {

class Atelier;
class Pattern;
template <class T>
class Folder;

class PatternThumbInterface {
public:
    PatternThumbInterface(Atelier& atelier, std::shared_ptr<Folder<Pattern>> folder);

    static int horizontalMargin() { return 6; }
    static int verticalMargin() { return 4; }
    static Point<int> thumbnailSize() { return Point<int>(96, 96); }
    static int cellSpacing() { return 2; }
    static uint32_t backColor() { return 0xFFFFFFFF; }
    static int columNumber() { return 3; }
    static bool mustFlipCoords() { return true; }
    static bool mustHighlightSelection() { return true; }
    static bool highLightInColor() { return true; }
    static bool drawMarquee() { return true; }
    static uint32_t marqueeColor() { return 0xFF000000; }

    uint32_t count() const;
    // Upright (the drawing's top in the picture's top row); null when the index is
    // not in the folder or the pattern has no frame.
    ImageRGBAPtr bitmapAt(uint32_t index, int width, int height) const;
    bool is_selected(uint32_t index) const;
    // Makes the clicked pattern the folder's current one; extend is ignored.
    void thumbClicked(uint32_t index, bool extend);

private:
    Atelier& atelier;
    std::shared_ptr<Folder<Pattern>> folder;
};

}  // namespace osk
