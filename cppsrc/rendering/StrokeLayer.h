// The steps every stroke renderer shares: stroke strength and width, paint
// colour and brush choice, the private layer a stroke is drawn into, its
// colouring and relief, and compositing it into the painting.
#pragma once

#include <cstdint>
#include <memory>

#include "algo/PointsSequence.h"
#include "algo/Random.h"
#include "db/UniqueID.h"
#include "image/ImageRGBA.h"
#include "rendering/StrokeData.h"

namespace osk {

class Style;
class StockBitmaps;

// The stroke length the renderers and the engine work with: pen-and-ink strokes are at least 15.
int effectiveLineLength(const Style& style);
// The stroke width the renderers and the engine work with: pen-and-ink strokes are at least 3.
double effectiveRenderWidth(const Style& style);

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
// The area a stroke changed: what it painted grown by margin on every side
// and cut to the destination; the empty rectangle when nothing of it lies on
// the destination.
Rect<int> changedArea(const Rect<int>& painted, int margin, const ImageRGBA& destination);
// Composites the layer at origin with the style's blend mode; preview always
// blends normally.
void compositeStroke(ImageRGBA& destination, const ImageRGBA& layer, const Point<int>& origin, const Style& style,
                     bool preview);

}  // namespace osk
