// The brushes grid's items: the brush library, with the current style's brush
// list as the selection. Brushes are grey masks; tiles show them inverted.
#pragma once

#include <cstdint>
#include <memory>

#include "algo/Point.h"
#include "image/ImageRGBA.h"

namespace osk {

class Atelier;
class StockBitmaps;

class BrushesThumbInterface {
public:
    BrushesThumbInterface(Atelier& atelier, std::shared_ptr<StockBitmaps> brushes);

    static int horizontalMargin() { return 4; }
    static int verticalMargin() { return 0; }
    static Point<int> thumbnailSize() { return Point<int>(200, 50); }
    static int cellSpacing() { return 4; }
    static uint32_t backColor() { return 0xFFFFFFFF; }
    static int columNumber() { return 1; }
    static bool mustFlipCoords() { return true; }
    static bool mustHighlightSelection() { return true; }
    static bool highLightInColor() { return true; }
    static bool drawMarquee() { return true; }
    static uint32_t marqueeColor() { return 0xFF000000; }

    uint32_t count() const;
    // The inverted brush at tile size; null for a brush without pixels.
    ImageRGBAPtr bitmapAt(uint32_t index, int width, int height) const;
    bool is_selected(uint32_t index) const;
    // A plain click makes the brush the style's only one; an extended click adds
    // or removes it, but never removes the last one.
    void thumbClicked(uint32_t index, bool extend);

private:
    Atelier& atelier;
    std::shared_ptr<StockBitmaps> brushes;
};

}  // namespace osk
