// Hands each stroke of the paint engine to the renderer that draws it: the
// bristle renderer for bristle styles, otherwise the bitmap-brush renderer or
// the second-generation one, as the engine's renderer choice says.
//
// This is the one place where a failing stroke becomes an empty result: any
// error of a renderer (a brush missing from the collection, for instance)
// paints nothing and lets the engine go on with its next stroke. Running out
// of memory is the exception; it reaches the caller.
#pragma once

#include <memory>
#include <new>
#include <utility>

#include "algo/PointsSequence.h"
#include "image/ImageRGBA.h"
#include "rendering/StrokeData.h"

namespace osk {

class BitmapNewRndr;
class BitmapStrkRndr;
class BristleStrkRndr;
class StockBitmaps;
class Style;

// Runs one stroke. Memory exhaustion propagates as std::bad_alloc; any other
// failure yields the empty rectangle.
template <typename DrawStroke>
Rect<int> drawOrNothing(DrawStroke&& drawStroke) {
    try {
        return std::forward<DrawStroke>(drawStroke)();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return Rect<int>(Rect<int>::Empty);
    }
}

class StrokeRenderer {
public:
    // Which bitmap renderer draws the strokes of styles that are not bristle styles.
    enum Algorithm { BitmapNew = 0, BitmapStroke = 1 };

    StrokeRenderer(std::shared_ptr<StockBitmaps> brushes, std::shared_ptr<StockBitmaps> textures,
                   const ImageRGBA& source, ImageRGBA& destination, const ApplySettings& settings, bool preview);
    ~StrokeRenderer();
    // The renderers borrow the images and settings given at construction.
    StrokeRenderer(const StrokeRenderer&) = delete;
    StrokeRenderer& operator=(const StrokeRenderer&) = delete;

    // Draws one stroke into the destination and returns the changed area, or
    // the empty rectangle when nothing was painted (a null or empty curve, or
    // a renderer that failed). The renderers may change the curve in place.
    Rect<int> draw(const StrokeData& strokeData, const std::shared_ptr<PointsSequence<int>>& curve,
                   const Style& style, CurveType curveType, Algorithm algorithm);

    std::shared_ptr<StockBitmaps> brushes;
    std::shared_ptr<StockBitmaps> textures;
    std::shared_ptr<BitmapNewRndr> bitmapNew;
    std::shared_ptr<BitmapStrkRndr> bitmapStroke;
    std::shared_ptr<BristleStrkRndr> bristle;
};

}  // namespace osk
