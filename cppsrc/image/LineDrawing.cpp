/*
 * Draws antialiased strokes into an ImageRGBA with the AGG outline renderer. RenderTarget attaches
 * the image pixels to an AGG buffer, Pen adds a line profile of the width and a floating clip box,
 * and Renderer streams moveTo and lineTo into the rasterizer. It clips each segment and renders
 * the open path on flush, which its destructor also calls. The free functions build a Pen and
 * Renderer for each call. Bands, Bezier curves and splines are first turned into polylines and
 * then drawn through drawPolygon.
 */
#include "image/LineDrawing.h"

#include <agg_clip_liang_barsky.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "algo/Bezier.h"
#include "algo/Spline.h"

namespace osk {

namespace {

bool isFinite(const Point<double>& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// NaN, negative and infinite widths draw hairlines of width 0; very wide pens are narrowed.
double saneWidth(double width) {
    // The negated comparison also catches NaN, which fails every comparison.
    if (!(width > 0.0)) return 0.0;
    return std::min(width, Pen::maxWidth);
}

// Calls f for the polylines first, first + stride, ...; a stride of 0 counts as 1.
template <class Function>
void forEachSelected(const PolylineSetD& set, std::size_t first, std::size_t stride, Function f) {
    // A stride of 0 would otherwise repeat the same polyline for ever.
    stride = std::max<std::size_t>(stride, 1);
    for (std::size_t i = first; i < set.size(); i += stride) {
        f(set[i]);
        // Stopping here keeps i += stride from wrapping around for huge strides: with 5 polylines,
        // first 3 and stride SIZE_MAX, 5 - 3 <= stride ends the loop after one call.
        if (set.size() - i <= stride) break;
    }
}

template <typename T>
void drawSplineOf(Renderer& renderer, const PointsSequence<T>& points, double step) {
    PointsSequence<double> curve;
    calcSplinePoints(points, curve, step, false);
    drawPolygon(renderer, curve);
}

template <typename T>
void renderSetOf(const std::vector<PointsSequence<T>>& set, ImageRGBA& image, double width, uint32_t color) {
    Pen pen(image, width);
    Renderer renderer(pen);
    renderer.color(color);
    // Every polyline of the set is drawn as a spline with the fixed step 3.0.
    for (const PointsSequence<T>& polyline : set) drawSpline(renderer, polyline, 3.0);
}

// Rounds a floating rectangle into pixels; coordinates beyond the int range are held at
// its ends and undefined ones give the empty rectangle.
Rect<int> toPixelRect(const Rect<double>& r) {
    // NaN has to be caught first, because std::clamp passes a NaN straight through.
    for (double v : {r.left(), r.top(), r.right(), r.bottom()})
        if (std::isnan(v)) return Rect<int>(Rect<int>::Empty);
    // Values are kept one short of the int limits.
    auto clampToInt = [](double v) { return std::clamp(v, double(INT_MIN + 1), double(INT_MAX - 1)); };
    return Rect<int>(Rect<double>(clampToInt(r.left()), clampToInt(r.top()), clampToInt(r.right()),
                                  clampToInt(r.bottom())));
}

}  // namespace

agg::rgba8 toAggColor(uint32_t color) {
    // The 0xAABBGGRR word is split into the red, green, blue and alpha arguments.
    return agg::rgba8(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, (color >> 24) & 0xFF);
}

RenderTarget::RenderTarget(ImageRGBA& image) : buffer(), pixelFormat(buffer), base(pixelFormat) {
    // An invalid image leaves the buffer unattached, and the Pen's inverted clip box then rejects
    // all drawing.
    if (!image.isValid()) return;
    buffer.attach(reinterpret_cast<agg::int8u*>(image.pixels), image.width, image.height,
                  static_cast<int>(image.rowBytes));
    base.attach(pixelFormat);  // takes the clip box from the now sized buffer
}

Pen::Pen(ImageRGBA& image, double width)
    : RenderTarget(image), profile(saneWidth(width), agg::gamma_none()), lineWidth(saneWidth(width)) {
    if (image.isValid()) {
        // The box reaches lineWidth + 4 pixels past each edge, so the end left where a segment is
        // clipped, and its cap, lie outside the picture.
        const double margin = lineWidth + 4.0;
        clip = agg::rect_d(-margin, -margin, image.width - 1 + margin, image.height - 1 + margin);
    } else {
        // Nothing can be drawn: an inverted box rejects every segment.
        clip = agg::rect_d(1.0, 1.0, -1.0, -1.0);
    }
}

Renderer::Renderer(Pen& pen) : pen(pen), outline(pen.base, pen.profile), rasterizer(outline) {
    rasterizer.line_join(agg::outline_round_join);
    rasterizer.round_cap(true);
    // Strokes are opaque white until color is called.
    color(0xFFFFFFFF);
}

Renderer::~Renderer() { flush(); }

void Renderer::color(uint32_t c) { outline.color(toAggColor(c)); }

void Renderer::moveTo(const Point<double>& p) {
    // A new starting point ends the current polyline, which is rendered first.
    flush();
    last = p;
    hasLast = true;
}

// Each segment is clipped to the pen's box in floating point. A segment that leaves the
// box ends the current polyline and one that enters it starts a new one; segments with
// undefined coordinates lift the pen.
void Renderer::lineTo(const Point<double>& p) {
    if (!hasLast) {
        moveTo(p);
        return;
    }
    Point<double> a = last;
    Point<double> b = p;
    last = p;
    const agg::rect_d& box = pen.clipBox();
    // box.x1 > box.x2 is the inverted box of a Pen on an invalid image.
    if (!isFinite(a) || !isFinite(b) || box.x1 > box.x2) {
        flush();
        return;
    }
    // In AGG's result, bit 1 means a was moved onto the box, bit 2 means b was, and 4 or more
    // means the segment lies wholly outside.
    const unsigned flags = agg::clip_line_segment(&a.x, &a.y, &b.x, &b.y, box);
    if (flags >= 4 || !isFinite(a) || !isFinite(b)) {
        flush();
        return;
    }
    // A clipped start point means the stroke enters the box here, so it starts a fresh path.
    if (!pathOpen || (flags & 1)) {
        flush();
        rasterizer.move_to_d(a.x, a.y);
        pathOpen = true;
    }
    rasterizer.line_to_d(b.x, b.y);
    // A clipped end point means the stroke leaves the box, so the path ends with it.
    if (flags & 2) flush();
}

void Renderer::flush() {
    // The false argument renders the path as an open polyline rather than closing it.
    if (pathOpen) rasterizer.render(false);
    pathOpen = false;
}

// The outline rasteriser drops a segment of 1.5 pixels or less, caps and all, which would
// wipe out every dot of a stippled stroke. A shorter segment is drawn at just over that
// length about its own centre (along x when it has no direction), so it leaves its dot.
void Renderer::line(const Point<double>& a, const Point<double>& b) {
    // Just above the 1.5 pixels the rasteriser drops.
    constexpr double shortest = 1.52;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    // A NaN length fails the test too and takes the normal path, where lineTo lifts the pen.
    if (!(length < shortest)) {
        moveTo(a);
        lineTo(b);
        return;
    }
    const Point<double> centre((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
    // Equal points (10, 10) and (10, 10) become a segment from (9.24, 10) to (10.76, 10).
    const double ux = length > 0.0 ? dx / length : 1.0, uy = length > 0.0 ? dy / length : 0.0;
    const double half = shortest / 2.0;
    moveTo(Point<double>(centre.x - ux * half, centre.y - uy * half));
    lineTo(Point<double>(centre.x + ux * half, centre.y + uy * half));
}

unsigned VertexFeeder::vertex(double* x, double* y) {
    if (index >= points.size()) return agg::path_cmd_stop;
    *x = points[index].x;
    *y = points[index].y;
    // The first vertex starts the path and the rest extend it; index is never reset, so a feeder
    // yields its points only once.
    return index++ == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
}

void drawPolygon(Renderer& renderer, const PointsSequence<double>& points) {
    VertexFeeder feeder(points);
    renderer.addPath(feeder);
}

void drawPolygon(ImageRGBA& image, double width, uint32_t color, const PointsSequence<double>& points) {
    Pen pen(image, width);
    Renderer renderer(pen);
    renderer.color(color);
    drawPolygon(renderer, points);
}

void drawLine(ImageRGBA& image, double width, uint32_t color, const Point<double>& a, const Point<double>& b) {
    PointsSequence<double> points;
    points.points = {a, b};
    drawPolygon(image, width, color, points);
}

void drawParallelogram(ImageRGBA& image, double width, uint32_t color, const Point<double>& a,
                       const Point<double>& b, const Point<double>& c, const Point<double>& d) {
    PointsSequence<double> points;
    // The first point is repeated at the end to close the outline.
    points.points = {a, b, c, d, a};
    drawPolygon(image, width, color, points);
}

void drawSquare(ImageRGBA& image, double width, uint32_t color, const Point<double>& p, const Point<double>& q) {
    // The four corners go round the rectangle in order, p to q diagonally opposite.
    drawParallelogram(image, width, color, p, Point<double>(p.x, q.y), q, Point<double>(q.x, p.y));
}

void drawMarquee(ImageRGBA& image, double inset, double width, uint32_t color) {
    // On a 100 x 50 image with inset 0 the corners are (0.5, 0.5) and (99, 49).
    drawSquare(image, width, color, Point<double>(inset + 0.5, inset + 0.5),
               Point<double>(double(image.width) - inset - 1.0, double(image.height) - inset - 1.0));
}

void drawSegments(ImageRGBA& image, double width, uint32_t color, const PolylineSetD& set, std::size_t first,
                  std::size_t stride) {
    Pen pen(image, width);
    Renderer renderer(pen);
    renderer.color(color);
    forEachSelected(set, first, stride, [&](const PointsSequence<double>& polyline) {
        // Points are paired (0, 1), (2, 3) and so on; an odd trailing point is ignored, and each
        // pair is flushed so no two are joined.
        for (std::size_t k = 0; k + 1 < polyline.size(); k += 2) {
            renderer.line(polyline[k], polyline[k + 1]);
            renderer.flush();
        }
    });
}

void drawPolygonSet(ImageRGBA& image, double width, uint32_t color, const PolylineSetD& set, std::size_t first,
                    std::size_t stride) {
    Pen pen(image, width);
    Renderer renderer(pen);
    renderer.color(color);
    forEachSelected(set, first, stride, [&](const PointsSequence<double>& polyline) { drawPolygon(renderer, polyline); });
}

void drawSpline(Renderer& renderer, const PointsSequence<int>& points, double step) {
    drawSplineOf(renderer, points, step);
}

void drawSpline(Renderer& renderer, const PointsSequence<double>& points, double step) {
    drawSplineOf(renderer, points, step);
}

void renderPolylineSet(const std::vector<PointsSequence<int>>& set, ImageRGBA& image, double width, uint32_t color) {
    renderSetOf(set, image, width, color);
}

void renderPolylineSet(const PolylineSetD& set, ImageRGBA& image, double width, uint32_t color) {
    renderSetOf(set, image, width, color);
}

void calcBezier(const Point<double>& p0, const Point<double>& p1, const Point<double>& p2, const Point<double>& p3,
                PointsSequence<double>& out) {
    auto sink = [&out](const Point<double>& p) { out.add(p); };
    BezierCalculator<double, decltype(sink)>(p0, p1, p2, p3, 5, sink).render();
}

void calcBandPolygon(const PointsSequence<double>& controlPoints, double width, PointsSequence<double>& polygon) {
    polygon.clear();
    // A band needs exactly four control points; any other count leaves the polygon empty.
    if (controlPoints.size() != 4) return;
    const PointsSequence<double>& p = controlPoints;
    auto angle = [](const Point<double>& from, const Point<double>& to) { return std::atan2(to.y - from.y, to.x - from.x); };
    // The end points take the direction to their neighbouring control point, the inner ones the
    // chord between their two neighbours.
    const double tangents[4] = {angle(p[0], p[1]), angle(p[0], p[2]), angle(p[1], p[3]), angle(p[2], p[3])};
    const double half = width / 2.0;
    Point<double> sideA[4];
    Point<double> sideB[4];
    for (int k = 0; k < 4; ++k) {
        // Turning by 3π/2 and π/2 puts the two sides half the width to either side of the centre
        // curve.
        sideA[k] = shiftPoint(p[k], tangents[k] + 3.0 * M_PI / 2.0, half);
        sideB[k] = shiftPoint(p[k], tangents[k] + M_PI / 2.0, half);
    }
    PointsSequence<double> b;
    calcBezier(sideA[0], sideA[1], sideA[2], sideA[3], polygon);
    // One side is reversed so that the polygon runs back along it and then out along the other,
    // and close joins the ends into a ring.
    polygon.reverse();
    calcBezier(sideB[0], sideB[1], sideB[2], sideB[3], b);
    polygon.append(b);
    polygon.close();
}

void drawBand(ImageRGBA& image, double width, const PointsSequence<double>& controlPoints, double lineWidth,
              Rect<int>& rect) {
    PointsSequence<double> polygon;
    calcBandPolygon(controlPoints, width, polygon);
    if (polygon.empty()) {
        rect = Rect<int>(Rect<int>::Empty);
        return;
    }
    // A black stroke twice as wide is drawn first and a white one over it, which leaves a white
    // line with a black border.
    drawPolygon(image, 2.0 * lineWidth, 0xFF000000, polygon);
    drawPolygon(image, lineWidth, 0xFFFFFFFF, polygon);
    // The bounds are widened by 2 * lineWidth + 1 to take in the outer black stroke.
    rect = toPixelRect(polygonBounds(polygon, 2.0 * lineWidth + 1.0));
}

}  // namespace osk
