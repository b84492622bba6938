/*
 * Builds the three stroke renderers once, all sharing the brush and texture collections and
 * borrowing the same images and settings, then routes each stroke: bristle styles go to the
 * bristle renderer, the others by the algorithm argument. Every call runs inside drawOrNothing, so
 * a failing renderer yields an empty rectangle.
 */
#include "rendering/StrokeRenderer.h"

#include "objects/StockBitmaps.h"
#include "objects/style.h"
#include "rendering/BitmapBrushNewRenderer.h"
#include "rendering/BitmapBrushStrokeRenderer.h"
#include "rendering/BristleBrushStrokeRenderer.h"

namespace osk {

StrokeRenderer::StrokeRenderer(std::shared_ptr<StockBitmaps> brushes_, std::shared_ptr<StockBitmaps> textures_,
                               const ImageRGBA& source, ImageRGBA& destination, const ApplySettings& settings,
                               bool preview)
    : brushes(std::move(brushes_)),
      textures(std::move(textures_)),
      bitmapNew(std::make_shared<BitmapNewRndr>(brushes, textures, source, destination, settings, preview)),
      bitmapStroke(std::make_shared<BitmapStrkRndr>(brushes, textures, source, destination, settings, preview)),
      bristle(std::make_shared<BristleStrkRndr>(source, destination, settings, preview)) {}

StrokeRenderer::~StrokeRenderer() = default;

Rect<int> StrokeRenderer::draw(const StrokeData& strokeData, const std::shared_ptr<PointsSequence<int>>& curve,
                               const Style& style, CurveType curveType, Algorithm algorithm) {
    // Checked before any renderer runs, so no renderer ever sees a null curve.
    if (!curve || curve->empty()) return Rect<int>(Rect<int>::Empty);
    const DrawMode drawMode = toDrawMode(curveType);
    return drawOrNothing([&]() {
        // Brush mode outranks the algorithm argument: a bristle style ignores it.
        if (style.settings.basic.brushMode == BrushMode::Bristle)
            return bristle->draw(strokeData, curve, &style, drawMode);
        if (algorithm == BitmapStroke) return bitmapStroke->draw(strokeData, curve, &style, drawMode);
        return bitmapNew->draw(strokeData, curve, &style, drawMode);
    });
}

}  // namespace osk
