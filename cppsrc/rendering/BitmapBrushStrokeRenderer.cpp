/*
 * Paints a stroke by turning the curve into one direction code per unit pixel step, then walking
 * that code list once for each parallel line of the stroke. draw scales the curve, picks the brush
 * width and calls drawBrush, which runs calcDirs (filling directions and pathLength through
 * addPoint), then calcBounds and checkLimits. It then paints alpha, colour and relief into a
 * private layer sized to those bounds and composites it. Each line takes one brush row, the rows
 * fanning out from the middle, and each in-layer step takes the next brush column. paintedRect
 * collects painted positions in layer coordinates, and draw moves it back by the layer's origin.
 */
#include "rendering/BitmapBrushStrokeRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "algo/Bezier.h"
#include "algo/Spline.h"
#include "objects/StockBitmaps.h"
#include "objects/style.h"

namespace osk {

BitmapStrkRndr::BitmapStrkRndr(std::shared_ptr<StockBitmaps> brushes, std::shared_ptr<StockBitmaps> textures,
                               const ImageRGBA& source, ImageRGBA& destination, const ApplySettings& settings,
                               bool preview)
    : source(source),
      destination(destination),
      brushes(std::move(brushes)),
      textures(std::move(textures)),
      settings(settings),
      preview(preview) {}

// rng() passes seededRandom to brush choice and colouring; until this is called it is a null
// pointer.
void BitmapStrkRndr::setRandomSeed(uint32_t seed) { seededRandom = seededStrokeRandom(seed); }

Rect<int> BitmapStrkRndr::draw(const StrokeData& data, std::shared_ptr<PointsSequence<int>> strokeCurve,
                               const Style* strokeStyle, DrawMode mode) {
    // Every call resets paintedRect, so a refused stroke returns the empty rectangle rather than
    // the previous stroke's.
    strokeData = data;
    curve = std::move(strokeCurve);
    style = strokeStyle;
    drawMode = mode;
    paintedRect = Rect<int>(Rect<int>::Empty);
    // No style, or a curve that curveFitsScaled rejects at this scale, paints nothing and leaves
    // the curve unscaled.
    if (!style || !curveFitsScaled(curve.get(), settings.scale, maxCoordinate)) return paintedRect;

    if (settings.scale != 1.0f) *curve *= settings.scale;
    brushWidth = strokeBrushWidth(*style, settings, strokeData.pressure);

    // drawBrush returns (0, 0) on every refusal; paintedRect, not the origin, tells whether
    // anything was painted.
    const Point<int> origin = drawBrush();
    if (!paintedRect.isValid()) return Rect<int>(Rect<int>::Empty);
    // The walked area is in layer coordinates.
    const Rect<int> walked(paintedRect.topLeft + origin, paintedRect.bottomRight + origin);
    paintedRect = changedArea(walked, 5, destination);
    return paintedRect;
}

Point<int> BitmapStrkRndr::drawBrush() {
    const Point<int> none(0, 0);
    if (!calcDirs(style->testFlag(StyleFlag::StraightStrokes))) return none;
    // The brush is stretched to the path's length and one row per line; an
    // oversized one is refused before the lines are walked for the bounds.
    if (static_cast<long long>(pathLength) * (std::max(brushWidth, 1) + 4) > maxBrushPixels) return none;

    Rect<int> rect(Rect<int>::Empty);
    calcBounds(static_cast<int>(destination.width), static_cast<int>(destination.height), rect);
    if (!checkLimits(rect)) return none;

    // Bounds are inclusive, so a span from 10 to 29 gives a 20-pixel-wide layer; clear(0) leaves
    // every alpha at zero for the max rule in drawSingleLine.
    ImageRGBA& strokeLayer = layer.resize(rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    strokeLayer.clear(0);
    const Point<int> origin = rect.topLeft;
    // Lines are laid from the curve's first point in painting coordinates; paintAlphaLayer and
    // paintColorLayer subtract origin to reach the layer.
    paintAlphaLayer(strokeLayer, origin);
    paintColorLayer(strokeLayer, origin);
    postProcessing(strokeLayer);
    compositeStroke(destination, strokeLayer, origin, *style, preview);
    return origin;
}

bool BitmapStrkRndr::calcDirs(bool straight) {
    directions.clear();
    pathLength = 0;
    lastPoint = Point<int>(-1, -1);
    hasLastPoint = false;
    tooLong = false;
    if (!curve || curve->empty()) return false;

    const PointsSequence<int>& points = *curve;
    // Straight strokes replace the points by four collinear control points from the first to the
    // last; a single point is kept as it is.
    const PointsSequence<int> control =
        straight && points.size() >= 2 ? createFourCollinearPoints(points[0], points.last()) : points;
    auto sink = [this](const Point<int>& p) { addPoint(p); };
    // Bezier mode needs exactly four control points; the other modes spline through any two or
    // more.
    if (drawMode == DrawMode::Bezier) {
        if (control.size() != 4) return false;
        BezierCalculator<int, decltype(sink)> bezier(control, 3, sink);
        renderCurve(bezier);
    } else if (control.size() > 1) {
        renderCurve(SplineCalculator<int, decltype(sink)>(control, 3, sink));
    }
    // A path with one point, or with every point equal, has no steps and is refused, as is one
    // that passed maxPathLength.
    return !tooLong && !directions.empty() && pathLength > 0;
}

void BitmapStrkRndr::addPoint(const Point<int>& p) {
    if (hasLastPoint && !tooLong) {
        // Each pair of curve points contributes its Manhattan distance in copies of one direction
        // code: (0,0) to (2,1) appends three codes and adds 3 to pathLength.
        const long long k = std::llabs(static_cast<long long>(p.x) - lastPoint.x) +
                            std::llabs(static_cast<long long>(p.y) - lastPoint.y);
        if (k > 0) {
            // Once the limit would be passed, tooLong stops further steps and calcDirs refuses the
            // stroke; lastPoint still follows the curve.
            if (pathLength + k > maxPathLength) {
                tooLong = true;
            } else {
                directions.insert(directions.end(), static_cast<size_t>(k), calcDir(lastPoint, p));
                pathLength += static_cast<int>(k);
            }
        }
    }
    lastPoint = p;
    hasLastPoint = true;
}

// A line ends where it first leaves the painting, whichever edge that is.
void BitmapStrkRndr::simulSingleStroke(Rect<int>& rect, const Point<int>& start, int width, int height) {
    // Every line walks the same direction list from its own start.
    Turtle walker(start, directions[0]);
    for (int i = 0; i < pathLength; ++i) {
        const Rect<int> b = walker.bounds();
        if (b.left() < 0 || b.top() < 0 || b.right() >= width || b.bottom() >= height) break;
        rect.update(b.topLeft, b.bottomRight);
        // The bounds are taken before the step, so the start position is counted and step i moves
        // in directions[i].
        walker.direction = directions[i];
        walker.step();
    }
}

void BitmapStrkRndr::calcBounds(int width, int height, Rect<int>& rect) {
    if (directions.empty()) return;
    forEachParallelLine([&](const Point<int>& p, int, bool) { simulSingleStroke(rect, p, width, height); });
    if (!rect.isValid()) return;
    // A span one pixel wide is grown by one towards whichever side stays inside; otherwise
    // checkLimits would compute a zero side. A one-pixel-wide painting stays degenerate.
    if (rect.right() == rect.left()) {
        if (rect.right() < width - 1)
            ++rect.right();
        else if (rect.left() > 0)
            --rect.left();
    }
    if (rect.bottom() == rect.top()) {
        if (rect.bottom() < height - 1)
            ++rect.bottom();
        else if (rect.top() > 0)
            --rect.top();
    }
}

bool BitmapStrkRndr::checkLimits(const Rect<int>& rect) {
    if (!rect.isValid()) return false;
    if (rect.left() < 0 || rect.top() < 0 || rect.right() > 20000 || rect.bottom() > 20000) return false;
    // The area uses differences, not pixel counts: a 5 × 5 pixel rectangle gives 16 and is
    // refused, a 6 × 6 one gives 25 and is painted.
    const long long area = (static_cast<long long>(rect.right()) - rect.left()) *
                           (static_cast<long long>(rect.bottom()) - rect.top());
    return area > 24;
}

void BitmapStrkRndr::paintAlphaLayer(ImageRGBA& strokeLayer, const Point<int>& origin) {
    intensity = strokeIntensity(strokeData.halfPressure, style->settings.basic.alpha);
    int n = brushWidth;
    // A width below 1 still paints one line, at the fixed intensity 96.
    if (n < 1) {
        intensity = 96;
        n = 1;
    }
    if (!brushes) throw std::runtime_error("No brushes");
    UniqueID uid = strokeBrushUID(*style, rng());
    // A null UID falls back to the first stock brush.
    if (uid.isNull()) uid = brushes->UidAt(0);
    // The brush is stretched to pathLength columns, one per step, and n + 4 rows.
    const ImageRGBAPtr brush = brushes->atSize(uid, pathLength, n + 4);

    // Example: width 5 and a 9-row brush start rowA at 4 and rowB at 5; forEachParallelLine lays
    // sides 0, 1, 0 then both edges, taking rows 4, 5, 3, 2 and 6.
    int rowA = static_cast<int>(brush->height) / 2;
    int rowB = rowA + 1;
    forEachParallelLine([&](const Point<int>& p, int side, bool edge) {
        const int row = side == 0 ? rowA-- : rowB++;
        // A row outside the brush is skipped, so that line paints nothing.
        if (row >= 0 && row < static_cast<int>(brush->height))
            drawSingleLine(strokeLayer, *brush, p.x - origin.x, p.y - origin.y, row, edge);
    });
}

void BitmapStrkRndr::drawSingleLine(ImageRGBA& strokeLayer, const ImageRGBA& brush, int x, int y, int row,
                                    bool edge) {
    const int w = static_cast<int>(strokeLayer.width), h = static_cast<int>(strokeLayer.height);
    const uint32_t* brushRow = brush.row(row);
    const int brushColumns = static_cast<int>(brush.width);
    const unsigned level = static_cast<unsigned>(intensity);
    // A later write keeps the larger alpha, so overlapping lines never fade each other.
    auto store = [&](const Point<int>& at, unsigned weight, unsigned s) {
        uint32_t& pixel = strokeLayer.at(at.x, at.y);
        // Edge lines scale the sample by the walker's weight out of 256. Example at full
        // intensity: s 200 gives product 51000 and alpha 199; an edge with weight 128 gives v 100
        // and alpha 99.
        const unsigned v = edge ? (weight * s) >> 8 : s;
        const unsigned product = v * level;
        // The 16-bit product fills the top two bytes, so the alpha byte is product >> 8 and the
        // lower two bytes are cleared.
        if ((product >> 8) > (pixel >> 24)) pixel = product << 16;
    };
    Turtle walker(Point<int>(x, y), directions[0]);
    int column = 0;
    for (int i = 0; i < pathLength; ++i) {
        const Rect<int> b = walker.bounds();
        // Columns advance only on steps inside the layer and stop at the brush's width; off-layer
        // steps take no column.
        if (b.left() >= 0 && b.top() >= 0 && b.right() < w && b.bottom() < h && column < brushColumns) {
            // paintedRect is in layer coordinates; draw shifts it by the origin.
            paintedRect.update(walker.position());
            const unsigned s = brushRow[column] & 0xFFu;
            // Each step paints two pixels, secondary then primary, each with its own weight.
            store(walker.secondary, walker.secondaryWeight, s);
            store(walker.primary, walker.primaryWeight, s);
            ++column;
        }
        walker.direction = directions[i];
        walker.step();
    }
}

void BitmapStrkRndr::paintColorLayer(ImageRGBA& strokeLayer, const Point<int>& origin) {
    // The curve's ends, moved into the layer, give the colouring's start and end points.
    const Point<int> from = (*curve)[0] - origin;
    const Point<int> to = curve->last() - origin;
    paintStrokeColor(strokeLayer, from, to, *style, strokeData, settings, scratch, rng());
}

void BitmapStrkRndr::postProcessing(ImageRGBA& strokeLayer) {
    applyStrokeRelief(strokeLayer, *style, textures.get(), scratch);
}

}  // namespace osk
