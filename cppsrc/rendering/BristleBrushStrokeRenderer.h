// The bristle renderer: a stroke becomes a set of thin anti-aliased threads
// (radial tufts, long parallel threads, short dashes, dots or a dotted line),
// drawn into a private layer, coloured from the stroke colours and composited
// into the painting. With pen and ink the threads are drawn in two grey levels
// and composited through a two-colour ramp, which gives ink hatching.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "algo/PointsSequence.h"
#include "algo/Random.h"
#include "image/ImageRGBA.h"
#include "image/LineDrawing.h"
#include "objects/style.h"
#include "rendering/StrokeData.h"
#include "rendering/StrokeLayer.h"
#include "rendering/penInkHalftone.h"

namespace osk {

// The sizes a bristle stroke is built from, derived from the style and the
// painting settings.
struct BristleMetrics {
    double width = 0.0;         // W: render width, at least 3 with pen and ink (effectiveRenderWidth)
    double length = 0.0;        // L: line length, at least 15 with pen and ink (effectiveLineLength)
    double lineWidth = 0.0;     // lw: width of one thread, scale * penWidth / 10
    double spacing = 0.0;       // sp: distance between threads, scale * penWidth * 2.5 / 10
    double halfWidth = 1.0;     // hw: max(1, truncate(W / 2))
    double spread = 0.0;        // s: max(0, W - 2), the band the threads cover

    static BristleMetrics of(const Style& style, const ApplySettings& settings);
};

// No stroke has more threads than this (a vanishing pen width would otherwise
// ask for millions of threads).
constexpr std::size_t maxBristleThreads = 1024;

// Offsets of the parallel threads across a band of the given spread: -s/2,
// then every `spacing` while below s/2, at most maxBristleThreads. A spacing
// that is not a positive number (a pen width of 0) gives the first thread only.
std::vector<double> threadOffsets(double spread, double spacing);

// One tuft: 20 zig-zags between the centre and a shrinking rim, 40 points
// appended to polyline. Each rim is radius minus up to a third of it, and every
// point is shaken by up to a tenth of the current radius.
void pompomAt(RandomFP<double>& rng, const Point<double>& centre, PointsSequence<double>& polyline, double radius);

class BristleStrkRndr {
public:
    // A stroke whose threads would hold more points than this (coordinates far
    // outside any painting, absurd widths) is not painted.
    static constexpr std::size_t maxThreadPoints = std::size_t(1) << 22;

    BristleStrkRndr(const ImageRGBA& source, ImageRGBA& destination, const ApplySettings& settings, bool preview);
    ~BristleStrkRndr();
    BristleStrkRndr(const BristleStrkRndr&) = delete;
    BristleStrkRndr& operator=(const BristleStrkRndr&) = delete;

    // Paints one stroke along curve (destination coordinates, used as a
    // polyline whatever the draw mode) and returns the changed rectangle of the
    // destination, or the empty rectangle when nothing was painted.
    Rect<int> draw(const StrokeData& strokeData, const std::shared_ptr<PointsSequence<int>>& curve,
                   const Style* style, DrawMode drawMode);

    // Thread jitter and colour variation come from clock-seeded generators, so
    // strokes differ between runs. A non-zero seed makes them repeatable; 0
    // restores clock seeding.
    void setVariationSeed(uint32_t seed);

    // The steps of draw, callable on their own after setStroke.
    void setStroke(const StrokeData& strokeData, const Style* style, DrawMode drawMode);
    Rect<int> drawBristleBrush(const PointsSequence<int>& curve);
    void renderRadialSegments(const PointsSequence<int>& curve);
    void renderParalellSegments(const PointsSequence<int>& curve, double step, double amplitude);
    void renderSegmentAux(const PointsSequence<int>& curve, double step, double segmentLength, double jitter);
    void renderShortSegments(const PointsSequence<int>& curve);
    void renderDots(const PointsSequence<int>& curve);
    void renderDottedLine(const PointsSequence<int>& curve);
    // Bounding box of the threads grown by margin; the threads are moved so
    // that the box's top-left corner becomes their origin.
    Rect<double> prepareSplines(double margin);
    // Draws, colours and composites the threads; returns the area of the
    // destination the layer covered (empty when nothing was painted).
    Rect<double> paintSplines();
    void renderSegmentsOverAlphaChannel(ImageRGBA& layer, double lineWidth);
    void renderPenAndInkSegments(ImageRGBA& layer, double lineWidth);
    // Gives colourLayer the stroke colour (a gradient where the threads cover
    // alphaLayer) and alphaLayer's alpha; the colour of transparent pixels is
    // left unspecified.
    void paintColorChannel(const ImageRGBA& alphaLayer, ImageRGBA& colourLayer);
    void blendColorOverOriginalImage(const Rect<double>& rect, const ImageRGBA& layer);
    void blendPenInkOverOriginalImage(const Rect<double>& rect, const ImageRGBA& layer);
    // Short threads, dots and dotted lines are drawn as separate two-point segments.
    bool pairMode() const;

    const PolylineSetD& currentThreads() const { return threads; }
    const BristleMetrics& currentMetrics() const { return metrics; }

private:
    // Adds a thread unless one of its coordinates is undefined; false once the
    // stroke holds too many points.
    bool keepThread(PointsSequence<double>& thread);
    // The spline through points sampled every step (see calcSplinePoints); false,
    // with nothing sampled, when the stroke would hold too many points.
    template <typename T>
    bool sampleCurve(const PointsSequence<T>& points, PointsSequence<double>& out, double step, bool densify,
                     std::size_t pointsPerSample);
    uint32_t paintColor(const StrokeColor& color);
    uint32_t paintColor(uint32_t color);
    uint32_t nextJitterSeed();

    RandomFP<double> random;
    StrokeData strokeData;
    const ApplySettings& settings;
    const Style* style = nullptr;
    Rect<int> paintedRect{Rect<int>::Empty};
    const ImageRGBA& source;
    ImageRGBA& destination;
    DrawMode drawMode = DrawMode::Bezier;
    PolylineSetD threads;
    bool preview;

    BristleMetrics metrics;
    std::size_t threadPoints = 0;
    bool tooManyPoints = false;
    uint32_t variationSeed = 0;
    RandomFP<double> variationRandom;
    ScratchImage layer;  // both layers keep their blocks from stroke to stroke
    ScratchImage colourLayer;
    PenInkRampCache rampCache;
};

}  // namespace osk
