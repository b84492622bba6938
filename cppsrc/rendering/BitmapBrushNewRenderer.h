// The bitmap-brush renderer of free-hand curves. Instead of walking direction
// codes it lays real-valued copies of the curve across the brush width, 0.75
// pixel apart, and copies one brush row along each with bilinear sampling
// and bilinear splatting. Colouring, relief and blending are those of the
// direction-code renderer.
#pragma once

#include <cstdint>
#include <memory>

#include "algo/PointsSequence.h"
#include "image/ImageRGBA.h"
#include "rendering/BitmapBrushStrokeRenderer.h"
#include "rendering/StrokeData.h"

// Copies one row of a brush along a curve into the low byte of a layer's
// pixels, keeping the larger value where copies overlap.
class PixelCopier {
public:
    const osk::ImageRGBA& brush;
    osk::ImageRGBA& layer;
    double tScale = 1.0;
    double row = 0.0;  // the brush row being copied
    int intensity;
    uint32_t* begin;  // the layer's pixel block
    uint32_t* end;

    PixelCopier(const osk::ImageRGBA& brush, osk::ImageRGBA& layer, int intensity);

    // The curve parameter runs from 0 to length over the brush's width.
    void max_t(double length);
    // Copies the brush value at parameter t to the layer around p; points
    // within a pixel of the layer's edge are skipped.
    void copy(double t, const osk::Point<double>& p);
    // Centred bilinear sample of the brush's low byte; positions off the
    // brush read its nearest edge.
    uint8_t sampleAt(double x, double y) const;
    // Centred bilinear splat of v around (x, y), each pixel keeping the larger value.
    void set_pixel(double x, double y, int v);
};

void copyThickSpline(const osk::PointsSequence<double>& path, double step, const osk::ImageRGBA& brush,
                     osk::ImageRGBA& layer, int width, int intensity, bool smooth);
void copySplineCurve(const osk::PointsSequence<double>& path, double step, PixelCopier& copier, bool smooth);
// The smooth copy: along chord-length natural splines through the points.
void copySplineCurve(const osk::PointsSequence<double>& path, double step, PixelCopier& copier);
// Segment by segment, the brush's columns spread evenly over all samples.
void copySegments(const osk::PointsSequence<double>& path, double step, PixelCopier& copier);
void copyLine(const osk::Point<double>& a, const osk::Point<double>& b, double step, PixelCopier& copier);

namespace osk {

class Style;
class StockBitmaps;

class BitmapNewRndr {
public:
    // Layers wider or higher than this are not painted.
    static constexpr int maxLayerSide = 20000;
    // Coordinates beyond this distance from the origin are not painted.
    static constexpr int maxCoordinate = 1 << 24;

    const ImageRGBA& source;
    ImageRGBA& destination;
    std::shared_ptr<StockBitmaps> brushes;
    std::shared_ptr<StockBitmaps> textures;
    const ApplySettings& settings;
    int brushWidth = 0;
    uint8_t intensity = 255;
    StrokeData strokeData;
    std::shared_ptr<PointsSequence<int>> curve;
    Rect<int> paintedRect{Rect<int>::Empty};
    const Style* style = nullptr;
    bool preview = false;

    BitmapNewRndr(std::shared_ptr<StockBitmaps> brushes, std::shared_ptr<StockBitmaps> textures,
                  const ImageRGBA& source, ImageRGBA& destination, const ApplySettings& settings, bool preview);

    // Paints one stroke (the draw mode is not used); returns the changed
    // rectangle of the painting or the empty rectangle. The curve is scaled
    // and moved into layer coordinates in place.
    Rect<int> draw(const StrokeData& strokeData, std::shared_ptr<PointsSequence<int>> curve, const Style* style,
                   DrawMode drawMode);

    // Makes colour variation and brush choice repeatable.
    void setRandomSeed(uint32_t seed);

    bool drawBrush();
    void calcBounds(int width, int height, Rect<int>& rect);
    void paintAlphaLayer(ImageRGBA& layer);
    void paintColorLayer(ImageRGBA& layer);
    void postProcessing(ImageRGBA& layer);

private:
    RandomFP<double>* rng() { return seededRandom.get(); }

    Point<int> origin;
    ScratchImage layer;
    ScratchImage scratch;
    std::unique_ptr<RandomFP<double>> seededRandom;
};

}  // namespace osk
