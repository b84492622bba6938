/*
 * Draws point-sequence drawings, such as pattern frames and node handles, into images.
 * renderFitted places a drawing in a square sized from its extent and the pen width, draws it
 * there, adds margins and resamples the result to the requested size. The two renderPolylineSet
 * overloads share it for integer and real points. renderPattern draws one frame of a pattern with
 * a fixed pen, colour, margins and padding factor.
 */
#include "objects/renderPattern.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "domain/Atelier.h"
#include "domain/Folder.h"
#include "domain/Folders.h"
#include "image/SurfaceEffects.h"

namespace osk {

namespace {

// The square is drawn at most this large before it is resampled, so a point far
// off the drawing area cannot make it huge; drawings made in the editor stay far
// below it.
constexpr double maxSquareSide = 1024.0;

template <typename T>
ImageRGBAPtr renderFitted(const std::vector<PointsSequence<T>>& set, double width, uint32_t color, int w, int h,
                          const Rect<int>& margins, double factor) {
    // Negative sizes become 0, so every return below is an image of at least that clamped size.
    w = std::max(w, 0);
    h = std::max(h, 0);
    const Rect<T> e = extent(set);
    if (!e.isValid()) return std::make_shared<ImageRGBA>(w, h);

    // Spans in double: far-apart integer points cannot overflow them.
    const double spanX = double(e.right()) - double(e.left());
    const double spanY = double(e.bottom()) - double(e.top());
    // A dot or a short line still gets a square the pen's size.
    const double span = std::max({spanX, spanY, width});
    // Example: span 100 with factor 1.15 gives side 115 at scale 1. Span 2000 gives 2300, which is
    // over the limit, so the scale is about 0.445 and the side is 1024.
    const double scale = factor * span > maxSquareSide ? maxSquareSide / (factor * span) : 1.0;
    const int side = std::max(1, roundToInt(factor * span * scale));

    // Integer drawings are centred on whole pixels.
    const Point<T> centring((side - spanX * scale) / 2.0, (side - spanY * scale) / 2.0);
    PolylineSet<double>::Type placed;
    placed.reserve(set.size());
    for (const auto& stroke : set) {
        PointsSequence<double> moved;
        moved.points.reserve(stroke.size());
        for (const auto& p : stroke)
            moved.add(Point<double>((double(p.x) - double(e.left())) * scale + double(centring.x),
                                    (double(p.y) - double(e.top())) * scale + double(centring.y)));
        placed.push_back(std::move(moved));
    }
    ImageRGBA square(side, side);
    // The pen width is scaled with the points so the lines keep their weight relative to the
    // drawing.
    renderPolylineSet(placed, square, width * scale, color);

    const int left = std::max(margins.left(), 0), top = std::max(margins.top(), 0);
    // Negative margins count as 0. The square plus its margins is then stretched to w x h, which
    // changes its proportions when w and h differ.
    ImageRGBA framed(left + side + std::max(margins.right(), 0), top + side + std::max(margins.bottom(), 0));
    framed.draw(square, Point<int>(left, top));
    auto picture = std::make_shared<ImageRGBA>();
    framed.resample(w, h, Good, *picture);
    return picture;
}

}  // namespace

ImageRGBAPtr renderPolylineSet(const PolylineSet<int>::Type& set, double width, uint32_t color, int w, int h,
                               const Rect<int>& margins, double factor) {
    return renderFitted(set, width, color, w, h, margins, factor);
}

ImageRGBAPtr renderPolylineSet(const PolylineSet<double>::Type& set, double width, uint32_t color, int w, int h,
                               const Rect<int>& margins, double factor) {
    return renderFitted(set, width, color, w, h, margins, factor);
}

void renderNodes(const PolylineSet<int>::Type& set, ImageRGBA& image, double penWidth, uint32_t hotColor,
                 uint32_t color, double radius, const Point<int>& mouse, double hotRadius) {
    for (const auto& stroke : set) {
        for (const auto& p : stroke) {
            const double distance = std::hypot(double(p.x) - mouse.x, double(p.y) - mouse.y);
            // The test is a strict less-than, so a node exactly hotRadius from the mouse keeps the
            // normal colour.
            drawCircle(image, Point<double>(p), radius, penWidth, distance < hotRadius ? hotColor : color);
        }
    }
}

double calcScaleToFit(const PolylineSet<double>::Type& set, const Point<unsigned>& size) {
    const Rect<double> e = extent(set);
    if (!e.isValid()) return 1.0;
    const double spanX = e.right() - e.left();
    const double spanY = e.bottom() - e.top();
    double scale = std::numeric_limits<double>::infinity();
    // A zero span leaves that direction out, so a vertical line is fitted by its height alone.
    // Example: spans of 200 x 100 in a 400 x 400 size give min(2, 4) = 2.
    if (spanX > 0.0) scale = size.x / spanX;
    if (spanY > 0.0) scale = std::min(scale, size.y / spanY);
    // A single point has both spans zero, which leaves the scale infinite, so it gets 1.0.
    return std::isfinite(scale) ? scale : 1.0;
}

ImageRGBAPtr renderPattern(const Pattern& pattern, unsigned frameIndex, int w, int h, bool asAlpha) {
    if (frameIndex >= pattern.frames.size()) return nullptr;
    // Draws white strokes with a 4.5 pen, 2-pixel margins on every side and factor 1.15, which
    // leaves about 15 percent room around the drawing.
    auto picture = renderPolylineSet(pattern.frames[frameIndex], 4.5, 0xFFFFFFFF, w, h, Rect<int>(2, 2, 2, 2), 1.15);
    if (asAlpha) picture->grayToAlpha(0);
    return picture;
}

ImageRGBAPtr renderPattern(unsigned patternIndex, unsigned frameIndex, int w, int h, bool asAlpha) {
    if (!atelierGlobal) return nullptr;
    const auto folder = atelierGlobal->patternFolders().currentFolder();
    // Returns null when there is no atelier or the index is past the current folder's patterns;
    // the overload checks the frame index.
    if (patternIndex >= folder->elements.size()) return nullptr;
    return renderPattern(*folder->elements[patternIndex], frameIndex, w, h, asAlpha);
}

}  // namespace osk
