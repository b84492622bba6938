// Anti-aliased polylines of a given width and colour drawn straight into an image,
// and the two-tone outline of a band (a wide ribbon along a cubic Bezier).
//
// Colours are pixel words (0xAABBGGRR); they are alpha-blended over the image, so a
// transparent colour leaves it unchanged. Coordinates are image coordinates in
// memory-row order. Lines are clipped in floating point before they reach the
// rasteriser, so points far outside the image or not-a-number cost nothing and
// draw nothing.
#pragma once

#include <cstdint>
#include <vector>

#include <agg_basics.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_aa.h>
#include <agg_rendering_buffer.h>

#include "algo/Point.h"
#include "algo/PointsSequence.h"
#include "image/ImageRGBA.h"

namespace osk {

// R, G, B, A bytes in memory: a 32-bit pixel word passes unchanged.
using PixelFormatRGBA = agg::pixfmt_rgba32;
using BaseRendererRGBA = agg::renderer_base<PixelFormatRGBA>;

// Converts a pixel word into the rasteriser's colour.
agg::rgba8 toAggColor(uint32_t color);

// The rasteriser's view of an image: its pixel block, an alpha-blending pixel format
// over it and the base renderer. An invalid image gives a target of no pixels.
class RenderTarget {
public:
    explicit RenderTarget(ImageRGBA& image);
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    agg::rendering_buffer buffer;
    PixelFormatRGBA pixelFormat;
    BaseRendererRGBA base;
};

// The drawing target of lines: an anti-aliased line profile of the given width over
// the image.
class Pen : public RenderTarget {
public:
    // The outline rasteriser cannot draw lines wider than this; wider pens are narrowed.
    static constexpr double maxWidth = 128.0;

    Pen(ImageRGBA& image, double width);

    double width() const { return lineWidth; }
    // The area lines are clipped to: the image grown by a margin wider than the pen,
    // so caps and joins at the clip edges fall outside the image.
    const agg::rect_d& clipBox() const { return clip; }

    agg::line_profile_aa profile;

private:
    double lineWidth;
    agg::rect_d clip;
};

// Draws anti-aliased polylines with round joins and round caps on a pen.
// moveTo/lineTo collect a polyline; flush() renders what has been collected.
class Renderer {
public:
    explicit Renderer(Pen& pen);
    // Renders anything not yet flushed.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The colour of the following lines, a pixel word used as is (default opaque white).
    void color(uint32_t c);

    void moveTo(const Point<double>& p);
    void lineTo(const Point<double>& p);
    void flush();
    // A single segment from a to b (rendered at the next flush).
    void line(const Point<double>& a, const Point<double>& b);

    // Feeds a vertex source (move-to, line-to ..., stop) and renders it.
    template <class VertexSource>
    void addPath(VertexSource& source) {
        double x = 0.0;
        double y = 0.0;
        source.rewind(0);
        for (unsigned cmd = source.vertex(&x, &y); !agg::is_stop(cmd); cmd = source.vertex(&x, &y)) {
            if (agg::is_move_to(cmd))
                moveTo(Point<double>(x, y));
            else if (agg::is_line_to(cmd))
                lineTo(Point<double>(x, y));
        }
        flush();
    }

private:
    using OutlineRenderer = agg::renderer_outline_aa<BaseRendererRGBA>;

    Pen& pen;
    OutlineRenderer outline;
    agg::rasterizer_outline_aa<OutlineRenderer> rasterizer;
    Point<double> last;
    bool hasLast = false;
    bool pathOpen = false;
};

// A polyline as a vertex source: the first point as a move-to, the rest as line-tos.
class VertexFeeder {
public:
    explicit VertexFeeder(const PointsSequence<double>& points) : points(points) {}
    void rewind(unsigned) { index = 0; }
    unsigned vertex(double* x, double* y);

private:
    const PointsSequence<double>& points;
    std::size_t index = 0;
};

using PolylineSetD = std::vector<PointsSequence<double>>;

// The points as one open polyline.
void drawPolygon(Renderer& renderer, const PointsSequence<double>& points);
void drawPolygon(ImageRGBA& image, double width, uint32_t color, const PointsSequence<double>& points);
void drawLine(ImageRGBA& image, double width, uint32_t color, const Point<double>& a, const Point<double>& b);
// Closed: a, b, c, d, a.
void drawParallelogram(ImageRGBA& image, double width, uint32_t color, const Point<double>& a,
                       const Point<double>& b, const Point<double>& c, const Point<double>& d);
// The closed axis-aligned rectangle with corners p and q.
void drawSquare(ImageRGBA& image, double width, uint32_t color, const Point<double>& p, const Point<double>& q);
// An anti-aliased frame inset by `inset` pixels from the image's border.
void drawMarquee(ImageRGBA& image, double inset, double width, uint32_t color);

// Polylines first, first + stride, ... of the set (a stride below 1 counts as 1).
// drawSegments: the point pairs (0, 1), (2, 3), ... as separate lines, each rendered at once.
void drawSegments(ImageRGBA& image, double width, uint32_t color, const PolylineSetD& set, std::size_t first,
                  std::size_t stride);
// drawPolygonSet: each polyline as one connected line.
void drawPolygonSet(ImageRGBA& image, double width, uint32_t color, const PolylineSetD& set, std::size_t first,
                    std::size_t stride);

// The spline through the points sampled every `step` pixels, as one polyline.
void drawSpline(Renderer& renderer, const PointsSequence<int>& points, double step);
void drawSpline(Renderer& renderer, const PointsSequence<double>& points, double step);

// Every polyline of a pattern frame as a smooth curve (spline sampled every 3 pixels).
void renderPolylineSet(const std::vector<PointsSequence<int>>& set, ImageRGBA& image, double width, uint32_t color);
void renderPolylineSet(const PolylineSetD& set, ImageRGBA& image, double width, uint32_t color);

// Appends the 128 points of the cubic Bezier subdivided five times.
void calcBezier(const Point<double>& p0, const Point<double>& p1, const Point<double>& p2, const Point<double>& p3,
                PointsSequence<double>& out);

// The closed outline of a ribbon `width` wide along the Bezier of the four control points:
// one side reversed, then the other side, then the first point again. Anything but four
// control points gives an empty polygon.
void calcBandPolygon(const PointsSequence<double>& controlPoints, double width, PointsSequence<double>& polygon);

// Draws the band's outline in black (2 x lineWidth) under white (lineWidth), visible on
// any background; rect receives the area to redraw (empty when nothing was drawn).
void drawBand(ImageRGBA& image, double width, const PointsSequence<double>& controlPoints, double lineWidth,
              Rect<int>& rect);

}  // namespace osk
