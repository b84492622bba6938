// Pictures of pattern frames: the frame drawn to fit a small square picture
// (pattern thumbnails, the editor's variant thumbnails, the style panel's
// current pattern) and the editor's point markers.
//
// Frames are in the editor's coordinates, y growing with the row index; the
// pictures keep that order (row 0 holds the frame's top).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "algo/Point.h"
#include "algo/PointsSequence.h"
#include "image/ImageRGBA.h"
#include "image/LineDrawing.h"
#include "objects/Pattern.h"

namespace osk {

// A w x h picture of the set on opaque black: the drawing is centred in a square
// factor times its larger side (so the whole drawing shows, however tall or
// wide), the square framed by the margins (left(), top(), right(), bottom()) and
// resampled to w x h. A set without points gives a plain black picture.
ImageRGBAPtr renderPolylineSet(const PolylineSet<int>::Type& set, double width, uint32_t color, int w, int h,
                               const Rect<int>& margins, double factor);
ImageRGBAPtr renderPolylineSet(const PolylineSet<double>::Type& set, double width, uint32_t color, int w, int h,
                               const Rect<int>& margins, double factor);

// A circle of the given radius around every point of every stroke, in hotColor
// where the point lies closer than hotRadius to the mouse.
void renderNodes(const PolylineSet<int>::Type& set, ImageRGBA& image, double penWidth, uint32_t hotColor,
                 uint32_t color, double radius, const Point<int>& mouse, double hotRadius);

// The factor that makes the set's extent fit into size: the smaller of the two
// ratios. A dimension without extent does not limit it; 1 when neither has one.
double calcScaleToFit(const PolylineSet<double>::Type& set, const Point<unsigned>& size);

// Frame frameIndex of the pattern in white strokes on black, w x h; with asAlpha,
// black whose alpha is the drawing. Null when the frame does not exist.
ImageRGBAPtr renderPattern(const Pattern& pattern, unsigned frameIndex, int w, int h, bool asAlpha);
// The same for the pattern at patternIndex of the application core's current
// pattern folder; null when there is no such pattern or no core.
ImageRGBAPtr renderPattern(unsigned patternIndex, unsigned frameIndex, int w, int h, bool asAlpha);

}  // namespace osk
