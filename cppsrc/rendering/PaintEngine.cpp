/*
 * Turns gestures into strokes: each entry point (autoPaint, bezierPaint, curvePaint, patternPaint)
 * first calls beginGesture, which stores the style and pressure that the per-stroke helpers read
 * and empties the caller's dirty rectangle. For every stroke, a path is sampled from the
 * photograph and condensed into a curve, which goes to the renderer together with the sampler's
 * colours. The changed area is united into the dirty rectangle. All random placement comes from
 * the base's single generator, so the order in which values are drawn fixes where strokes land.
 */
#include "rendering/PaintEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "objects/StockBitmaps.h"
#include "sampling/PathCalculator.h"

namespace osk {

namespace {

// Automatic paths start without a preferred direction: where the field has
// none, they keep going along code 255.
constexpr uint8_t autoDefaultDirection = 255;
// Tolerance of the curves condensed from Bezier and pattern paths.
constexpr double curveTolerance = 5.0;

// Only ever given sums of two ints, which cannot overflow long long, so clamping afterwards turns
// an overflowing coordinate into INT_MIN or INT_MAX instead of a wrapped value.
int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The curve moved by shift; coordinates saturate at the int range (the path
// builder refuses such curves anyway).
PointsSequence<int> translated(const PointsSequence<int>& curve, const Point<int>& shift) {
    // The sum is done in long long, so a point at INT_MAX shifted by +5 stays at INT_MAX rather
    // than wrapping negative.
    PointsSequence<int> moved;
    moved.points.reserve(curve.size());
    for (const auto& p : curve)
        moved.points.emplace_back(clampToInt(static_cast<long long>(p.x) + shift.x),
                                  clampToInt(static_cast<long long>(p.y) + shift.y));
    return moved;
}

// Whether every point of the pattern stays a usable path coordinate once
// scaled by factor (patterns come from the database and may hold anything).
bool fitsWhenScaled(const Pattern& pattern, float factor) {
    // The bounds are scaled in double so that a huge pattern cannot overflow int; for example,
    // bounds reaching 400 with factor 2 (areaSize 100) give 800, which must not exceed
    // PathCalculator::maxCoordinate.
    const Rect<int> bounds = pattern.extent();
    if (!bounds.isValid()) return true;  // no points: the pattern reports that itself
    const double largest = std::max({std::abs(static_cast<double>(bounds.left())),
                                     std::abs(static_cast<double>(bounds.right())),
                                     std::abs(static_cast<double>(bounds.top())),
                                     std::abs(static_cast<double>(bounds.bottom()))});
    return largest * std::abs(static_cast<double>(factor)) <= PathCalculator::maxCoordinate;
}

}  // namespace

// Range checks come before roundToInt, so a double outside the int range is never converted;
// INT_MAX and INT_MIN are exact in double.
int roundSaturated(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return roundToInt(value);
}

int strokesPerBurst(int density, float scale, int lineLength, double renderWidth) {
    const float length = static_cast<float>(lineLength);
    const float width = static_cast<float>(renderWidth);
    // Worked case: density 50, scale 1, L 20, W 10 gives (50*100/20 + 60)/10 = 31 strokes; L 0 or
    // W 0 makes the quotient infinite and the result 0.
    const float count = (static_cast<float>(density) * scale * 100.0f / length + 3.0f * length) / width;
    if (!std::isfinite(count) || count <= 0.0f) return 0;
    return roundSaturated(count);
}

// --- PaintEngineBase -------------------------------------------------------

template <class Engine>
PaintEngineBase<Engine>::PaintEngineBase(std::shared_ptr<StockBitmaps> brushes_,
                                         std::shared_ptr<StockBitmaps> textures_, const ImageRGBA& source_,
                                         ImageRGBA& destination_, Rect<int>& dirtyRect_,
                                         const ApplySettings& settings_, bool preview)
    : brushes(std::move(brushes_)),
      textures(std::move(textures_)),
      source(source_),
      destination(destination_),
      dirtyRect(dirtyRect_),
      settings(settings_),
      renderer(brushes, textures, source_, destination_, settings_, preview) {}

template <class Engine>
int PaintEngineBase<Engine>::calcRealDensity() const {
    // Reads the style stored by beginGesture, so it is only meaningful after a gesture has begun.
    return strokesPerBurst(settings.density, settings.scale, effectiveLineLength(style), effectiveRenderWidth(style));
}

template <class Engine>
Point<int> PaintEngineBase<Engine>::randomShiftCenter(const Point<int>& point, bool small) {
    // Two values are always drawn, the angle's first, even when small is set; the radius is 0 only
    // when the second draw is 0.
    const double u1 = random();
    const double u2 = random();
    const double angle = 2.0 * u1 * M_PI;
    // The radius is uniform in length rather than in area, so starts crowd towards point.
    double radius = u2 * settings.areaSize * static_cast<double>(settings.scale);
    if (small) radius /= 10.0;
    return Point<int>(roundSaturated(point.x + radius * std::cos(angle)),
                      roundSaturated(point.y + radius * std::sin(angle)));
}

template <class Engine>
int PaintEngineBase<Engine>::getAdaptedLineLength() {
    // Worked case: length 20, pressure 1, scale 1, r1 19, r2 15 gives 20 + 19/20 - 15/10 = 20 + 0
    // - 1 = 19, with integer division.
    const int length = effectiveLineLength(style);
    const float base = static_cast<float>(length) * pressure * settings.scale;
    const int r1 = random.randomInt(length);
    const int r2 = random.randomInt(length);
    // The sum is widened to long long so that a saturated base plus the small terms cannot
    // overflow.
    return clampToInt(static_cast<long long>(roundSaturated(base)) + r1 / 20 - r2 / 10);
}

template <class Engine>
void PaintEngineBase<Engine>::strokeCurve(CurveType curveType, const std::shared_ptr<PointsSequence<int>>& curve) {
    // A null curve paints nothing and the listener is not called; the colours are whatever the
    // sampler took last, so this must follow a successful sample.
    if (!curve) return;
    const BrushColors colors = engine().sampler.getBrushColor();
    StrokeData strokeData;
    strokeData.startColor = colors.startColor;
    strokeData.endColor = colors.endColor;
    strokeData.pressure = pressure;
    strokeData.halfPressure = pressure * 0.5f;

    // The renderers may move or scale the curve in place; the listener sees it as sampled.
    PointsSequence<int> sampled;
    // The copy is taken only when someone listens, and before draw, which may alter *curve.
    if (strokeListener) sampled = *curve;

    const Rect<int> changed = renderer.draw(strokeData, curve, style, curveType, algorithm);
    dirtyRect += changed;
    // PaintedStroke refers to the locals sampled and strokeData, so a listener must copy anything
    // it keeps beyond this call.
    if (strokeListener) strokeListener(PaintedStroke{curveType, sampled, strokeData, changed});
}

template <class Engine>
void PaintEngineBase<Engine>::beginGesture(const Style& gestureStyle, float gesturePressure) {
    // The style is copied, so changes to the caller's Style during the gesture are not seen.
    style = gestureStyle;
    pressure = gesturePressure;
    // After this, the dirty rectangle covers only what the current gesture paints.
    dirtyRect = Rect<int>(Rect<int>::Empty);
}

template <class Engine>
int PaintEngineBase<Engine>::scanWidth() const {
    const double width = style.settings.advanced.scanWidth;
    // A NaN or infinite scan width gives 0; truncation goes towards zero, so 7.9 gives 7 and -2.5
    // gives -2.
    return roundSaturated(std::isfinite(width) ? std::trunc(width) : 0.0);
}

// --- AutoPaint -------------------------------------------------------------

template <class Engine>
void AutoPaint<Engine>::autoPaint(const Style& style, const Point<int>& point, float pressure) {
    Engine& e = engine();
    e.beginGesture(style, pressure);
    // The count is fixed once per gesture; each iteration draws the length (two values) before the
    // start (two values), and skipped strokes have still drawn theirs.
    const int strokes = e.calcRealDensity();
    const int width = e.scanWidth();
    const bool autoPlacement = e.style.testFlag(StyleFlag::AutoPlacementOption);
    const uint8_t borderLimit = e.style.settings.advanced.borderLimit;
    for (int i = 0; i < strokes; ++i) {
        const int length = e.getAdaptedLineLength();
        // A length of 1 or less is skipped before a start is drawn, so such iterations consume two
        // values instead of four.
        if (length <= 1) continue;
        const Point<int> start = e.randomShiftCenter(point, false);
        if (!e.sampler.sampleAuto(start, length, width, autoDefaultDirection, autoPlacement, borderLimit)) continue;
        e.strokeCurve(CurveType::Bezier, e.sampler.getCurve(CurveType::Bezier, curveTolerance));
    }
}

// --- BezierPaint -----------------------------------------------------------

template <class Engine>
template <typename T>
bool BezierPaint<Engine>::sampleAndStroke(const PointsSequence<T>& curve, CurveType curveType, double tolerance) {
    // The sampler is asked before anything is drawn; a refused curve leaves the dirty rectangle
    // and the listener untouched.
    Engine& e = engine();
    if (!e.sampler.sampleCurve(curve, e.scanWidth())) return false;
    e.strokeCurve(curveType, e.sampler.getCurve(curveType, tolerance));
    return true;
}

template <class Engine>
void BezierPaint<Engine>::bezierPaint(const Style& style, const PointsSequence<int>& controlPoints, float pressure) {
    Engine& e = engine();
    e.beginGesture(style, pressure);
    const int strokes = e.calcRealDensity();
    for (int i = 0; i < strokes; ++i) {
        // The shift is taken around the origin, so it is a pure offset applied to all four control
        // points of one stroke.
        const Point<int> shift = e.randomShiftCenter(Point<int>(0, 0), false);
        sampleAndStroke(translated(controlPoints, shift), CurveType::Bezier, curveTolerance);
    }
}

template <class Engine>
void BezierPaint<Engine>::curvePaint(const Style& style, const PointsSequence<int>& points, float pressure,
                                     double tolerance) {
    // A single stroke with no random draws; the tolerance is used for the condensed curve.
    engine().beginGesture(style, pressure);
    sampleAndStroke(points, CurveType::Spline, tolerance);
}

template <class Engine>
void BezierPaint<Engine>::patternPaint(const Style& style, const Point<int>& point, float pressure,
                                       const Pattern& pattern) {
    static_assert(Engine::hasDirectionField, "pattern stamps are painted by the direction-field engine");
    Engine& e = engine();
    e.beginGesture(style, pressure);

    // The caller's pattern is left unscaled; the copy is checked before scaling so out-of-range
    // coordinates never reach scale.
    Pattern stamp(pattern);
    // areaSize 50 gives factor 1 and 100 gives 2.
    const float factor = static_cast<float>(e.settings.areaSize) / 50.0f;
    if (!fitsWhenScaled(stamp, factor)) return;
    stamp.scale(factor);
    // The centre of the whole pattern, so that every frame keeps its place.
    const Point<float> centre = stamp.centroid();
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return;  // a stroke without points
    Pattern::Frame frame = stamp.anyFrame();
    // Subtracting the whole pattern's centroid, not the frame's own, keeps the chosen frame at its
    // place relative to the other frames.
    frame -= centre;

    // The aligned flag of the given pattern shrinks the shift to a tenth of the radius.
    const Point<int> shift = e.randomShiftCenter(point, pattern.aligned);
    // Each stroke of the frame is sampled on its own; a stroke the sampler refuses is skipped and
    // the rest are still painted.
    for (const auto& stroke : frame) sampleAndStroke(translated(stroke, shift), CurveType::Spline, curveTolerance);
}

// --- The two engines -------------------------------------------------------

PaintEngine::PaintEngine(std::shared_ptr<StockBitmaps> brushes_, std::shared_ptr<StockBitmaps> textures_,
                         const ImageRGBA& source_, ImageRGBA& destination_, const ImageRGBA& featureMap_,
                         Rect<int>& dirtyRect_, const ApplySettings& settings_, bool preview)
    : PaintEngineBase(std::move(brushes_), std::move(textures_), source_, destination_, dirtyRect_, settings_,
                      preview),
      featureMap(featureMap_),
      sampler(source_, featureMap) {}

PaintEngineNF::PaintEngineNF(std::shared_ptr<StockBitmaps> brushes_, std::shared_ptr<StockBitmaps> textures_,
                             const ImageRGBA& source_, ImageRGBA& destination_, Rect<int>& dirtyRect_,
                             const ApplySettings& settings_, bool preview)
    : PaintEngineBase(std::move(brushes_), std::move(textures_), source_, destination_, dirtyRect_, settings_,
                      preview),
      sampler(source_) {}

// The direction-field engine gets every member of all three templates.
template class PaintEngineBase<PaintEngine>;
template class AutoPaint<PaintEngine>;
template class BezierPaint<PaintEngine>;

// The engine without a direction field instantiates only the base and the two curve methods;
// patternPaint would fail its static_assert, and it has no AutoPaint.
template class PaintEngineBase<PaintEngineNF>;
template void BezierPaint<PaintEngineNF>::bezierPaint(const Style&, const PointsSequence<int>&, float);
template void BezierPaint<PaintEngineNF>::curvePaint(const Style&, const PointsSequence<int>&, float, double);

}  // namespace osk
