// A grid of small pictures (brushes, textures, patterns, colours) computed by the
// engine: the items are laid out, all tiles are rendered into one canvas image,
// selected tiles are marked, and a click position becomes a selection change.
//
// T is the interface class of one kind of item. It supplies, as static
// functions, horizontalMargin(), verticalMargin(), thumbnailSize() (x = width,
// y = height), cellSpacing(), backColor(), columNumber(), mustFlipCoords(),
// mustHighlightSelection(), highLightInColor(), drawMarquee() and
// marqueeColor(); and as members count(), bitmapAt(index, width, height) (a
// picture the browser may draw on, or null for nothing to show),
// is_selected(index) and thumbClicked(index, extend).
//
// The selection lives in the items' owner (style, folder, palette) and is
// re-read at every render. A browser is made for one item count: the owner
// rebuilds it when items are added or removed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "algo/Point.h"
#include "algo/PointsSequence.h"
#include "image/ImageRGBA.h"
#include "image/LineDrawing.h"

namespace osk {

template <class T>
class ThumbnailsBrowser {
public:
    using TileFunction = std::function<void(unsigned index, int x, int y)>;

    std::shared_ptr<T> interface;
    ImageRGBAPtr canvas;
    uint32_t rows;
    bool upToDate = false;
    uint32_t highlightColor;

    ThumbnailsBrowser(std::shared_ptr<T> items, uint32_t highlight)
        : interface(std::move(items)),
          rows(rowsFor(interface->count())),
          highlightColor(highlight) {
        canvas = std::make_shared<ImageRGBA>(canvasWidth(), canvasHeight(rows));
    }

    static int canvasWidth() {
        const int c = T::columNumber();
        return (c - 1) * T::cellSpacing() + c * T::thumbnailSize().x + 2 * T::horizontalMargin();
    }

    // An empty grid keeps only its margins; without any it is an empty image.
    static int canvasHeight(uint32_t gridRows) {
        const int r = static_cast<int>(gridRows);
        return std::max(0, (r - 1) * T::cellSpacing() + r * T::thumbnailSize().y + 2 * T::verticalMargin());
    }

    static uint32_t rowsFor(uint32_t count) {
        const uint32_t c = static_cast<uint32_t>(T::columNumber());
        return (count + c - 1) / c;
    }

    // The canvas itself (shared), rendered first when a click has changed the selection.
    ImageRGBAPtr image() {
        if (!upToDate) renderCanvas();
        return canvas;
    }

    void renderCanvas() {
        canvas->clear(T::backColor());
        for_each_tile([this](unsigned index, int x, int y) { drawTile(index, x, y); });
        upToDate = true;
    }

    // The top-left canvas position of every tile, in item order. Only the tiles
    // the grid was sized for are visited, should the collection have grown since.
    void for_each_tile(const TileFunction& function) const {
        const unsigned c = static_cast<unsigned>(T::columNumber());
        const unsigned tiles = std::min<unsigned>(interface->count(), rows * c);
        const int w = T::thumbnailSize().x;
        const int h = T::thumbnailSize().y;
        const int s = T::cellSpacing();
        for (unsigned index = 0; index < tiles; ++index) {
            const int column = static_cast<int>(index % c);
            const int gridRow = static_cast<int>(index / c);
            const int x = T::horizontalMargin() + column * (w + s);
            const int y = T::mustFlipCoords()
                              ? static_cast<int>(canvas->height) - T::verticalMargin() - h - gridRow * (h + s)
                              : T::verticalMargin() + gridRow * (h + s);
            function(index, x, y);
        }
    }

    void drawTile(unsigned index, int x, int y) {
        const Point<int> size = T::thumbnailSize();
        ImageRGBAPtr bitmap = interface->bitmapAt(index, size.x, size.y);
        if (!bitmap || !bitmap->isValid()) return;
        if (T::mustHighlightSelection() && interface->is_selected(index)) markSelected(*bitmap);
        if (T::drawMarquee()) bitmap->drawMarquee(T::marqueeColor());
        canvas->draw(*bitmap, Point<int>(x, y));
    }

    // (x, y) is a view position with y pointing up; canvas row 0 is shown at the top.
    void click(int x, int y, bool extend) {
        const int row = static_cast<int>(canvas->height) - y;
        for_each_tile([this, x, row, extend](unsigned index, int tileX, int tileY) {
            findClickedThumb(x, row, index, tileX, tileY, extend);
        });
    }

    // Tile bounds are inclusive on all sides. A miss leaves upToDate as it was.
    void findClickedThumb(int x, int y, unsigned index, int tileX, int tileY, bool extend) {
        const Point<int> size = T::thumbnailSize();
        if (tileX <= x && x <= tileX + size.x && tileY <= y && y <= tileY + size.y) {
            interface->thumbClicked(index, extend);
            upToDate = false;
        }
    }

private:
    void markSelected(ImageRGBA& bitmap) const {
        if (T::highLightInColor()) {
            ImageRGBA wash(static_cast<int>(bitmap.width), static_cast<int>(bitmap.height));
            wash.clear(highlightColor);
            bitmap.blend(0, 0, wash);
            return;
        }
        // An outline that stands out from the tile: black on light tiles, white on dark ones.
        const uint32_t average = bitmap.averageColor();
        const double lightness =
            ((average & 0xffu) / 255.0 + ((average >> 8) & 0xffu) / 255.0 + ((average >> 16) & 0xffu) / 255.0) / 3.0;
        const bool light = lightness > 0.5;
        const double w = bitmap.width;
        const double h = bitmap.height;
        PointsSequence<double> outline;
        outline.add(1.0, 1.0);
        outline.add(w - 1, 1.0);
        outline.add(w - 1, h - 1);
        outline.add(1.0, h - 1);
        outline.close();
        drawPolygon(bitmap, light ? 2.0 : 1.5, light ? 0xFF000000u : 0xFFFFFFFFu, outline);
    }
};

}  // namespace osk
