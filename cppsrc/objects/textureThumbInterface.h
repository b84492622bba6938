// The textures grid's items: the texture library, with the current style's
// texture as the selection.
#pragma once

#include <cstdint>
#include <memory>

#include "algo/Point.h"
#include "image/ImageRGBA.h"

namespace osk {

class Atelier;
class StockBitmaps;

class TextureThumbInterface {
public:
    TextureThumbInterface(Atelier& atelier, std::shared_ptr<StockBitmaps> textures);

    static int horizontalMargin() { return 10; }
    static int verticalMargin() { return 10; }
    static Point<int> thumbnailSize() { return Point<int>(96, 96); }
    static int cellSpacing() { return 2; }
    static uint32_t backColor() { return 0xFF000000; }
    static int columNumber() { return 4; }
    static bool mustFlipCoords() { return true; }
    static bool mustHighlightSelection() { return true; }
    static bool highLightInColor() { return true; }
    static bool drawMarquee() { return true; }
    static uint32_t marqueeColor() { return 0xFF000000; }

    uint32_t count() const;
    // The texture's corner from (0, 0) to (width, height) inclusive, clipped to the
    // texture; null for an empty texture.
    ImageRGBAPtr bitmapAt(uint32_t index, int width, int height) const;
    bool is_selected(uint32_t index) const;
    void thumbClicked(uint32_t index, bool extend);

private:
    Atelier& atelier;
    std::shared_ptr<StockBitmaps> textures;
};

}  // namespace osk
