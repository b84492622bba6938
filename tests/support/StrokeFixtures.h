// Shared pieces for stroke-rendering tests: a painting set-up with the
// procedural brushes and texture, a test style, stroke records and curves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "algo/PointsSequence.h"
#include "image/ImageRGBA.h"
#include "objects/StockBitmaps.h"
#include "objects/proceduralBitmaps.h"
#include "objects/style.h"
#include "rendering/StrokeData.h"

namespace osk_test {

// A style that paints with one brush and the paper grain: width 12, length
// 59, alpha 255, no colour variation (so colours are repeatable), normal
// blending and exactly the given flag bits (osk::StyleFlag numbers).
osk::Style makeTestStyle(const osk::UniqueID& brush = osk::softRoundBrushUID(), int flags = 0);
// The bit of one style flag, for composing the flags argument.
inline int flagBit(osk::StyleFlag::Type bit) { return 1 << bit; }

// A width x height crop of a shared photograph, or a colourful synthetic
// picture when the photographs are not there.
osk::ImageRGBA sourcePhotoCrop(int width, int height);

// Stroke record from two pixel words (bytes keep their bit positions).
osk::StrokeData makeStrokeData(uint32_t startColor, uint32_t endColor, float pressure = 1.0f);

std::shared_ptr<osk::PointsSequence<int>> makeCurve(const std::vector<osk::Point<int>>& points);
// Four Bezier control points of a gentle arc from a to b.
std::shared_ptr<osk::PointsSequence<int>> makeArc(const osk::Point<int>& a, const osk::Point<int>& b, int bend);

// Bounding box of the pixels that differ between two images of one size;
// the empty rectangle when they are equal.
osk::Rect<int> changedRect(const osk::ImageRGBA& before, const osk::ImageRGBA& after);
// Whether every pixel that differs lies inside rect.
bool changesInside(const osk::ImageRGBA& before, const osk::ImageRGBA& after, const osk::Rect<int>& rect);
// Expects a valid rectangle to lie within the painting's pixels.
void expectWithinPainting(const osk::Rect<int>& rect, const osk::ImageRGBA& painting);

// Everything a stroke renderer needs: the procedural brush and texture
// sets, a source photograph, a painting of the same size filled with
// `background`, and default painting settings.
struct PaintingFixture {
    std::shared_ptr<osk::StockBitmaps> brushes;
    std::shared_ptr<osk::StockBitmaps> textures;
    osk::ImageRGBA source;
    osk::ImageRGBA destination;
    osk::ApplySettings settings;

    explicit PaintingFixture(int width = 240, int height = 180, uint32_t background = 0xFFFFFFFFu);
};

}  // namespace osk_test
