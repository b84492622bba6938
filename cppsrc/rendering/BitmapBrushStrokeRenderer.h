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
#include "rendering/StrokeLayer.h"

namespace osk {

class Style;
class StockBitmaps;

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
