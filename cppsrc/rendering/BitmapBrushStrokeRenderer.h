// The bitmap-brush renderer: drags a brush bitmap along a stroke path.
//
// The path becomes a list of direction codes walked pixel by pixel; the
// stroke is a bundle of parallel single-pixel lines, one per unit of width,
// each taking its strength from one row of the brush stretched to the path's
// length. The lines go into the alpha of a private layer, which is then
// coloured, optionally textured and embossed, and composited into the
// painting with the style's blend mode. The colouring, texturing and
// compositing steps are shared with the other stroke renderers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "algo/PointsSequence.h"
#include "algo/Random.h"
#include "db/UniqueID.h"
#include "image/ImageRGBA.h"
#include "rendering/StrokeData.h"

namespace osk {

class Style;
class StockBitmaps;

// An image whose pixel block is kept between strokes: resizing within the
// largest size seen so far allocates nothing. Pixels are not cleared.
class ScratchImage {
public:
    ImageRGBA& resize(int width, int height);
    ImageRGBA& image() { return img; }

private:
    ImageRGBA img;
    size_t capacity = 0;  // bytes of the block
};

// round(255 * halfPressure) + alpha - 128, clamped to 0..255.
int strokeIntensity(float halfPressure, unsigned char alpha);
// Number of parallel lines: round(scale * W * pressure), W the style's width
// raised to 3 in pen-and-ink mode; 0 for values that are not numbers.
int strokeBrushWidth(const Style& style, const ApplySettings& settings, float pressure);
// The paint colour of a source colour: the style's render colour mixed with
// the settings' solid colour. With rng the style's variation draws from it.
uint32_t strokePaintColor(const Style& style, const ApplySettings& settings, uint32_t source,
                          RandomFP<double>* rng = nullptr);
// A brush of the style (random pick) or the null identifier when it has none.
// With rng the pick draws from it.
UniqueID strokeBrushUID(const Style& style, RandomFP<double>* rng);
// The generator a renderer's setRandomSeed installs: seeded with `seed`, or
// with the generator's default seed for 0 (0 would mean the clock).
std::unique_ptr<RandomFP<double>> seededStrokeRandom(uint32_t seed);
// Whether the curve has points and each of them, multiplied by scale, stays
// within maxCoordinate of the origin (false for a scale that is not a number).
bool curveFitsScaled(const PointsSequence<int>* curve, double scale, int maxCoordinate);

// Colours a layer whose alpha holds the stroke: a gradient from the paint
// colour of the start colour at `from` to that of the end colour at `to`
// (gradient brushes) or one flat colour from the average colour. Alpha kept.
// `scratch` holds a copy of the layer while the gradient is laid.
void paintStrokeColor(ImageRGBA& layer, const Point<int>& from, const Point<int>& to, const Style& style,
                      const StrokeData& strokeData, const ApplySettings& settings, ScratchImage& scratch,
                      RandomFP<double>* rng = nullptr);
// Paper texture relief, then 3-D relief, as the style's flags ask. The
// texture comes from `textures` (the first one when the style names none);
// a texture that is not there (or no collection) throws the lookup error.
void applyStrokeRelief(ImageRGBA& layer, const Style& style, StockBitmaps* textures, ScratchImage& scratch);
// Composites the layer at origin with the style's blend mode; preview always
// blends normally.
void compositeStroke(ImageRGBA& destination, const ImageRGBA& layer, const Point<int>& origin, const Style& style,
                     bool preview);

class BitmapStrkRndr {
public:
    // Paths longer than this many pixel steps are not painted.
    static constexpr int maxPathLength = 100000;
    // Brushes larger than this many pixels (path length x lines) are not requested.
    static constexpr long long maxBrushPixels = 1LL << 26;
    // Coordinates beyond this distance from the origin are not painted.
    static constexpr int maxCoordinate = 1 << 24;

    const ImageRGBA& source;
    ImageRGBA& destination;
    std::shared_ptr<StockBitmaps> brushes;
    std::shared_ptr<StockBitmaps> textures;
    const ApplySettings& settings;
    Point<int> lastPoint{-1, -1};
    int pathLength = 0;
    std::vector<uint8_t> directions;
    int brushWidth = 0;
    int intensity = 255;
    StrokeData strokeData;
    std::shared_ptr<PointsSequence<int>> curve;
    Rect<int> paintedRect{Rect<int>::Empty};
    const Style* style = nullptr;
    DrawMode drawMode = DrawMode::Bezier;
    bool preview = false;

    BitmapStrkRndr(std::shared_ptr<StockBitmaps> brushes, std::shared_ptr<StockBitmaps> textures,
                   const ImageRGBA& source, ImageRGBA& destination, const ApplySettings& settings, bool preview);

    // Paints one stroke; returns the changed rectangle of the painting, or
    // the empty rectangle when nothing was painted. The curve is scaled in
    // place by the settings' scale. A missing brush or texture throws.
    Rect<int> draw(const StrokeData& strokeData, std::shared_ptr<PointsSequence<int>> curve, const Style* style,
                   DrawMode drawMode);

    // Makes colour variation and brush choice repeatable: they draw from a
    // generator seeded with `seed` instead of the clock.
    void setRandomSeed(uint32_t seed);

    // Steps of draw, callable on their own.
    Point<int> drawBrush();
    bool calcDirs(bool straight);
    void addPoint(const Point<int>& p);
    void calcBounds(int width, int height, Rect<int>& rect);
    static bool checkLimits(const Rect<int>& rect);
    void simulSingleStroke(Rect<int>& rect, const Point<int>& start, int width, int height);
    void paintAlphaLayer(ImageRGBA& layer, const Point<int>& origin);
    void drawSingleLine(ImageRGBA& layer, const ImageRGBA& brush, int x, int y, int row, bool edge);
    void paintColorLayer(ImageRGBA& layer, const Point<int>& origin);
    void postProcessing(ImageRGBA& layer);

    // Lays the parallel lines of the current stroke: line(position, side,
    // edge) is called for each, side 0 for the path and the lines on one
    // side, 1 for the other.
    template <typename LineFn>
    void forEachParallelLine(LineFn&& line) const;

private:
    RandomFP<double>* rng() { return seededRandom.get(); }

    bool hasLastPoint = false;
    bool tooLong = false;  // the path passed maxPathLength
    ScratchImage layer;
    ScratchImage scratch;
    std::unique_ptr<RandomFP<double>> seededRandom;
};

}  // namespace osk

#include "algo/Turtle.h"

namespace osk {

template <typename LineFn>
void BitmapStrkRndr::forEachParallelLine(LineFn&& line) const {
    const Point<int> start = (*curve)[0];
    Turtle a(start, static_cast<uint8_t>(directions[0] + 64));
    Turtle b(start, static_cast<uint8_t>(directions[0] - 64));
    b.step();
    const int n = brushWidth;
    if (n <= 1) {
        line(a.position(), 0, true);
        return;
    }
    if (n == 2) {
        line(a.position(), 0, true);
        line(b.position(), 1, true);
        return;
    }
    for (int k = 0; k <= n - 3; ++k) {
        if (k % 2 == 0) {
            line(a.position(), 0, false);
            a.step();
        } else {
            line(b.position(), 1, false);
            b.step();
        }
    }
    line(a.position(), 0, true);
    line(b.position(), 1, true);
}

}  // namespace osk
