/*
 * Paints one brush stroke by building a grey coverage layer from a brush bitmap, then colouring
 * it, shading its relief and compositing it onto the destination. draw() scales the curve and
 * takes the stroke's width and intensity, while drawBrush() sizes a layer around the curve's
 * bounds with a 5-pixel margin and moves the curve into layer coordinates. The free copy functions
 * sample the brush along sideways-offset copies of the path through PixelCopier, which maps the
 * position along the path to a brush column and the offset to a brush row. Layer pixels are only
 * ever raised, so overlapping passes keep the strongest value.
 */
#include "rendering/BitmapBrushNewRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "algo/Bezier.h"
#include "algo/Spline.h"
#include "objects/StockBitmaps.h"
#include "objects/style.h"

using osk::ImageRGBA;
using osk::Point;
using osk::PointsSequence;

namespace {

// Nearest pixel and its neighbour on the side of the fraction, as the
// centred bilinear sample and splat use them.
struct BilinearCell {
    int i;
    int i2;
    double f;  // |fraction|
    // For non-negative v, i is v rounded half up: 3.2 gives i 3, i2 4 and f 0.2, while 3.7 gives i
    // 4, i2 3 and f 0.3.
    explicit BilinearCell(double v) {
        i = static_cast<int>(v + 0.5);
        const double frac = v - i;
        i2 = frac >= 0.0 ? i + 1 : i - 1;
        f = std::abs(frac);
    }
};

double distance(const Point<double>& a, const Point<double>& b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool finitePoint(const Point<double>& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

PixelCopier::PixelCopier(const ImageRGBA& brush, ImageRGBA& layer, int intensity)
    : brush(brush), layer(layer), intensity(intensity), begin(layer.pixels), end(layer.pixels + layer.pixelCount()) {}

// The t values later passed to copy() run from 0 to length, so this maps them onto the brush's
// columns.
void PixelCopier::max_t(double length) { tScale = brush.width / length; }

void PixelCopier::copy(double t, const Point<double>& p) {
    // Written so that coordinates that are not numbers are skipped as well.
    if (!(p.x < layer.width - 1.0 && p.y < layer.height - 1.0 && p.x > 1.0 && p.y > 1.0)) return;
    const int v = sampleAt(t * tScale, row);
    // Scaled by the stroke's intensity: a brush value of 200 at intensity 128 becomes 100.
    const int d = v * intensity / 255;
    // A second copy one pixel down and to the right thickens each sample along the path.
    set_pixel(p.x, p.y, d);
    set_pixel(p.x + 1.0, p.y + 1.0, d);
}

uint8_t PixelCopier::sampleAt(double x, double y) const {
    if (!std::isfinite(x) || !std::isfinite(y) || brush.width == 0 || brush.height == 0) return 0;
    const double w = brush.width, h = brush.height;
    // Coordinates are clamped to one pixel beyond the brush and indices to its edges, so samples
    // at the border repeat the edge pixels; only the low byte of each brush pixel is read.
    const BilinearCell cx(std::clamp(x, -1.0, w)), cy(std::clamp(y, -1.0, h));
    const int maxX = static_cast<int>(brush.width) - 1, maxY = static_cast<int>(brush.height) - 1;
    auto P = [&](int i, int j) -> double {
        return brush.at(std::clamp(i, 0, maxX), std::clamp(j, 0, maxY)) & 0xFFu;
    };
    const double a = cx.f, b = cy.f;
    double value = P(cx.i, cy.i) * (1 - a) * (1 - b) + P(cx.i2, cy.i) * a * (1 - b) + P(cx.i, cy.i2) * (1 - a) * b +
                   P(cx.i2, cy.i2) * a * b;
    value = std::min(value, 255.0);
    return static_cast<uint8_t>(osk::roundToInt(value));
}

void PixelCopier::set_pixel(double x, double y, int v) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const double w = layer.width, h = layer.height;
    // Clamped just past the layer, so the far neighbours fall outside and the splat test drops
    // them.
    const BilinearCell cx(std::clamp(x, -2.0, w + 1.0)), cy(std::clamp(y, -2.0, h + 1.0));
    const double a = cx.f, b = cy.f;
    auto splat = [&](int px, int py, double weight) {
        // Whole pixels of the layer only: a column past the edge must not wrap into the next row.
        if (px < 0 || py < 0 || px >= static_cast<int>(layer.width) || py >= static_cast<int>(layer.height)) return;
        uint32_t* pixel = layer.pixels + static_cast<size_t>(py) * layer.width + px;
        if (pixel < begin || pixel >= end) return;
        const uint32_t current = *pixel & 0xFFu;
        *pixel = current;
        const int next = osk::roundToInt(weight * v + (1.0 - weight) * current);
        if (next > static_cast<int>(current)) *pixel = static_cast<uint32_t>(std::min(next, 255));
    };
    // The four weights sum to one, so the value is spread bilinearly over the neighbours.
    splat(cx.i, cy.i, (1 - a) * (1 - b));
    splat(cx.i2, cy.i, a * (1 - b));
    splat(cx.i, cy.i2, (1 - a) * b);
    splat(cx.i2, cy.i2, a * b);
}

void copyLine(const Point<double>& a, const Point<double>& b, double step, PixelCopier& copier) {
    // Step as a fraction of the line: a 7.5-pixel line at step 0.75 gives 0.1, which is about
    // eleven samples.
    const double s = step / distance(a, b);
    copier.max_t(1.0);
    // Fewer than three steps, or a zero, infinite or NaN fraction from a degenerate line, paints
    // only the two ends.
    if (!(s <= 1.0 / 3.0) || !(s > 0.0)) {
        copier.copy(0.0, a);
        copier.copy(1.0, b);
        return;
    }
    for (double t = 0.0; t <= 1.0; t += s) copier.copy(t, Point<double>(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)));
}

void copySplineCurve(const PointsSequence<double>& path, double step, PixelCopier& copier) {
    if (path.empty() || !(step > 0.0)) return;
    // Knots at the cumulative chord length; repeated points would make the splines undefined.
    std::vector<Point<double>> knots;
    std::vector<double> at;
    double total = 0.0;
    for (const Point<double>& p : path) {
        // A non-finite point abandons the whole curve instead of skipping that point.
        if (!finitePoint(p)) return;
        if (!knots.empty()) {
            const double d = distance(knots.back(), p);
            if (!(d > 0.0)) continue;
            total += d;
        }
        knots.push_back(p);
        at.push_back(total);
    }
    // All points coincided, so a single sample is painted.
    if (knots.size() == 1) {
        copier.max_t(1.0);
        copier.copy(0.0, knots[0]);
        return;
    }
    if (knots.size() == 2) {
        copyLine(knots[0], knots[1], step, copier);
        return;
    }
    // Each axis gets its own spline over chord length, so samples land about one step apart along
    // the curve.
    osk::BSpline xs(knots.size()), ys(knots.size());
    for (size_t i = 0; i < knots.size(); ++i) {
        xs.add_point(at[i], knots[i].x);
        ys.add_point(at[i], knots[i].y);
    }
    xs.prepare();
    ys.prepare();
    // Here t is the distance along the curve, so the brush bitmap stretches over the whole stroke
    // length.
    copier.max_t(total);
    for (double d = 0.0; d < total; d += step) copier.copy(d, Point<double>(xs.get_stateful(d), ys.get_stateful(d)));
    // The end point is sampled exactly, even when total is not a multiple of step.
    copier.copy(total, Point<double>(xs.get(total), ys.get(total)));
}

void copySegments(const PointsSequence<double>& path, double step, PixelCopier& copier) {
    if (path.size() < 2 || !(step > 0.0)) return;
    std::vector<long> samples(path.size() - 1, 0);
    long total = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const double len = distance(path[i], path[i + 1]);
        if (!std::isfinite(len)) return;
        // The count of 0, step, 2 step ... below the segment's length.
        samples[i] = len > 0.0 ? static_cast<long>(std::ceil(len / step)) : 0;
        total += samples[i];
    }
    // Only zero-length segments remain, so there is nothing to paint.
    if (total == 0) return;
    copier.max_t(1.0);
    // Segments of 3 and 1.5 at step 0.75 get 4 and 2 samples; t then grows by 1/6 per sample, so
    // the brush spans the whole polyline once.
    double t = 0.0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Point<double>& a = path[i];
        const Point<double>& b = path[i + 1];
        for (long k = 0; k < samples[i]; ++k) {
            const double f = static_cast<double>(k) / samples[i];
            copier.copy(t, Point<double>(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)));
            t += 1.0 / total;
        }
    }
}

void copySplineCurve(const PointsSequence<double>& path, double step, PixelCopier& copier, bool smooth) {
    // Two points always make a straight line, whatever smoothing is asked for.
    if (path.size() == 2)
        copyLine(path[0], path[1], step, copier);
    else if (smooth)
        copySplineCurve(path, step, copier);
    else
        copySegments(path, step, copier);
}

void copyThickSpline(const PointsSequence<double>& path, double step, const ImageRGBA& brush, ImageRGBA& layer,
                     int width, int intensity, bool smooth) {
    PixelCopier copier(brush, layer, intensity);
    // Each pass paints the path shifted sideways by e.
    osk::ShiftBezier offsetter(0.0, path);
    // A stroke narrower than one line still gets the copies of a one-pixel stroke.
    const double w = std::max(width, 1);
    const double half = w / 2.0;
    double e = -half;
    do {
        // The offset selects a brush row from 2 up towards height - 1: for width 12, e runs -6,
        // -5.25 ... 5.25 in 16 passes, and e = -6 reads row 2.
        copier.row = (e + half) / w * (static_cast<double>(brush.height) - 3.0) + 2.0;
        copySplineCurve(offsetter(e), step, copier, smooth);
        e += 0.75;
    } while (e < half);
}

namespace osk {

BitmapNewRndr::BitmapNewRndr(std::shared_ptr<StockBitmaps> brushes, std::shared_ptr<StockBitmaps> textures,
                             const ImageRGBA& source, ImageRGBA& destination, const ApplySettings& settings,
                             bool preview)
    : source(source),
      destination(destination),
      brushes(std::move(brushes)),
      textures(std::move(textures)),
      settings(settings),
      preview(preview) {}

void BitmapNewRndr::setRandomSeed(uint32_t seed) { seededRandom = seededStrokeRandom(seed); }

Rect<int> BitmapNewRndr::draw(const StrokeData& data, std::shared_ptr<PointsSequence<int>> strokeCurve,
                              const Style* strokeStyle, DrawMode) {
    // The stroke is kept in members for drawBrush and the layer passes, and the painted rectangle
    // is reset so that a rejected stroke reports empty.
    strokeData = data;
    curve = std::move(strokeCurve);
    style = strokeStyle;
    paintedRect = Rect<int>(Rect<int>::Empty);
    // The fit check runs before the curve is scaled.
    if (!style || !curveFitsScaled(curve.get(), settings.scale, maxCoordinate)) return paintedRect;
    intensity = static_cast<uint8_t>(strokeIntensity(strokeData.halfPressure, style->settings.basic.alpha));
    // Scaled in place, so the shared curve object itself changes.
    if (settings.scale != 1.0f) *curve *= settings.scale;
    brushWidth = strokeBrushWidth(*style, settings, strokeData.pressure);

    if (!drawBrush()) return Rect<int>(Rect<int>::Empty);
    paintedRect = changedArea(paintedRect, 5, destination);
    return paintedRect;
}

// The size arguments are unused; the box is the union of the curve shifted by half the brush width
// to each side.
void BitmapNewRndr::calcBounds(int, int, Rect<int>& rect) {
    PointsSequence<double> path(*curve);
    ShiftBezier offsetter(0.0, path);
    const double half = brushWidth / 2.0;
    rect = Rect<int>(Rect<int>::Empty);
    for (double offset : {-half, half}) {
        const Rect<double> bounds = calcPointSequenceBounds(offsetter(offset));
        if (bounds.isValid()) rect += Rect<int>(bounds);
    }
}

bool BitmapNewRndr::drawBrush() {
    calcBounds(static_cast<int>(destination.width), static_cast<int>(destination.height), paintedRect);
    const Rect<int>& r = paintedRect;
    const int width = static_cast<int>(destination.width), height = static_cast<int>(destination.height);
    // Rejects boxes with an area of 8 or less, boxes with sides beyond maxLayerSide, and boxes
    // lying more than 5 pixels off the destination.
    const bool usable = r.isValid() && r.right() >= r.left() && r.bottom() >= r.top() &&
                        static_cast<long long>(r.right() - r.left()) * (r.bottom() - r.top()) > 8 &&
                        r.right() - r.left() <= maxLayerSide && r.bottom() - r.top() <= maxLayerSide &&
                        r.right() + 5 >= 0 && r.bottom() + 5 >= 0 && r.left() - 5 < width && r.top() - 5 < height;
    if (!usable) {
        paintedRect = Rect<int>(Rect<int>::Empty);
        return false;
    }
    // A margin of 5 on each side plus one for the inclusive edge: a box from (100, 50) to (140,
    // 60) gives a 51x21 layer with origin (95, 45).
    ImageRGBA& strokeLayer = layer.resize(r.right() - r.left() + 11, r.bottom() - r.top() + 11);
    strokeLayer.clear(0);
    origin = Point<int>(r.left() - 5, r.top() - 5);
    *curve -= origin;
    // Order matters: coverage first, then colour and relief, and compositing at origin last.
    paintAlphaLayer(strokeLayer);
    paintColorLayer(strokeLayer);
    postProcessing(strokeLayer);
    compositeStroke(destination, strokeLayer, origin, *style, preview);
    return true;
}

void BitmapNewRndr::paintAlphaLayer(ImageRGBA& strokeLayer) {
    if (!brushes) throw std::runtime_error("No brushes");
    // Throws when there is no brush set; otherwise takes the style's brush, chosen with the stroke
    // generator.
    const ImageRGBAPtr brush = brushes->safeAt(strokeBrushUID(*style, rng()));
    // Step 0.75 matches the sideways spacing of copyThickSpline's passes.
    copyThickSpline(PointsSequence<double>(*curve), 0.75, *brush, strokeLayer, brushWidth, intensity,
                    settings.freehandSmooth);
    strokeLayer.grayToAlpha(0);
}

void BitmapNewRndr::paintColorLayer(ImageRGBA& strokeLayer) {
    // Colour is derived from the stroke's first and last points only.
    paintStrokeColor(strokeLayer, (*curve)[0], curve->last(), *style, strokeData, settings, scratch, rng());
}

void BitmapNewRndr::postProcessing(ImageRGBA& strokeLayer) {
    applyStrokeRelief(strokeLayer, *style, textures.get(), scratch);
}

}  // namespace osk
