/*
 * Tests the paint engine in two layers: free formulas first (strokes per burst, the pen-and-ink
 * raise of length and width, saturating rounding), then an engine built on a 240 × 180 fixture
 * that paints real gestures. A listener installed by record logs every stroke the engine paints,
 * and ReferenceDraws replays the engine's random sequence from a fresh default seed, so each test
 * can predict where strokes start, provided it takes the same draws in the same order. Every
 * engine writes into the fixture's shared dirty rectangle and reads fixture.settings live. A
 * gesture that paints nothing must leave that rectangle invalid.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "algo/Random.h"
#include "image/FeatureExtraction.h"
#include "objects/Pattern.h"
#include "rendering/PaintEngine.h"
#include "support/StrokeFixtures.h"

namespace {

using osk::CurveType;
using osk::PaintEngine;
using osk::Point;
using osk::PointsSequence;
using osk::Rect;

// What changedRect returns when two images are identical.
const Rect<int> kEmpty(Rect<int>::Empty);

// What the listener keeps of each painted stroke, so two runs can be compared field by field.
struct Recorded {
    CurveType curveType;
    PointsSequence<int> curve;
    uint32_t startColor;
    uint32_t endColor;
    Rect<int> changed;

    // Curves compare by their points; the colours were reduced to opaque words when recorded.
    bool operator==(const Recorded& o) const {
        return curveType == o.curveType && curve.points == o.curve.points && startColor == o.startColor &&
               endColor == o.endColor && changed == o.changed;
    }
};

template <class Engine>
std::vector<Recorded>& record(Engine& engine, std::vector<Recorded>& log) {
    // The lambda holds the log by reference, so the log must outlive every gesture the engine
    // paints.
    engine.strokeListener = [&log](const osk::PaintedStroke& s) {
        log.push_back({s.curveType, s.curve, s.strokeData.startColor.opaqueWord(), s.strokeData.endColor.opaqueWord(),
                       s.changed});
    };
    return log;
}

// The engine's own random sequence, replayed: every engine starts from the
// generator's default seed.
class ReferenceDraws {
public:
    // Two draws per stroke length: base + r1 / 20 − r2 / 10. For length 59 at pressure and scale 1
    // the result lies between 59 − 5 = 54 and 59 + 2 = 61.
    int adaptedLength(int lineLength, float pressure, float scale) {
        const int base = osk::roundToInt(static_cast<float>(lineLength) * pressure * scale);
        const int r1 = random.randomInt(lineLength);
        const int r2 = random.randomInt(lineLength);
        return base + r1 / 20 - r2 / 10;
    }
    // Two draws, angle then distance, spread uniformly in angle and in radius up to the given
    // limit; rounded to the nearest pixel.
    Point<int> shiftedCenter(const Point<int>& p, double radius) {
        const double u1 = random();
        const double u2 = random();
        const double angle = 2.0 * u1 * M_PI;
        const double r = u2 * radius;
        return Point<int>(osk::roundToInt(p.x + r * std::cos(angle)), osk::roundToInt(p.y + r * std::sin(angle)));
    }

private:
    // float, not double, as the engine's sequence must be replayed draw for draw.
    osk::RandomFP<float> random;
};

osk::Style penAndInkStyle(int lineLength, double renderWidth) {
    // Pen and ink counts only on a bristle style, so both the flag and the bristle mode are set.
    osk::Style style = osk_test::makeTestStyle(osk::softRoundBrushUID(), osk_test::flagBit(osk::StyleFlag::PenAndInk));
    style.settings.basic.brushMode = osk::BrushMode(osk::BrushMode::Bristle);
    style.settings.basic.lineLength = lineLength;
    style.settings.basic.renderWidth = renderWidth;
    return style;
}

TEST(PaintEngineFormulas, StrokesPerBurst) {
    struct Case {
        int density;
        float scale;
        int length;
        double width;
        int strokes;
    };
    // The rows fit (density × 100 × scale / length + 3 × length) / width, rounded half up: 5000 /
    // 40 + 120 = 245 over width 10 gives 24.5 and so 25.
    const Case cases[] = {
        {50, 1.0f, 40, 10.0, 25},   // (125 + 120) / 10 = 24.5, halves round up
        {50, 1.0f, 59, 12.0, 22},   // (84.75 + 177) / 12 = 21.8
        {50, 2.0f, 59, 12.0, 29},   // (169.5 + 177) / 12 = 28.9
        {0, 1.0f, 59, 12.0, 15},    // 177 / 12 = 14.75
        {100, 1.0f, 2, 1.0, 5006},  // shortest, thinnest stroke the parameters allow
        {50, 1.0f, 15, 3.0, 126},   // (333.3 + 45) / 3 = 126.1
        {50, 1.0f, 59, 0.0, 0},     // no width: no strokes
        {50, 1.0f, 0, 12.0, 0},     // no length: no strokes
        {0, 1.0f, 0, 12.0, 0},
        {50, 1.0f, 59, -12.0, 0},
        {50, 1.0f, 59, std::nan(""), 0},
        {50, 1.0f, 59, 1e-300, 0},  // the width is zero in single precision
        {50, 1.0f, 59, 1e-30, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.density << " " << c.scale << " " << c.length << " " << c.width);
        EXPECT_EQ(osk::strokesPerBurst(c.density, c.scale, c.length, c.width), c.strokes);
    }
}

TEST(PaintEngineFormulas, PenAndInkRaisesLengthAndWidth) {
    struct Case {
        osk::Style style;
        int length;
        double width;
    };
    osk::Style normal = osk_test::makeTestStyle();
    normal.settings.basic.lineLength = 10;
    normal.settings.basic.renderWidth = 1.0;
    osk::Style inkFlagOnly = normal;  // the flag counts only on a bristle style
    inkFlagOnly.settings.basic.flags = osk_test::flagBit(osk::StyleFlag::PenAndInk);
    // The raise is a floor of length 15 and width 3.0: 14 and 2.9 go up, 40 and 7.5 stay.
    const Case cases[] = {
        {normal, 10, 1.0},
        {inkFlagOnly, 10, 1.0},
        {penAndInkStyle(10, 1.0), 15, 3.0},
        {penAndInkStyle(14, 2.9), 15, 3.0},
        {penAndInkStyle(15, 3.0), 15, 3.0},
        {penAndInkStyle(40, 7.5), 40, 7.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(osk::effectiveLineLength(c.style), c.length);
        EXPECT_DOUBLE_EQ(osk::effectiveRenderWidth(c.style), c.width);
    }
}

// Halves round away from zero, out-of-range values clamp to the int limits, and NaN gives 0.
TEST(PaintEngineFormulas, RoundSaturated) {
    EXPECT_EQ(osk::roundSaturated(2.5), 3);
    EXPECT_EQ(osk::roundSaturated(-2.5), -3);
    EXPECT_EQ(osk::roundSaturated(2.49), 2);
    EXPECT_EQ(osk::roundSaturated(1e12), INT_MAX);
    EXPECT_EQ(osk::roundSaturated(-1e12), INT_MIN);
    EXPECT_EQ(osk::roundSaturated(std::numeric_limits<double>::infinity()), INT_MAX);
    EXPECT_EQ(osk::roundSaturated(std::nan("")), 0);
}

// A 240 x 180 photograph with its feature map and a white painting.
class PaintEngineTest : public ::testing::Test {
protected:
    osk_test::PaintingFixture fixture{240, 180};
    osk::ImageRGBA features;
    // Shared by every engine the fixture makes; each gesture resets it and then widens it by what
    // it paints.
    Rect<int> dirty{Rect<int>::Empty};
    osk::Style style = osk_test::makeTestStyle();
    const Point<int> centre{120, 90};

    // The callback returns true on every call.
    void SetUp() override { osk::extractFeatures(fixture.source, features, [](int) { return true; }); }

    // The engine holds fixture.settings and dirty themselves, so later changes to settings are
    // seen by engines already built.
    PaintEngine makeEngine(osk::ImageRGBA& painting) {
        return PaintEngine(fixture.brushes, fixture.textures, fixture.source, painting, features, dirty,
                           fixture.settings, false);
    }
    PaintEngine makeEngine() { return makeEngine(fixture.destination); }

    static bool inside(const Point<int>& p, const osk::ImageRGBA& image) {
        return p.x >= 0 && p.y >= 0 && p.x < static_cast<int>(image.width) && p.y < static_cast<int>(image.height);
    }
};

TEST_F(PaintEngineTest, ConstructionState) {
    PaintEngine engine = makeEngine();
    EXPECT_EQ(engine.algorithm, osk::StrokeRenderer::BitmapStroke);
    EXPECT_FLOAT_EQ(engine.pressure, 1.0f);
    EXPECT_EQ(engine.featureMap.width, features.width);
    EXPECT_EQ(&engine.source, &fixture.source);
    EXPECT_EQ(&engine.destination, &fixture.destination);
}

TEST_F(PaintEngineTest, DensityUsesTheEffectiveLengthAndWidth) {
    PaintEngine engine = makeEngine();
    fixture.settings.density = 50;
    fixture.settings.scale = 1.0f;
    // The pen-and-ink style counts as length 15 and width 3.0 here, not the 10 and 1.0 it was
    // given.
    engine.style = penAndInkStyle(10, 1.0);
    EXPECT_EQ(engine.calcRealDensity(), osk::strokesPerBurst(50, 1.0f, 15, 3.0));
    engine.style = style;
    fixture.settings.scale = 2.0f;  // the engine reads the settings as they are now
    // The default test style has length 59 and width 12, and scale 2 gives the 29 of
    // StrokesPerBurst.
    EXPECT_EQ(engine.calcRealDensity(), 29);
}

TEST_F(PaintEngineTest, AdaptedLengthsFollowTheEnginesRandomSequence) {
    struct Case {
        osk::Style style;
        float pressure;
        float scale;
        int length;  // effective
    };
    const Case cases[] = {
        {style, 1.0f, 1.0f, 59},
        {style, 0.5f, 1.0f, 59},
        {style, 1.0f, 2.0f, 59},
        {penAndInkStyle(10, 1.0), 1.0f, 1.0f, 15},
    };
    for (const Case& c : cases) {
        // A fresh engine per case restarts its random sequence, matching the fresh reference.
        PaintEngine engine = makeEngine();
        engine.style = c.style;
        engine.pressure = c.pressure;
        fixture.settings.scale = c.scale;
        ReferenceDraws reference;
        const int base = osk::roundToInt(c.length * c.pressure * c.scale);
        for (int i = 0; i < 50; ++i) {
            const int length = engine.getAdaptedLineLength();
            EXPECT_EQ(length, reference.adaptedLength(c.length, c.pressure, c.scale));
            // r1 / 20 and r2 / 10 bound the random part, as in ReferenceDraws.
            EXPECT_GE(length, base - c.length / 10);
            EXPECT_LE(length, base + c.length / 20);
        }
    }
}

TEST_F(PaintEngineTest, ShiftedStartsStayWithinTheArea) {
    PaintEngine engine = makeEngine();
    // Area 40 at scale 1.5 gives radius 60; the small shift is a tenth of that, 6.
    fixture.settings.areaSize = 40;
    fixture.settings.scale = 1.5f;
    ReferenceDraws reference;
    for (int i = 0; i < 100; ++i) {
        const bool small = i % 2 == 1;
        const double radius = small ? 6.0 : 60.0;
        const Point<int> start = engine.randomShiftCenter(centre, small);
        EXPECT_EQ(start, reference.shiftedCenter(centre, radius));
        // The extra pixel allows for rounding each coordinate to an int.
        EXPECT_LE(std::hypot(start.x - centre.x, start.y - centre.y), radius + 1.0);
    }

    fixture.settings.areaSize = 0;
    // Area 0 gives radius 0: the centre comes back unchanged.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(engine.randomShiftCenter(centre, false), centre);

    // Far-away points saturate rather than overflow.
    fixture.settings.areaSize = 50;
    // Near the int limits the shift saturates, so the result stays within 51 of the limit it
    // started at.
    const Point<int> edge = engine.randomShiftCenter(Point<int>(INT_MAX, INT_MIN), false);
    EXPECT_GE(edge.x, INT_MAX - 51);
    EXPECT_LE(edge.y, INT_MIN + 51);
}

TEST_F(PaintEngineTest, AutoPaintPlacesTheSameStrokesAfterConstruction) {
    // Each run builds its own engine, so both begin with the same random sequence.
    auto paint = [&](osk::ImageRGBA& painting, std::vector<Recorded>& log, std::vector<Rect<int>>& dirtyRects) {
        PaintEngine engine = makeEngine(painting);
        record(engine, log);
        for (const Point<int>& p : {centre, Point<int>(60, 50), Point<int>(200, 140)}) {
            engine.autoPaint(style, p, 1.0f);
            // Recorded after each gesture, because the next gesture resets dirty.
            dirtyRects.push_back(dirty);
        }
        engine.bezierPaint(style, *osk_test::makeArc(Point<int>(40, 40), Point<int>(200, 120), 15), 1.0f);
        dirtyRects.push_back(dirty);
    };
    osk::ImageRGBA first(fixture.destination), second(fixture.destination);
    std::vector<Recorded> firstLog, secondLog;
    std::vector<Rect<int>> firstDirty, secondDirty;
    paint(first, firstLog, firstDirty);
    paint(second, secondLog, secondDirty);

    ASSERT_GT(firstLog.size(), 60u);
    EXPECT_TRUE(firstLog == secondLog);
    EXPECT_EQ(firstDirty, secondDirty);
    // Same strokes, same dirty rectangles and identical pixels show the sequence restarts on
    // construction.
    EXPECT_EQ(osk_test::changedRect(first, second), kEmpty);
}

TEST_F(PaintEngineTest, AutoPaintStartsEachStrokeAtTheShiftedCentre) {
    PaintEngine engine = makeEngine();
    std::vector<Recorded> log;
    record(engine, log);
    const osk::ImageRGBA before(fixture.destination);
    engine.autoPaint(style, centre, 1.0f);

    // Replay: length first, then the start, for every stroke of the burst.
    ReferenceDraws reference;
    // Density 50, scale 1 and the default style's length 59 and width 12.
    const int strokes = osk::strokesPerBurst(50, 1.0f, 59, 12.0);
    ASSERT_EQ(log.size(), static_cast<size_t>(strokes));
    Rect<int> united(Rect<int>::Empty);
    for (const Recorded& stroke : log) {
        // The length draw comes first; its value is not needed, but it keeps the reference in
        // step.
        reference.adaptedLength(59, 1.0f, 1.0f);
        EXPECT_EQ(stroke.curveType, CurveType::Bezier);
        ASSERT_EQ(stroke.curve.size(), 4u);
        // Radius 50 is the fixture's area size at scale 1.
        EXPECT_EQ(stroke.curve[0], reference.shiftedCenter(centre, 50.0));
        united += stroke.changed;
    }
    // The gesture's dirty rectangle is exactly the union of its strokes' changed rectangles.
    EXPECT_EQ(dirty, united);
    EXPECT_TRUE(dirty.isValid());
    EXPECT_TRUE(osk_test::changesInside(before, fixture.destination, dirty));
    EXPECT_FLOAT_EQ(engine.pressure, 1.0f);
}

TEST_F(PaintEngineTest, AutoPaintSkipsStartsOutsideTheImage) {
    PaintEngine engine = makeEngine();
    std::vector<Recorded> log;
    record(engine, log);
    engine.autoPaint(style, Point<int>(0, 0), 1.0f);
    // About three quarters of the starts around a corner fall outside.
    EXPECT_GT(log.size(), 0u);
    // Starts falling outside the image are skipped, so fewer strokes than the burst's density get
    // logged.
    EXPECT_LT(log.size(), static_cast<size_t>(engine.calcRealDensity()));
    for (const Recorded& stroke : log) EXPECT_TRUE(inside(stroke.curve[0], fixture.source));
}

TEST_F(PaintEngineTest, NoAreaStartsEveryStrokeAtTheClick) {
    fixture.settings.areaSize = 0;
    PaintEngine engine = makeEngine();
    std::vector<Recorded> log;
    record(engine, log);
    engine.autoPaint(style, centre, 1.0f);
    ASSERT_FALSE(log.empty());
    for (const Recorded& stroke : log) EXPECT_EQ(stroke.curve[0], centre);
}

TEST_F(PaintEngineTest, GesturesThatPaintNothingLeaveTheDirtyRectangleEmpty) {
    // Each case below is a gesture that should paint nothing.
    osk::Style noWidth = style;
    noWidth.settings.basic.renderWidth = 0.0;
    osk::Style noScan = style;
    // Truncated, 0.5 leaves no line to sample.
    noScan.settings.advanced.scanWidth = 0.5;  // truncates to no sampled line
    osk::Style missingBrush = osk_test::makeTestStyle(osk::UniqueID(0x12345u, 1u, 2u, 3u));

    struct Case {
        const char* name;
        std::function<void(PaintEngine&)> gesture;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"no width", [&](PaintEngine& e) { e.autoPaint(noWidth, centre, 1.0f); }},
        {"no scan width", [&](PaintEngine& e) { e.autoPaint(noScan, centre, 1.0f); }},
        {"missing brush", [&](PaintEngine& e) { e.autoPaint(missingBrush, centre, 1.0f); }},
        {"far outside", [&](PaintEngine& e) { e.autoPaint(style, Point<int>(5000, -5000), 1.0f); }},
        {"outermost point", [&](PaintEngine& e) { e.autoPaint(style, Point<int>(INT_MAX, INT_MIN), 1.0f); }},
        {"no pressure", [&](PaintEngine& e) { e.autoPaint(style, centre, 0.0f); }},
        {"NaN pressure", [&](PaintEngine& e) { e.autoPaint(style, centre, nan); }},
        {"Bezier outside", [&](PaintEngine& e) {
             e.bezierPaint(style, *osk_test::makeArc(Point<int>(-900, -900), Point<int>(-700, -800), 10), 1.0f);
         }},
        {"Bezier at the int limits", [&](PaintEngine& e) {
             e.bezierPaint(style, *osk_test::makeCurve({{INT_MAX, INT_MAX}, {INT_MIN, 0}, {0, INT_MIN}, {1, 1}}),
                           1.0f);
         }},
        {"no control points", [&](PaintEngine& e) { e.bezierPaint(style, PointsSequence<int>(), 1.0f); }},
        {"coincident control points",
         [&](PaintEngine& e) { e.bezierPaint(style, *osk_test::makeCurve({centre, centre, centre, centre}), 1.0f); }},
        {"one-point curve", [&](PaintEngine& e) { e.curvePaint(style, *osk_test::makeCurve({centre}), 1.0f, 5.0); }},
        {"empty curve", [&](PaintEngine& e) { e.curvePaint(style, PointsSequence<int>(), 1.0f, 5.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintEngine engine = makeEngine();
        const osk::ImageRGBA before(fixture.destination);
        // A first gesture that paints, so the reset is seen.
        engine.autoPaint(style, centre, 1.0f);
        ASSERT_TRUE(dirty.isValid());
        const osk::ImageRGBA painted(fixture.destination);

        c.gesture(engine);
        // A gesture that paints nothing must still reset the dirty rectangle left by the first
        // one.
        EXPECT_FALSE(dirty.isValid());
        EXPECT_EQ(osk_test::changedRect(painted, fixture.destination), kEmpty);
        // Restores the pixels, so each case starts from the same painting.
        fixture.destination = before;
    }
}

TEST_F(PaintEngineTest, BezierBurstMovesTheControlPointsByTheShift) {
    PaintEngine engine = makeEngine();
    std::vector<Recorded> log;
    record(engine, log);
    const auto arc = osk_test::makeArc(Point<int>(50, 60), Point<int>(190, 110), 20);
    engine.bezierPaint(style, *arc, 0.8f);

    ReferenceDraws reference;
    ASSERT_EQ(log.size(), static_cast<size_t>(engine.calcRealDensity()));
    for (const Recorded& stroke : log) {
        // A Bezier burst takes only the two shift draws per stroke, no length draw, and moves the
        // whole control polygon by that shift.
        const Point<int> shift = reference.shiftedCenter(Point<int>(0, 0), 50.0);
        EXPECT_EQ(stroke.curveType, CurveType::Bezier);
        EXPECT_EQ(stroke.curve[0], (*arc)[0] + shift);
    }
    // The engine keeps the pressure of the last gesture.
    EXPECT_FLOAT_EQ(engine.pressure, 0.8f);
}

TEST_F(PaintEngineTest, CurvePaintIsOneUnshiftedStroke) {
    PaintEngine engine = makeEngine();
    engine.algorithm = osk::StrokeRenderer::BitmapNew;
    std::vector<Recorded> log;
    record(engine, log);
    const auto polyline =
        osk_test::makeCurve({{30, 30}, {70, 60}, {110, 50}, {150, 90}, {200, 100}});
    engine.curvePaint(style, *polyline, 1.0f, 5.0);

    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].curveType, CurveType::Spline);
    EXPECT_EQ(log[0].curve[0], (*polyline)[0]);
    // The stroke ends within 2 of the polyline's last point.
    EXPECT_LE(log[0].curve.last().L_dist(Point<double>((*polyline)[4])), 2);
    EXPECT_TRUE(dirty.isValid());
    // No random draw was taken: the next shift is the sequence's first.
    ReferenceDraws reference;
    // Since curvePaint took no draw, the next shift is the reference's very first.
    EXPECT_EQ(engine.randomShiftCenter(centre, false), reference.shiftedCenter(centre, 50.0));
}

TEST_F(PaintEngineTest, CurvePaintSurvivesToleranceItShouldNotGet) {
    PaintEngine engine = makeEngine();
    std::vector<Recorded> log;
    record(engine, log);
    const auto polyline = osk_test::makeCurve({{30, 30}, {70, 60}, {110, 50}, {150, 90}, {200, 100}});
    for (double tolerance : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(tolerance);
        log.clear();
        // Zero, negative, NaN and infinite tolerances must still give one stroke of at least two
        // points that starts at the first polyline point.
        engine.curvePaint(style, *polyline, 1.0f, tolerance);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_GE(log[0].curve.size(), 2u);
        EXPECT_EQ(log[0].curve[0], (*polyline)[0]);
    }
}

TEST_F(PaintEngineTest, EngineWithoutDirectionFieldPaintsCurves) {
    Rect<int> nfDirty(Rect<int>::Empty);
    // Built without a feature map and with the final flag set to true.
    osk::PaintEngineNF engine(fixture.brushes, fixture.textures, fixture.source, fixture.destination, nfDirty,
                              fixture.settings, true);
    EXPECT_EQ(engine.featureMap.width, 0u);
    std::vector<Recorded> log;
    record(engine, log);
    engine.bezierPaint(style, *osk_test::makeArc(Point<int>(50, 60), Point<int>(190, 110), 20), 1.0f);
    // The burst logs one stroke per density unit, as the engine with a feature map does.
    EXPECT_EQ(log.size(), static_cast<size_t>(engine.calcRealDensity()));
    EXPECT_TRUE(nfDirty.isValid());

    engine.algorithm = osk::StrokeRenderer::BitmapNew;
    engine.curvePaint(style, *osk_test::makeCurve({{30, 30}, {100, 80}, {200, 100}}), 1.0f, 5.0);
    EXPECT_EQ(log.back().curveType, CurveType::Spline);
    EXPECT_TRUE(nfDirty.isValid());
}

// A one-frame pattern of two strokes whose centroid is (0, 0).
osk::Pattern crossPattern(bool aligned) {
    // Eleven points on each arm, from −20 to 20 in steps of 4, so the centroid is (0, 0).
    osk::Pattern pattern;
    pattern.aligned = aligned;
    PointsSequence<int> across, down;
    for (int x = -20; x <= 20; x += 4) across.add(Point<int>(x, 0));
    for (int y = -20; y <= 20; y += 4) down.add(Point<int>(0, y));
    pattern.add({across, down});
    return pattern;
}

TEST_F(PaintEngineTest, PatternStampsAreScaledAndShiftedByTheEnginesDraws) {
    struct Case {
        bool aligned;
        int areaSize;
        double radius;
    };
    // Unaligned stamps shift by the full area size at scale 1; aligned ones by a tenth of it.
    const Case cases[] = {{false, 50, 50.0}, {true, 50, 5.0}, {false, 100, 100.0}, {true, 100, 10.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "aligned " << c.aligned << " areaSize " << c.areaSize);
        fixture.settings.areaSize = c.areaSize;
        PaintEngine engine = makeEngine();
        std::vector<Recorded> log;
        record(engine, log);
        ReferenceDraws reference;
        // The pattern is scaled by areaSize / 50: area 100 turns the arm end −20 into −40.
        const int half = 20 * c.areaSize / 50;  // the strokes' half length once scaled
        for (int stamp = 0; stamp < 5; ++stamp) {
            log.clear();
            engine.patternPaint(style, centre, 1.0f, crossPattern(c.aligned));
            const Point<int> shift = reference.shiftedCenter(centre, c.radius);
            EXPECT_LE(std::hypot(shift.x - centre.x, shift.y - centre.y), c.radius + 1.0);
            ASSERT_EQ(log.size(), 2u);
            for (const Recorded& stroke : log) EXPECT_EQ(stroke.curveType, CurveType::Spline);
            // Stroke order follows the frame: the horizontal arm first, then the vertical one.
            EXPECT_EQ(log[0].curve[0], shift + Point<int>(-half, 0));
            EXPECT_EQ(log[1].curve[0], shift + Point<int>(0, -half));
            EXPECT_TRUE(dirty.isValid());
        }
    }
}

TEST_F(PaintEngineTest, PatternsThatCannotBeStamped) {
    PaintEngine engine = makeEngine();
    const osk::ImageRGBA before(fixture.destination);

    engine.autoPaint(style, centre, 1.0f);
    // Restores the pixels so the final comparison covers only the pattern gestures.
    fixture.destination = before;
    // An empty pattern throws, yet the dirty rectangle left by autoPaint is reset before that.
    EXPECT_THROW(engine.patternPaint(style, centre, 1.0f, osk::Pattern()), std::runtime_error);
    EXPECT_FALSE(dirty.isValid());

    osk::Pattern emptyFrame;
    emptyFrame.add(osk::Pattern::Frame());
    // A frame with no strokes throws as well.
    EXPECT_THROW(engine.patternPaint(style, centre, 1.0f, emptyFrame), std::runtime_error);

    // A stroke without points has no centre.
    osk::Pattern pointless = crossPattern(false);
    pointless.frames[0].push_back(PointsSequence<int>());
    // One stroke without points means no pattern centre; nothing is painted and nothing is thrown.
    engine.patternPaint(style, centre, 1.0f, pointless);
    EXPECT_FALSE(dirty.isValid());

    // Coordinates from a damaged pattern that would overflow once scaled.
    fixture.settings.areaSize = 100;
    osk::Pattern huge;
    huge.add({*osk_test::makeCurve({{INT_MAX - 5, 0}, {INT_MIN + 5, 10}, {0, INT_MAX}})});
    // Scaling by 100 / 50 would overflow these coordinates; the stamp is dropped instead.
    engine.patternPaint(style, centre, 1.0f, huge);
    EXPECT_FALSE(dirty.isValid());

    // None of the pattern gestures changed a pixel.
    EXPECT_EQ(osk_test::changedRect(before, fixture.destination), kEmpty);
}

}  // namespace
