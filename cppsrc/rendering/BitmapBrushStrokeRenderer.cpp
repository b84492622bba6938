#include "rendering/BitmapBrushStrokeRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "algo/Bezier.h"
#include "algo/Spline.h"
#include "image/ColorUtils.h"
#include "image/SurfaceEffects.h"
#include "objects/StockBitmaps.h"
#include "objects/style.h"

namespace osk {

namespace {

// The light always comes from 4 degrees; the texture relief is lit from 30 degrees high.
constexpr double lightAzimuth = 0.06981317007977318;
constexpr double textureElevation = 0.5235987755982988;

// round() of a value that may be huge or not a number: clamped into [low, high] first,
// a non-number giving `fallback`.
int roundClamped(double v, int low, int high, int fallback) {
    if (std::isnan(v)) return fallback;
    return roundToInt(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
}

void copyPixels(const ImageRGBA& from, ImageRGBA& to) { std::memcpy(to.pixels, from.pixels, from.byteSize); }

}  // namespace

ImageRGBA& ScratchImage::resize(int width, int height) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bytes > capacity || !img.pixels) {
        img.setSize(width, height);
        capacity = bytes;
        return img;
    }
    // The block is large enough: only the shape changes.
    img.width = static_cast<uint32_t>(width);
    img.height = static_cast<uint32_t>(height);
    img.rowBytes = img.width * 4;
    img.byteSize = img.rowBytes * img.height;
    return img;
}

int strokeIntensity(float halfPressure, unsigned char alpha) {
    const int pressed = roundClamped(255.0 * halfPressure, -1024, 1024, 0);
    return std::clamp(pressed + alpha - 128, 0, 255);
}

int strokeBrushWidth(const Style& style, const ApplySettings& settings, float pressure) {
    double w = style.settings.basic.renderWidth;
    if (style.penAndInkEnabled() && w < 3.0) w = 3.0;
    return roundClamped(static_cast<double>(settings.scale) * w * pressure, -1000000, 1000000, 0);
}

uint32_t strokePaintColor(const Style& style, const ApplySettings& settings, uint32_t source, RandomFP<double>* rng) {
    const uint32_t c = rng ? style.renderColor(source, *rng) : style.renderColor(source);
    return interpColor(c, settings.solidColor, settings.colorMix);
}

UniqueID strokeBrushUID(const Style& style, RandomFP<double>* rng) {
    if (!rng) return style.brushUID();
    const std::vector<UniqueID>& list = style.settings.basic.brushes;
    if (list.empty()) return UniqueID();
    const size_t i = std::min(list.size() - 1, static_cast<size_t>((*rng)() * list.size()));
    return list[i];
}

std::unique_ptr<RandomFP<double>> seededStrokeRandom(uint32_t seed) {
    auto random = std::make_unique<RandomFP<double>>();
    random->randomize(seed == 0 ? RandomBase::defaultSeed : seed);
    return random;
}

bool curveFitsScaled(const PointsSequence<int>* curve, double scale, int maxCoordinate) {
    if (!curve || curve->empty() || !std::isfinite(scale)) return false;
    for (const Point<int>& p : *curve)
        if (std::abs(p.x * scale) > maxCoordinate || std::abs(p.y * scale) > maxCoordinate) return false;
    return true;
}

void paintStrokeColor(ImageRGBA& layer, const Point<int>& from, const Point<int>& to, const Style& style,
                      const StrokeData& strokeData, const ApplySettings& settings, ScratchImage& scratch,
                      RandomFP<double>* rng) {
    if (style.testFlag(StyleFlag::GradientBrushes)) {
        const uint32_t c1 = strokePaintColor(style, settings, strokeData.startColor.opaqueWord(), rng);
        const uint32_t c2 = strokePaintColor(style, settings, strokeData.endColor.opaqueWord(), rng);
        ImageRGBA& alpha = scratch.resize(layer.width, layer.height);
        copyPixels(layer, alpha);
        fillGradient(layer, from, to, c1, c2);
        layer.copyAlpha(alpha);
    } else {
        layer.setColor(strokePaintColor(style, settings, strokeData.avgColor(), rng));
    }
}

void applyStrokeRelief(ImageRGBA& layer, const Style& style, StockBitmaps* textures, ScratchImage& scratch) {
    const BasicSettings& basic = style.settings.basic;
    if (style.testFlag(StyleFlag::TexturedBrushes)) {
        if (!textures) throw std::runtime_error("No textures");
        const UniqueID uid = basic.textureUID.isNull() ? textures->UidAt(0) : basic.textureUID;
        const ImageRGBAPtr texture = textures->atSize(uid, std::min(1.0, basic.textureScale));
        ImageRGBA& heights = scratch.resize(layer.width, layer.height);
        copyPixels(layer, heights);
        copyTiledToAlpha(*texture, heights);
        int thickness = roundClamped(basic.textureThickness, -1000000, 1000000, 1);
        if (thickness <= 0) thickness = 1;
        embossUsingAlpha(lightAzimuth, textureElevation, thickness, 0, heights, layer);
    }
    if (style.testFlag(StyleFlag::Brushes3D)) {
        const Settings3D& relief = style.settings.settings3D;
        int elevation = roundClamped(relief.elevation, -1000000, 1000000, 0);
        if (elevation < 0) elevation = 0;
        const int width45 = relief.width45 <= 0 ? 1 : relief.width45;
        if (static_cast<long long>(elevation) * 4 * width45 != 0) {
            ImageRGBA& heights = scratch.resize(layer.width, layer.height);
            copyPixels(layer, heights);
            embossUsingAlpha(lightAzimuth, elevation * M_PI / 180.0, width45, relief.softness, heights, layer);
        }
    }
}

void compositeStroke(ImageRGBA& destination, const ImageRGBA& layer, const Point<int>& origin, const Style& style,
                     bool preview) {
    const int mode = style.settings.color.blendMode.value();
    if (!preview && mode == BlendMode::ColorOnly)
        destination.blendColor(origin.x, origin.y, layer);
    else if (!preview && mode == BlendMode::BrightnessOnly)
        destination.blendBrightness(origin.x, origin.y, layer);
    else
        destination.blend(origin.x, origin.y, layer);
}

BitmapStrkRndr::BitmapStrkRndr(std::shared_ptr<StockBitmaps> brushes, std::shared_ptr<StockBitmaps> textures,
                               const ImageRGBA& source, ImageRGBA& destination, const ApplySettings& settings,
                               bool preview)
    : source(source),
      destination(destination),
      brushes(std::move(brushes)),
      textures(std::move(textures)),
      settings(settings),
      preview(preview) {}

void BitmapStrkRndr::setRandomSeed(uint32_t seed) { seededRandom = seededStrokeRandom(seed); }

Rect<int> BitmapStrkRndr::draw(const StrokeData& data, std::shared_ptr<PointsSequence<int>> strokeCurve,
                               const Style* strokeStyle, DrawMode mode) {
    strokeData = data;
    curve = std::move(strokeCurve);
    style = strokeStyle;
    drawMode = mode;
    paintedRect = Rect<int>(Rect<int>::Empty);
    if (!style || !curveFitsScaled(curve.get(), settings.scale, maxCoordinate)) return paintedRect;

    if (settings.scale != 1.0f) *curve *= settings.scale;
    brushWidth = strokeBrushWidth(*style, settings, strokeData.pressure);

    const Point<int> origin = drawBrush();
    if (!paintedRect.isValid()) return Rect<int>(Rect<int>::Empty);
    Rect<int> rect(paintedRect.left() - 5 + origin.x, paintedRect.top() - 5 + origin.y,
                   paintedRect.right() + 5 + origin.x, paintedRect.bottom() + 5 + origin.y);
    rect.left() = std::max(rect.left(), 0);
    rect.top() = std::max(rect.top(), 0);
    rect.right() = std::min(rect.right(), static_cast<int>(destination.width) - 1);
    rect.bottom() = std::min(rect.bottom(), static_cast<int>(destination.height) - 1);
    paintedRect = rect;
    return paintedRect;
}

Point<int> BitmapStrkRndr::drawBrush() {
    const Point<int> none(0, 0);
    if (!calcDirs(style->testFlag(StyleFlag::StraightStrokes))) return none;

    Rect<int> rect(Rect<int>::Empty);
    calcBounds(static_cast<int>(destination.width), static_cast<int>(destination.height), rect);
    if (!checkLimits(rect)) return none;
    // The brush is stretched to the path's length and one row per line.
    if (static_cast<long long>(pathLength) * (std::max(brushWidth, 1) + 4) > maxBrushPixels) return none;

    ImageRGBA& strokeLayer = layer.resize(rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    strokeLayer.clear(0);
    const Point<int> origin = rect.topLeft;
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
    const PointsSequence<int> control =
        straight && points.size() >= 2 ? createFourCollinearPoints(points[0], points.last()) : points;
    auto sink = [this](const Point<int>& p) { addPoint(p); };
    if (drawMode == DrawMode::Bezier) {
        if (control.size() != 4) return false;
        BezierCalculator<int, decltype(sink)> bezier(control, 3, sink);
        renderCurve(bezier);
    } else if (control.size() > 1) {
        renderCurve(SplineCalculator<int, decltype(sink)>(control, 3, sink));
    }
    return !tooLong && !directions.empty() && pathLength > 0;
}

void BitmapStrkRndr::addPoint(const Point<int>& p) {
    if (hasLastPoint && !tooLong) {
        const long long k = std::llabs(static_cast<long long>(p.x) - lastPoint.x) +
                            std::llabs(static_cast<long long>(p.y) - lastPoint.y);
        if (k > 0) {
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

void BitmapStrkRndr::simulSingleStroke(Rect<int>& rect, const Point<int>& start, int width, int height) {
    Turtle walker(start, directions[0]);
    for (int i = 0; i < pathLength; ++i) {
        const Rect<int> b = walker.bounds();
        if (b.left() < 1 || b.top() < 1 || b.right() > width || b.bottom() > height) break;
        rect.update(b.topLeft, b.bottomRight);
        walker.direction = directions[i];
        walker.step();
    }
}

void BitmapStrkRndr::calcBounds(int width, int height, Rect<int>& rect) {
    if (directions.empty()) return;
    forEachParallelLine([&](const Point<int>& p, int, bool) { simulSingleStroke(rect, p, width, height); });
    if (!rect.isValid()) return;
    if (rect.right() == rect.left()) {
        if (rect.right() < width)
            ++rect.right();
        else if (rect.left() > 0)
            --rect.left();
    }
    if (rect.bottom() == rect.top()) {
        if (rect.bottom() < height)
            ++rect.bottom();
        else if (rect.top() > 0)
            --rect.top();
    }
}

bool BitmapStrkRndr::checkLimits(const Rect<int>& rect) {
    if (!rect.isValid()) return false;
    if (rect.left() < 2 || rect.top() < 2 || rect.right() > 20000 || rect.bottom() > 20000) return false;
    const long long area = (static_cast<long long>(rect.right()) - rect.left()) *
                           (static_cast<long long>(rect.bottom()) - rect.top());
    return area > 24;
}

void BitmapStrkRndr::paintAlphaLayer(ImageRGBA& strokeLayer, const Point<int>& origin) {
    intensity = strokeIntensity(strokeData.halfPressure, style->settings.basic.alpha);
    int n = brushWidth;
    if (n < 1) {
        intensity = 96;
        n = 1;
    }
    if (!brushes) throw std::runtime_error("No brushes");
    UniqueID uid = strokeBrushUID(*style, rng());
    if (uid.isNull()) uid = brushes->UidAt(0);
    const ImageRGBAPtr brush = brushes->atSize(uid, pathLength, n + 4);

    int rowA = static_cast<int>(brush->height) / 2;
    int rowB = rowA + 1;
    forEachParallelLine([&](const Point<int>& p, int side, bool edge) {
        const int row = side == 0 ? rowA-- : rowB++;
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
        const unsigned v = edge ? (weight * s) >> 8 : s;
        const unsigned product = v * level;
        if ((product >> 8) > (pixel >> 24)) pixel = product << 16;
    };
    Turtle walker(Point<int>(x, y), directions[0]);
    int column = 0;
    for (int i = 0; i < pathLength; ++i) {
        const Rect<int> b = walker.bounds();
        if (b.left() >= 0 && b.top() >= 0 && b.right() < w && b.bottom() < h && column < brushColumns) {
            paintedRect.update(walker.position());
            const unsigned s = brushRow[column] & 0xFFu;
            store(walker.secondary, walker.secondaryWeight, s);
            store(walker.primary, walker.primaryWeight, s);
            ++column;
        }
        walker.direction = directions[i];
        walker.step();
    }
}

void BitmapStrkRndr::paintColorLayer(ImageRGBA& strokeLayer, const Point<int>& origin) {
    const Point<int> from = (*curve)[0] - origin;
    const Point<int> to = curve->last() - origin;
    paintStrokeColor(strokeLayer, from, to, *style, strokeData, settings, scratch, rng());
}

void BitmapStrkRndr::postProcessing(ImageRGBA& strokeLayer) {
    applyStrokeRelief(strokeLayer, *style, textures.get(), scratch);
}

}  // namespace osk
