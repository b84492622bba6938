// The paint engine turns one user gesture into painted strokes: it decides how
// many strokes to make, where each starts and how long it is, samples the
// photograph's colours under each stroke path, condenses the path into a
// curve and hands the curve to the stroke renderer. It keeps the union of
// everything the current gesture painted in the caller's dirty rectangle.
//
// Two engines share the code through curiously-recurring templates (no
// virtual calls): PaintEngineBase holds the state and the per-stroke
// operations, AutoPaint adds bursts of automatic strokes at a point, and
// BezierPaint adds Bezier bursts, free-hand curves and pattern stamps.
// PaintEngine lets automatic strokes follow the direction field of the
// photograph's feature map; PaintEngineNF has no direction field and serves
// Bezier bursts and free-hand curves only.
//
// The engine's random source starts from the same seed in every engine, so a
// given sequence of gestures always places the same strokes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "algo/PointsSequence.h"
#include "algo/Random.h"
#include "image/ImageRGBA.h"
#include "objects/Pattern.h"
#include "objects/style.h"
#include "rendering/StrokeData.h"
#include "rendering/StrokeLayer.h"
#include "rendering/StrokeRenderer.h"
#include "sampling/Samplers.h"

namespace osk {

class StockBitmaps;
template <class Engine>
class AutoPaint;
template <class Engine>
class BezierPaint;

// Strokes per burst, in single precision: round((density * scale * 100 / L +
// 3 * L) / W). A count that is not a finite positive number (a width or a
// length of zero) is zero.
int strokesPerBurst(int density, float scale, int lineLength, double renderWidth);
// Rounds half away from zero into an int, saturating at the int range; NaN gives 0.
int roundSaturated(double value);

// What the engine reports for every stroke it hands to the renderer.
struct PaintedStroke {
    CurveType curveType;
    const PointsSequence<int>& curve;  // as sampled, before the renderer saw it
    const StrokeData& strokeData;
    Rect<int> changed;  // empty when the stroke painted nothing
};

template <class Engine>
class PaintEngineBase {
public:
    PaintEngineBase(std::shared_ptr<StockBitmaps> brushes, std::shared_ptr<StockBitmaps> textures,
                    const ImageRGBA& source, ImageRGBA& destination, Rect<int>& dirtyRect,
                    const ApplySettings& settings, bool preview);
    // The engine borrows its images, settings and dirty rectangle.
    PaintEngineBase(const PaintEngineBase&) = delete;
    PaintEngineBase& operator=(const PaintEngineBase&) = delete;

    // Strokes per burst for the current style and settings.
    int calcRealDensity() const;
    // A random stroke start near point: uniform angle, uniform radius up to
    // areaSize * scale (a tenth of it when small). Draws two values.
    Point<int> randomShiftCenter(const Point<int>& point, bool small);
    // Length of the next automatic stroke in path steps: the effective length
    // times pressure and scale, varied by up to -L/10 .. +L/20. Draws two values.
    int getAdaptedLineLength();
    // Renders one stroke with the colours the sampler just took, and unites
    // its changed area into the dirty rectangle.
    void strokeCurve(CurveType curveType, const std::shared_ptr<PointsSequence<int>>& curve);

    RandomFP<float> random;
    std::shared_ptr<StockBitmaps> brushes;
    std::shared_ptr<StockBitmaps> textures;
    const ImageRGBA& source;
    ImageRGBA& destination;
    Rect<int>& dirtyRect;
    Style style;
    float pressure = 1.0f;
    const ApplySettings& settings;
    StrokeRenderer renderer;
    StrokeRenderer::Algorithm algorithm = StrokeRenderer::BitmapStroke;
    // Called after every stroke handed to the renderer (recording, statistics).
    std::function<void(const PaintedStroke&)> strokeListener;

protected:
    friend class AutoPaint<Engine>;
    friend class BezierPaint<Engine>;

    // Takes the gesture's style and pressure and empties the dirty rectangle.
    void beginGesture(const Style& gestureStyle, float gesturePressure);
    // Width of the sampled band: the style's scan width, truncated.
    int scanWidth() const;
    Engine& engine() { return static_cast<Engine&>(*this); }
};

// Bursts of automatic strokes that follow the direction field.
template <class Engine>
class AutoPaint {
public:
    // Paints calcRealDensity() strokes starting around point; strokes whose
    // start falls outside the image, or whose length is 1 or less, are skipped.
    void autoPaint(const Style& style, const Point<int>& point, float pressure);

private:
    Engine& engine() { return static_cast<Engine&>(*this); }
};

// Strokes along curves given by the gesture.
template <class Engine>
class BezierPaint {
public:
    // A burst of calcRealDensity() strokes shaped like the cubic Bezier given
    // by four control points, each moved by a random shift.
    void bezierPaint(const Style& style, const PointsSequence<int>& controlPoints, float pressure);
    // One stroke along a free-hand polyline, reduced with tolerance (> 0).
    void curvePaint(const Style& style, const PointsSequence<int>& points, float pressure, double tolerance);
    // Stamps one randomly chosen frame of the pattern, scaled by areaSize / 50
    // and centred near point (very near for an aligned pattern). Needs the
    // direction-field engine. Throws the pattern's own error for a pattern
    // without frames or with a frame without strokes.
    void patternPaint(const Style& style, const Point<int>& point, float pressure, const Pattern& pattern);

private:
    // Samples one curve and strokes it; false when the sampler refused it.
    template <typename T>
    bool sampleAndStroke(const PointsSequence<T>& curve, CurveType curveType, double tolerance);
    Engine& engine() { return static_cast<Engine&>(*this); }
};

// The engine of a project: strokes follow the photograph's direction field.
class PaintEngine : public PaintEngineBase<PaintEngine>, public AutoPaint<PaintEngine>, public BezierPaint<PaintEngine> {
public:
    static constexpr bool hasDirectionField = true;

    PaintEngine(std::shared_ptr<StockBitmaps> brushes, std::shared_ptr<StockBitmaps> textures, const ImageRGBA& source,
                ImageRGBA& destination, const ImageRGBA& featureMap, Rect<int>& dirtyRect,
                const ApplySettings& settings, bool preview);

    ImageRGBA featureMap;  // the engine's own copy
    BrushSamplerOF sampler;
};

// An engine without direction field, for free-hand strokes and previews.
class PaintEngineNF : public PaintEngineBase<PaintEngineNF>, public BezierPaint<PaintEngineNF> {
public:
    static constexpr bool hasDirectionField = false;

    PaintEngineNF(std::shared_ptr<StockBitmaps> brushes, std::shared_ptr<StockBitmaps> textures,
                  const ImageRGBA& source, ImageRGBA& destination, Rect<int>& dirtyRect,
                  const ApplySettings& settings, bool preview);

    ImageRGBA featureMap;  // always empty
    BrushSamplerO sampler;
};

}  // namespace osk
