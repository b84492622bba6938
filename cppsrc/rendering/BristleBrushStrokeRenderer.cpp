/*
 * Paints a bristle stroke as a set of threads, floating-point polylines or point pairs built from
 * the curve according to the style's bristle type. draw stores the stroke and its metrics through
 * setStroke; drawBristleBrush then empties threads, fills them through one render method and hands
 * them to paintSplines. Every builder goes through sampleCurve and keepThread, which count points
 * into threadPoints; once the cap is passed, tooManyPoints drops the whole stroke. paintSplines
 * moves the threads into a layer clipped to the destination, draws them as alpha or as two-tone
 * pen-and-ink, colours the layer and blends it into the painting. random, variationRandom and
 * variationSeed carry the random state from one call to the next.
 */
#include "rendering/BristleBrushStrokeRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "algo/Bezier.h"
#include "algo/Spline.h"
#include "image/ColorUtils.h"
#include "image/SurfaceEffects.h"

namespace osk {

namespace {

// Half away from zero, kept in floating point so that huge values cannot
// overflow an int.
double roundHalfAway(double v) { return v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5); }

bool isFinite(const Point<double>& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool isFinite(const Rect<double>& r) {
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) &&
           std::isfinite(r.bottom());
}

// Gradient ends far outside any layer are held where they still fit an int.
Point<int> gradientPoint(const Point<double>& p) {
    // The bound ±1e8 lies well inside the range of int.
    const double limit = 1e8;
    return Point<int>(std::clamp(p.x, -limit, limit), std::clamp(p.y, -limit, limit));
}

Rect<double> emptyBox() { return Rect<double>(Rect<double>::Empty); }

// Every method that reads the style goes through this, so calling one before a style is set throws
// std::logic_error instead of dereferencing null.
const Style& requireStyle(const Style* style) {
    if (!style) throw std::logic_error("No style set for the bristle stroke");
    return *style;
}

}  // namespace

BristleMetrics BristleMetrics::of(const Style& style, const ApplySettings& settings) {
    const BasicSettings& basic = style.settings.basic;
    const double scale = settings.scale;
    BristleMetrics m;
    m.width = effectiveRenderWidth(style);
    m.length = effectiveLineLength(style);
    // Example at scale 1 with penWidth 20: lineWidth 2 and spacing 5.
    m.lineWidth = scale * basic.penWidth / 10.0;
    m.spacing = scale * basic.penWidth * 2.5 / 10.0;
    // Written so that an undefined width gives one thread of half width 1.
    m.halfWidth = std::max(1.0, std::trunc(m.width * 0.5));
    // Example: width 13 gives halfWidth 6 and spread 11; any width up to 2 gives spread 0.
    m.spread = std::max(0.0, m.width - 2.0);
    return m;
}

std::vector<double> threadOffsets(double spread, double spacing) {
    // The first offset is always −spread/2; a spacing that is zero, negative, NaN or infinite
    // stops there with one thread.
    std::vector<double> offsets{-spread / 2.0};
    if (!(spacing > 0.0) || !std::isfinite(spacing)) return offsets;
    // Example: spread 11 and spacing 5 give −5.5, −0.5 and 4.5; 9.5 is not below 5.5.
    // maxBristleThreads caps the count.
    for (double o = -spread / 2.0 + spacing; o < spread / 2.0 && offsets.size() < maxBristleThreads; o += spacing)
        offsets.push_back(o);
    return offsets;
}

void pompomAt(RandomFP<double>& rng, const Point<double>& centre, PointsSequence<double>& polyline, double radius) {
    double x = radius;
    polyline.points.reserve(polyline.size() + 40);
    // Twenty passes add two points each, 40 in all, the pointsPerSample that renderRadialSegments
    // passes to sampleCurve.
    for (int i = 0; i < 20; ++i) {
        const double u1 = rng();
        // Each pass shrinks the rim distance by a random fraction of at most a third: for radius
        // 10 the first rim point lies between about 6.7 and 10 from the centre, and later ones
        // creep inward.
        x = x - x / 3.0 * rng();
        // Both points are jittered by a tenth of the current distance; u1 was drawn before x
        // shrank and sets the rim angle.
        polyline.add(random_shift_point(rng, centre, x / 10.0));
        const double angle = 2.0 * M_PI * u1;
        const Point<double> rim(centre.x + x * std::cos(angle), centre.y + x * std::sin(angle));
        polyline.add(random_shift_point(rng, rim, x / 10.0));
    }
}

BristleStrkRndr::BristleStrkRndr(const ImageRGBA& source, ImageRGBA& destination, const ApplySettings& settings,
                                 bool preview)
    : settings(settings), source(source), destination(destination), preview(preview) {}

BristleStrkRndr::~BristleStrkRndr() = default;

void BristleStrkRndr::setVariationSeed(uint32_t seed) {
    variationSeed = seed;
    // Seed 0 means unseeded: variationRandom is left as it is and paintColor gets no generator.
    if (seed != 0) variationRandom.randomize(seed);
}

uint32_t BristleStrkRndr::nextJitterSeed() {
    if (variationSeed == 0) return 0;
    const uint32_t seed = variationRandom.engine()();
    // 0 is this class's unseeded marker, so a drawn 0 is returned as 1.
    return seed == 0 ? 1 : seed;
}

void BristleStrkRndr::setStroke(const StrokeData& data, const Style* currentStyle, DrawMode mode) {
    strokeData = data;
    style = currentStyle;
    drawMode = mode;
    paintedRect = Rect<int>(Rect<int>::Empty);
    // metrics is recomputed only when there is a style; without one it keeps the last stroke's
    // values, which draw never reads because it returns first.
    if (style) metrics = BristleMetrics::of(*style, settings);
}

Rect<int> BristleStrkRndr::draw(const StrokeData& data, const std::shared_ptr<PointsSequence<int>>& curve,
                                const Style* currentStyle, DrawMode mode) {
    setStroke(data, currentStyle, mode);
    if (!style || !curve) return paintedRect;
    // drawBristleBrush's rectangle is already in painting coordinates and clipped to the
    // destination; changedArea is given no margin.
    paintedRect = changedArea(drawBristleBrush(*curve), 0, destination);
    return paintedRect;
}

bool BristleStrkRndr::pairMode() const {
    const int type = requireStyle(style).settings.advanced.bristleBrushType.value();
    // These three types store each thread as point pairs, each pair one segment, rather than as
    // one polyline.
    return type == BristleBrush::ShortThreads || type == BristleBrush::Dots || type == BristleBrush::DottedLine;
}

template <typename T>
bool BristleStrkRndr::sampleCurve(const PointsSequence<T>& points, PointsSequence<double>& out, double step,
                                  bool densify, std::size_t pointsPerSample) {
    out.clear();
    CalcCurvePoints curve(points);
    // Refuse before sampling when the samples alone would exceed what a stroke may hold.
    const double estimate = step > 0.0 ? curve.totalLength() / step + 2.0 : 2.0;
    // Curves that are not finite skip the estimate; keepThread drops any thread with a non-finite
    // point.
    if (curve.isFinite() && estimate * pointsPerSample + threadPoints > maxThreadPoints) {
        tooManyPoints = true;
        return false;
    }
    curve.sample(step, densify, [&out](const Point<double>& p) { out.add(p); });
    return true;
}

bool BristleStrkRndr::keepThread(PointsSequence<double>& thread) {
    // A thread with a NaN or infinite point is dropped but the stroke goes on: true means carry
    // on, false means the cap was passed.
    for (const Point<double>& p : thread)
        if (!isFinite(p)) return true;
    threadPoints += thread.size();
    // The thread that passes the cap is not kept, and threads is left for drawBristleBrush to
    // clear.
    if (threadPoints > maxThreadPoints) {
        tooManyPoints = true;
        return false;
    }
    threads.push_back(std::move(thread));
    return true;
}

Rect<int> BristleStrkRndr::drawBristleBrush(const PointsSequence<int>& curve) {
    const Style& s = requireStyle(style);
    threads.clear();
    // Counts are per stroke, so each call starts from an empty thread set and a zero point count.
    threadPoints = 0;
    tooManyPoints = false;
    const double noise = s.settings.basic.noise;
    switch (s.settings.advanced.bristleBrushType.value()) {
        case BristleBrush::Pompom:
            renderRadialSegments(curve);
            break;
        case BristleBrush::LargeThreads:
            renderParalellSegments(curve, 5.0, std::trunc(100.0 - noise) / 10.0);
            break;
        case BristleBrush::ShortThreads:
            renderShortSegments(curve);
            break;
        case BristleBrush::Dots:
            renderDots(curve);
            break;
        case BristleBrush::DottedLine:
            renderDottedLine(curve);
            break;
        default:
            break;  // a type this program does not know paints nothing
    }
    // Passing the cap drops the whole stroke, not only the threads after it.
    if (tooManyPoints) {
        threads.clear();
        return Rect<int>(Rect<int>::Empty);
    }
    const Rect<double> area = paintSplines();
    if (!area.isValid()) return Rect<int>(Rect<int>::Empty);
    return Rect<int>(area);
}

void BristleStrkRndr::renderRadialSegments(const PointsSequence<int>& curve) {
    const Style& s = requireStyle(style);
    const double width = s.settings.basic.renderWidth;
    double radius;
    // Pen-and-ink strokes narrower than 3 get radius 3; others round the width half away from
    // zero, so 2.5 gives 3.
    if (s.penAndInkEnabled() && width < 3.0)
        radius = 3.0;
    else
        radius = width >= 0.0 ? std::trunc(width + 0.5) : std::trunc(width - 0.5);
    PointsSequence<double> centres;
    // Centres lie about one and a half radii apart: radius 7 gives a step of round(10.5) = 11.
    if (!sampleCurve(curve, centres, roundHalfAway(1.5 * radius), false, 40)) return;
    for (const Point<double>& centre : centres) {
        PointsSequence<double> thread;
        pompomAt(random, centre, thread, radius);
        // A refused thread stops building; the threads already kept are cleared by
        // drawBristleBrush.
        if (!keepThread(thread)) return;
    }
}

void BristleStrkRndr::renderParalellSegments(const PointsSequence<int>& curve, double step, double amplitude) {
    const Style& s = requireStyle(style);
    PointsSequence<double> base;
    // Straight lines keep only the curve's end points as the base.
    if (s.settings.penAndInkStraightLines) {
        if (!curve.empty()) {
            base.add(curve[0]);
            base.add(curve.last());
        }
    } else {
        base = curve;
    }

    // A narrow stroke is one thread along the base; a wider one is a band of
    // jittered parallels of it.
    std::optional<ShiftBezier> shift;
    std::vector<double> offsets;
    if (metrics.halfWidth <= 1.0 || metrics.spread <= 2.0) {
        offsets.push_back(0.0);
    } else {
        // One ShiftBezier, seeded from nextJitterSeed, serves every offset of this stroke.
        shift.emplace(amplitude, base, nextJitterSeed());
        offsets = threadOffsets(metrics.spread, metrics.spacing);
    }
    for (const double offset : offsets) {
        PointsSequence<double> dense;
        // Each thread holds one point per sample, so its estimate counts one point per sample.
        if (!sampleCurve(shift ? (*shift)(offset) : base, dense, step, true, 1)) return;
        if (metrics.halfWidth > 1.0 && dense.size() > 5) {
            // Fray the ends: drop a few points at the start and at the end.
            const double u1 = random();
            const double u2 = random();
            // Example: width 13 and u1 0.8 drop round(1.04) = 1 point from the start; a count not
            // below the thread's size is not applied.
            const double first = roundHalfAway(metrics.width * u1 / 10.0);
            const double last = roundHalfAway(metrics.width * u2 / 10.0);
            if (first < static_cast<double>(dense.size())) dense.removeFirst(static_cast<std::size_t>(first));
            if (last < static_cast<double>(dense.size())) dense.removeLast(static_cast<std::size_t>(last));
        }
        if (!keepThread(dense)) return;
    }
}

void BristleStrkRndr::renderSegmentAux(const PointsSequence<int>& curve, double step, double segmentLength,
                                       double jitter) {
    const Style& s = requireStyle(style);
    // The segment types draw their band with the amplitude trunc(100 − noise), ten times the one
    // LargeThreads uses.
    renderParalellSegments(curve, step, std::trunc(100.0 - s.settings.basic.noise));
    if (tooManyPoints) return;
    for (PointsSequence<double>& thread : threads) {
        // Points are taken in pairs 0–1, 2–3 and so on; a trailing odd point is left unchanged.
        for (std::size_t k = 0; k + 1 < thread.size(); k += 2) {
            Point<double> a = thread[k];
            // The direction comes from the unjittered pair, so jitter moves a segment without
            // turning it.
            const double dx = thread[k + 1].x - a.x;
            const double dy = thread[k + 1].y - a.y;
            const double length = std::hypot(dx, dy);
            if (jitter > 0.0) {
                const Point<double> offset = random_shift_point(random, Point<double>(0.0, 0.0), jitter);
                a.x += offset.x;
                a.y += offset.y;
            }
            // The end is laid segmentLength along the original direction from the jittered start:
            // a (0,0) and next (3,4) with segmentLength 2 give (1.2,1.6) before jitter.
            thread[k] = a;
            // A pair without direction becomes a dot.
            thread[k + 1] = length > 0.0 ? Point<double>(a.x + segmentLength * dx / length, a.y + segmentLength * dy / length)
                                         : a;
        }
    }
}

void BristleStrkRndr::renderShortSegments(const PointsSequence<int>& curve) {
    const Style& s = requireStyle(style);
    // Short threads: pairs every 10 pixels, a fifth of the line length long, jittered by trunc(100
    // − noise) times the scale.
    renderSegmentAux(curve, 10.0, metrics.length / 5.0, std::trunc(100.0 - s.settings.basic.noise) * settings.scale);
}

void BristleStrkRndr::renderDots(const PointsSequence<int>& curve) {
    const Style& s = requireStyle(style);
    // Dots: pairs every pixel, 1.5 long, with the same jitter as short threads.
    renderSegmentAux(curve, 1.0, 1.5, std::trunc(100.0 - s.settings.basic.noise) * settings.scale);
}

void BristleStrkRndr::renderDottedLine(const PointsSequence<int>& curve) {
    // Dotted line: pairs every 5 pixels, a tenth of the line length long, with no jitter.
    renderSegmentAux(curve, 5.0, metrics.length / 10.0, 0.0);
}

Rect<double> BristleStrkRndr::prepareSplines(double margin) {
    Rect<double> box = emptyBox();
    for (const PointsSequence<double>& thread : threads)
        for (const Point<double>& p : thread) box.update(p);
    // With no points the box stays invalid and the threads are not moved.
    if (!box.isValid()) return box;
    box.left() -= margin;
    box.top() -= margin;
    box.right() += margin;
    box.bottom() += margin;
    // Threads are moved so the grown box's corner is at (0, 0); the box returned stays in painting
    // coordinates.
    const Point<double> toOrigin(-box.left(), -box.top());
    for (PointsSequence<double>& thread : threads) thread += toOrigin;
    return box;
}

Rect<double> BristleStrkRndr::paintSplines() {
    const Style& s = requireStyle(style);
    const double lineWidth = metrics.lineWidth;
    const Rect<double> box = prepareSplines(lineWidth);
    // The negated comparisons refuse NaN spans too; a box with a side of 1 pixel or less paints
    // nothing.
    if (!box.isValid() || !isFinite(box) || !(box.right() - box.left() > 1.0) || !(box.bottom() - box.top() > 1.0))
        return emptyBox();

    // The layer has round(width) + 1 by round(height) + 1 pixels with its corner at
    // the rounded box corner; only the part over the destination is made.
    const double originX = roundHalfAway(box.left());
    const double originY = roundHalfAway(box.top());
    const double left = std::max(originX, 0.0);
    const double top = std::max(originY, 0.0);
    const double right = std::min(originX + roundHalfAway(box.right() - box.left()), double(destination.width) - 1.0);
    const double bottom = std::min(originY + roundHalfAway(box.bottom() - box.top()), double(destination.height) - 1.0);
    if (left > right || top > bottom) return emptyBox();
    // Example: box left −3.4 rounds to originX −3 and is clipped to left 0, so cut.x is −3 and
    // every thread moves 3 pixels left, putting layer column 0 at painting column 0.
    const Point<double> cut(originX - left, originY - top);
    if (cut.x != 0.0 || cut.y != 0.0)
        for (PointsSequence<double>& thread : threads) thread += cut;

    // Bounds are inclusive, so right 9 and left 0 give a 10-pixel-wide layer.
    const int layerWidth = static_cast<int>(right - left) + 1;
    const int layerHeight = static_cast<int>(bottom - top) + 1;
    const Rect<double> area(left, top, right, bottom);
    ImageRGBA& threadLayer = layer.resize(layerWidth, layerHeight);
    if (s.penAndInkEnabled()) {
        // Pen-and-ink threads clear the layer themselves.
        renderPenAndInkSegments(threadLayer, lineWidth);
        blendPenInkOverOriginalImage(area, threadLayer);
    } else {
        threadLayer.clear(0xFF000000);
        renderSegmentsOverAlphaChannel(threadLayer, lineWidth);
        ImageRGBA& colour = colourLayer.resize(layerWidth, layerHeight);
        paintColorChannel(threadLayer, colour);
        blendColorOverOriginalImage(area, colour);
    }
    return area;
}

void BristleStrkRndr::renderSegmentsOverAlphaChannel(ImageRGBA& target, double lineWidth) {
    // The style's alpha is copied into each of the three low bytes: alpha 128 gives 0xFF808080.
    const uint32_t grey = 0xFF000000u | requireStyle(style).settings.basic.alpha * 0x010101u;
    // Pair types draw every two points as one segment; the others draw each thread as a polyline.
    if (pairMode())
        drawSegments(target, lineWidth, grey, threads, 0, 2);
    else
        drawPolygonSet(target, lineWidth, grey, threads, 0, 1);
    target.grayToAlpha(0);
}

void BristleStrkRndr::renderPenAndInkSegments(ImageRGBA& target, double lineWidth) {
    const double u1 = random();
    const double u2 = random();
    // Two random grey levels, 0 to 255, are drawn per stroke and shared between the odd and the
    // even threads.
    const auto oddGrey = static_cast<unsigned char>(roundHalfAway(255.0 * u1));
    const auto evenGrey = static_cast<unsigned char>(roundHalfAway(255.0 * u2));
    drawTwoToneThreads(target, lineWidth, threads, pairMode(), oddGrey, evenGrey);
}

uint32_t BristleStrkRndr::paintColor(uint32_t color) {
    // The variation generator is passed only when a seed was set, so unseeded strokes leave it
    // untouched.
    return strokePaintColor(requireStyle(style), settings, color, variationSeed != 0 ? &variationRandom : nullptr);
}

uint32_t BristleStrkRndr::paintColor(const StrokeColor& color) { return paintColor(color.opaqueWord()); }

void BristleStrkRndr::paintColorChannel(const ImageRGBA& alphaLayer, ImageRGBA& target) {
    const Style& s = requireStyle(style);
    if (s.testFlag(StyleFlag::GradientBrushes)) {
        const uint32_t startColor = paintColor(strokeData.startColor);
        const uint32_t endColor = paintColor(strokeData.endColor);
        // The gradient is blended over a new layer's opaque black, which only
        // translucent colours let through. Only pixels the threads cover are
        // coloured: the others stay transparent and never reach the painting.
        if ((startColor & endColor) >> 24 != 0xFF) target.clear(0xFF000000);
        // The first thread with points gives the gradient's ends, its first and last points,
        // clamped by gradientPoint.
        const auto first = std::find_if(threads.begin(), threads.end(),
                                        [](const PointsSequence<double>& t) { return !t.empty(); });
        if (first != threads.end())
            fillGradient(target, gradientPoint((*first)[0]), gradientPoint(first->last()), startColor, endColor,
                         alphaLayer);
        else
            target.clear(startColor);
    } else {
        target.clear(paintColor(strokeData.avgColor()));
    }
    // Colour and coverage are made apart; copyAlpha puts the thread coverage back over either
    // fill.
    target.copyAlpha(alphaLayer);
}

void BristleStrkRndr::blendColorOverOriginalImage(const Rect<double>& rect, const ImageRGBA& overlay) {
    // rect's corners are whole numbers from roundHalfAway and clipping, so the conversion to int
    // loses nothing.
    compositeStroke(destination, overlay, Point<int>(rect.topLeft), requireStyle(style), preview);
}

void BristleStrkRndr::blendPenInkOverOriginalImage(const Rect<double>& rect, const ImageRGBA& inkLayer) {
    const StyleSettings& st = requireStyle(style).settings;
    const RampBitmap& ramp =
        rampCache.get(penInkRampThreshold(st.intensityRamp), st.color.backColor, st.color.foreColor);
    const Point<int> origin(rect.topLeft);
    destination.blendPenInk(ramp, origin.x, origin.y, inkLayer, source);
}

}  // namespace osk
