/*
 * Tests the bitmap stroke renderer at three levels. First come its free helpers: the intensity,
 * width and changed-area arithmetic and the size limits. Next, StepFixture fills in one stroke's
 * curve, style, mode and stroke data, so that addPoint, calcDirs, forEachParallelLine, calcBounds
 * and drawSingleLine can be driven one step at a time. The step tests build a stroke as direction
 * codes, one per unit of city-block length, and check the lines beside it and the values they
 * store in a layer. Last, full draw calls check clipping, seeded repeatability, blend modes,
 * failed lookups and in-place rescaling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "algo/Turtle.h"
#include "image/ColorUtils.h"
#include "rendering/BitmapBrushStrokeRenderer.h"
#include "support/StrokeFixtures.h"

using osk::BitmapStrkRndr;
using osk::DrawMode;
using osk::ImageRGBA;
using osk::Point;
using osk::Rect;
using osk::StyleFlag;
using osk_test::flagBit;
using osk_test::makeCurve;
using osk_test::PaintingFixture;

namespace {

uint32_t alphaOf(uint32_t pixel) { return pixel >> 24; }

// A renderer with one stroke's state set up by hand, for driving single steps.
struct StepFixture : PaintingFixture {
    osk::Style style = osk_test::makeTestStyle();
    // Built from the base fixture's brushes, textures, images and settings. The constructor points
    // its style at this fixture's member, so the fixture must outlive every use of the renderer.
    BitmapStrkRndr renderer{brushes, textures, source, destination, settings, false};

    explicit StepFixture(std::shared_ptr<osk::PointsSequence<int>> curve, DrawMode mode = DrawMode::Bezier) {
        // Setting the stroke's fields directly lets single steps run on a known curve without
        // calling draw.
        renderer.curve = std::move(curve);
        renderer.style = &style;
        renderer.drawMode = mode;
        renderer.strokeData = osk_test::makeStrokeData(0xFF204060, 0xFF204060);
    }
};

// A grey brush whose every pixel has the given value.
ImageRGBA flatBrush(int width, int height, uint32_t value) {
    ImageRGBA brush(width, height);
    brush.clear(0xFF000000u | value << 16 | value << 8 | value);
    return brush;
}

}  // namespace

TEST(BitmapStrokeIntensity, FollowsPressureAndStyleAlpha) {
    struct Case {
        float halfPressure;
        int alpha;
        int expected;
    } cases[] = {
        {0.5f, 128, 128},   // 255 * 0.5 rounds to 128, alpha 128 adds nothing
        {0.5f, 255, 255},   // clamped at the top
        {0.0f, 0, 0},       // clamped at the bottom
        {0.25f, 200, 136},  // round(63.75) = 64, + 72
        {std::numeric_limits<float>::quiet_NaN(), 200, 72},
        {std::numeric_limits<float>::infinity(), 0, 255},
    };
    // The cases fit round(255 * halfPressure) + (alpha - 128), clamped to 0..255. For example, 0.5
    // and 255 give 128 + 127 = 255, and 0 and 0 give -128, which clamps to 0. A NaN pressure
    // contributes nothing, so alpha 200 gives 72.
    for (const Case& c : cases)
        EXPECT_EQ(osk::strokeIntensity(c.halfPressure, static_cast<unsigned char>(c.alpha)), c.expected)
            << c.halfPressure << " " << c.alpha;
}

TEST(BitmapStrokeWidth, ScalesWidthByPressureAndRaisesPenAndInk) {
    osk::Style style = osk_test::makeTestStyle();
    osk::ApplySettings settings;
    style.settings.basic.renderWidth = 12.0;
    // The width is renderWidth times pressure times settings.scale: 12, then 12 * 0.5 = 6, then 12
    // * 0.25 = 3. A NaN scale gives 0.
    EXPECT_EQ(osk::strokeBrushWidth(style, settings, 1.0f), 12);
    EXPECT_EQ(osk::strokeBrushWidth(style, settings, 0.5f), 6);
    settings.scale = 0.25f;
    EXPECT_EQ(osk::strokeBrushWidth(style, settings, 1.0f), 3);
    settings.scale = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(osk::strokeBrushWidth(style, settings, 1.0f), 0);

    settings.scale = 1.0f;
    style.settings.basic.renderWidth = 1.0;
    style.settings.basic.flags = flagBit(StyleFlag::PenAndInk);
    style.settings.basic.brushMode = osk::BrushMode(osk::BrushMode::Bristle);
    // With PenAndInk set and a Bristle brush mode, a width of 1 comes out as 3.
    EXPECT_EQ(osk::strokeBrushWidth(style, settings, 1.0f), 3);
}

TEST(StrokeChangedArea, GrowsByTheMarginAndCutsToThePainting) {
    const ImageRGBA painting(100, 80);
    const Rect<int> empty(Rect<int>::Empty);
    struct Case {
        Rect<int> painted;
        int margin;
        Rect<int> expected;
    } cases[] = {
        {Rect<int>(20, 30, 40, 50), 5, Rect<int>(15, 25, 45, 55)},
        {Rect<int>(20, 30, 40, 50), 0, Rect<int>(20, 30, 40, 50)},
        {Rect<int>(2, 3, 97, 78), 5, Rect<int>(0, 0, 99, 79)},
        {Rect<int>(-30, -20, 3, 2), 5, Rect<int>(0, 0, 8, 7)},
        {Rect<int>(106, 10, 120, 20), 5, empty},  // off the painting even with the margin
        {Rect<int>(103, 10, 120, 20), 5, Rect<int>(98, 5, 99, 25)},
        {Rect<int>(-40, 10, -6, 20), 5, empty},
        {empty, 5, empty},
    };
    // Coordinates are inclusive, so the painting's last column and row are 99 and 79. For example,
    // (2, 3)-(97, 78) grown by 5 is (-3, -2)-(102, 83), which is cut to (0, 0)-(99, 79). (-40,
    // ...)-(-6, ...) grown by 5 ends at -1 and lies wholly off the painting.
    for (const Case& c : cases)
        EXPECT_EQ(osk::changedArea(c.painted, c.margin, painting), c.expected)
            << c.painted.left() << "," << c.painted.top() << "-" << c.painted.right() << "," << c.painted.bottom();
    EXPECT_EQ(osk::changedArea(Rect<int>(1, 1, 5, 5), 5, ImageRGBA()), empty);  // no painting at all
}

TEST(BitmapStrokeLimits, AcceptBoundsInsideThePaintingThatAreNotTiny) {
    struct Case {
        Rect<int> rect;
        bool accepted;
    } cases[] = {
        {Rect<int>(2, 2, 10, 10), true},
        {Rect<int>(0, 0, 10, 10), true},  // touching the first column and row
        {Rect<int>(-1, 2, 10, 10), false},
        {Rect<int>(2, -1, 10, 10), false},
        {Rect<int>(2, 2, 20001, 10), false},
        {Rect<int>(2, 2, 10, 20001), false},
        {Rect<int>(2, 2, 20000, 20000), true},
        {Rect<int>(10, 10, 14, 16), false},  // 4 x 6 = 24, not above 24
        {Rect<int>(10, 10, 14, 15), false},  // 4 x 5 = 20
        {Rect<int>(10, 10, 15, 15), true},   // 5 x 5 = 25
        {Rect<int>(Rect<int>::Empty), false},
    };
    // The cases fit this rule: a rectangle is accepted when it starts at 0 or more, ends at 20000
    // or less on both axes, and (right - left) * (bottom - top) is above 24.
    for (const Case& c : cases)
        EXPECT_EQ(BitmapStrkRndr::checkLimits(c.rect), c.accepted)
            << c.rect.left() << "," << c.rect.top() << "-" << c.rect.right() << "," << c.rect.bottom();
}

TEST(BitmapStrokeDirections, OneCodePerUnitOfCityBlockLength) {
    StepFixture f(makeCurve({}));
    // The first point only sets the start. The second adds |3| + |4| = 7 codes, all with the
    // direction of the (3, 4) step.
    f.renderer.addPoint(Point<int>(5, 5));
    EXPECT_EQ(f.renderer.pathLength, 0);
    f.renderer.addPoint(Point<int>(8, 9));
    ASSERT_EQ(f.renderer.pathLength, 7);
    EXPECT_EQ(f.renderer.directions, std::vector<uint8_t>(7, osk::calcDir(3.0, 4.0)));
    f.renderer.addPoint(Point<int>(8, 9));  // no movement, no codes
    EXPECT_EQ(f.renderer.pathLength, 7);
}

TEST(BitmapStrokeDirections, StraightStrokeRunsAlongTheChord) {
    // A straight stroke from (10, 10) to (30, 10) walks twenty steps along +x:
    // its control points are the two ends and their midpoint twice.
    StepFixture f(makeCurve({{10, 10}, {12, 30}, {28, -5}, {30, 10}}));
    ASSERT_TRUE(f.renderer.calcDirs(true));
    EXPECT_EQ(f.renderer.pathLength, 20);
    EXPECT_EQ(f.renderer.directions, std::vector<uint8_t>(20, 0));

    // Far from the origin the chord is still the chord.
    StepFixture far(makeCurve({{1000, 1000}, {0, 0}, {0, 0}, {1000, 1040}}));
    ASSERT_TRUE(far.renderer.calcDirs(true));
    EXPECT_EQ(far.renderer.pathLength, 40);
    EXPECT_EQ(far.renderer.directions, std::vector<uint8_t>(40, osk::calcDir(0.0, 1.0)));
}

TEST(BitmapStrokeDirections, DegenerateCurvesGiveNoCodes) {
    // One point, four coincident points, or only three points in Bezier mode give no codes. Three
    // distinct points in Spline mode do give codes.
    StepFixture onePoint(makeCurve({{10, 10}}));
    EXPECT_FALSE(onePoint.renderer.calcDirs(false));
    StepFixture coincident(makeCurve({{10, 10}, {10, 10}, {10, 10}, {10, 10}}));
    EXPECT_FALSE(coincident.renderer.calcDirs(false));
    StepFixture spline(makeCurve({{10, 10}}), DrawMode::Spline);
    EXPECT_FALSE(spline.renderer.calcDirs(false));
    StepFixture threePoints(makeCurve({{10, 10}, {20, 10}, {30, 10}}), DrawMode::Bezier);
    EXPECT_FALSE(threePoints.renderer.calcDirs(false));
    StepFixture polyline(makeCurve({{10, 10}, {20, 12}, {30, 10}}), DrawMode::Spline);
    EXPECT_TRUE(polyline.renderer.calcDirs(false));
}

TEST(BitmapStrokeParallelLines, AlternateOutwardFromThePath) {
    StepFixture f(makeCurve({{50, 50}, {60, 50}, {70, 50}, {80, 50}}));
    ASSERT_TRUE(f.renderer.calcDirs(false));
    ASSERT_EQ(f.renderer.directions[0], 0);  // along +x: A goes to -y, B to +y
    struct Line {
        int dy, side;
        bool edge;
    };
    // Sets brushWidth and collects each parallel line's start as an offset from the path row,
    // together with its side and edge flag. Every line must start at x = 50 because the path runs
    // along +x.
    auto lines = [&](int n) {
        f.renderer.brushWidth = n;
        std::vector<Line> out;
        f.renderer.forEachParallelLine([&](const Point<int>& p, int side, bool edge) {
            EXPECT_EQ(p.x, 50);
            out.push_back({p.y - 50, side, edge});
        });
        return out;
    };
    auto check = [](const std::vector<Line>& got, const std::vector<Line>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].dy, want[i].dy) << i;
            EXPECT_EQ(got[i].side, want[i].side) << i;
            EXPECT_EQ(got[i].edge, want[i].edge) << i;
        }
    };
    check(lines(0), {{0, 0, true}});
    check(lines(1), {{0, 0, true}});
    check(lines(2), {{0, 0, true}, {1, 1, true}});
    // Width 5 gives the offsets in the order 0, +1, -1, -2, +2, and only the outermost pair are
    // edges. Lines at or below the path report side 0, and lines above it report side 1.
    check(lines(5), {{0, 0, false}, {1, 1, false}, {-1, 0, false}, {-2, 0, true}, {2, 1, true}});
}

TEST(BitmapStrokeBounds, SingleColumnOrRowIsWidened) {
    // One step of one line from start, on a 240 x 180 painting.
    const struct {
        Point<int> start;
        Rect<int> bounds;
    } cases[] = {
        {{50, 50}, Rect<int>(50, 50, 51, 51)},
        // In the last column and row of the painting the extra column and row go inwards.
        {{239, 179}, Rect<int>(238, 178, 239, 179)},
        // A line starting outside the painting has no bounds.
        {{240, 90}, Rect<int>(Rect<int>::Empty)},
    };
    for (const auto& c : cases) {
        // Four copies of the start make the curve a single point. The one direction code and the
        // length are set by hand instead of by calcDirs.
        StepFixture f(makeCurve({c.start, c.start, c.start, c.start}));
        f.renderer.directions = {0};
        f.renderer.pathLength = 1;
        f.renderer.brushWidth = 1;
        Rect<int> rect(Rect<int>::Empty);
        // calcBounds takes the painting's width and height. In each case the bounds it writes span
        // two columns and two rows.
        f.renderer.calcBounds(240, 180, rect);
        EXPECT_EQ(rect, c.bounds) << c.start.x << "," << c.start.y;
    }
}

TEST(BitmapStrokeStoreRule, InnerLinesStoreTheBrushAndEdgeLinesItsWeightedValue) {
    StepFixture f(makeCurve({{2, 2}, {2, 2}, {2, 2}, {2, 2}}));
    f.renderer.directions = std::vector<uint8_t>(4, 0);  // along +x: weights 255 and 0
    f.renderer.pathLength = 4;
    f.renderer.intensity = 255;
    ImageRGBA layer(8, 8);
    layer.clear(0);

    // An inner line stores the brush value on both candidates, whatever their weights.
    f.renderer.drawSingleLine(layer, flatBrush(4, 5, 200), 1, 2, 2, false);
    // A stored word holds brush value times intensity from bit 16 up, so its alpha byte is that
    // product shifted right by 8: 200 * 255 = 51000 gives alpha 199.
    EXPECT_EQ(layer.at(1, 2), (200u * 255u) << 16);
    EXPECT_EQ(alphaOf(layer.at(4, 2)), (200u * 255u) >> 8);
    EXPECT_EQ(alphaOf(layer.at(3, 1)), (200u * 255u) >> 8);  // secondary candidate of a later step
    EXPECT_EQ(layer.at(1, 1), 0u);                           // the start has no second candidate

    // An edge line stores the weighted value: nothing on the weight-0 candidate.
    f.renderer.drawSingleLine(layer, flatBrush(4, 5, 200), 1, 5, 2, true);
    const uint32_t weighted = (255u * 200u) >> 8;  // 199
    EXPECT_EQ(layer.at(1, 5), (weighted * 255u) << 16);
    EXPECT_EQ(layer.at(3, 4), 0u);

    f.renderer.intensity = 128;
    f.renderer.drawSingleLine(layer, flatBrush(4, 5, 100), 1, 7, 2, false);
    // Intensity 128 with brush value 100 gives 12800 >> 8 = 50 in the alpha byte.
    EXPECT_EQ(alphaOf(layer.at(2, 7)), (100u * 128u) >> 8);
    // paintedRect accumulates over all three calls: row 2 comes from the first line and row 7 from
    // the third.
    EXPECT_EQ(f.renderer.paintedRect, Rect<int>(1, 2, 4, 7));
}

TEST(BitmapStrokeStoreRule, ALaterWriteNeverLowersTheLayer) {
    StepFixture f(makeCurve({{2, 2}, {2, 2}, {2, 2}, {2, 2}}));
    f.renderer.directions = std::vector<uint8_t>(4, 0);
    f.renderer.pathLength = 4;
    ImageRGBA layer(8, 2);
    layer.clear(0);
    // Runs once at full and once at half intensity, and the layer is cleared after each round.
    for (int intensity : {255, 128}) {
        f.renderer.intensity = intensity;
        f.renderer.drawSingleLine(layer, flatBrush(4, 5, 240), 1, 0, 2, false);
        const ImageRGBA before(layer);
        // Weaker, equal and repeated writes over the same pixels keep them as they are.
        f.renderer.drawSingleLine(layer, flatBrush(4, 5, 30), 1, 0, 2, false);
        // An edge write of the same brush stores the weighted value, which is no larger than the
        // brush value, so it changes nothing either.
        f.renderer.drawSingleLine(layer, flatBrush(4, 5, 240), 1, 0, 2, true);
        f.renderer.drawSingleLine(layer, flatBrush(4, 5, 240), 1, 0, 2, false);
        for (int x = 1; x <= 4; ++x) EXPECT_EQ(layer.at(x, 0), before.at(x, 0)) << intensity << " " << x;
        layer.clear(0);
    }
}

TEST(BitmapStrokeStoreRule, OnlyPositionsInsideTheLayerAreWritten) {
    StepFixture f(makeCurve({{2, 2}, {2, 2}, {2, 2}, {2, 2}}));
    f.renderer.directions = std::vector<uint8_t>(6, 0);
    f.renderer.pathLength = 6;
    f.renderer.intensity = 255;
    ImageRGBA layer(4, 3);
    layer.clear(0);
    // Starts three pixels left of the layer: the brush cursor waits until the line enters.
    ImageRGBA brush(6, 5);
    // The brush value in the low byte rises by 10 per column from 100, so each stored value shows
    // which brush column was read.
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 5; ++y) brush.at(x, y) = 0xFF000000u | static_cast<uint32_t>(100 + 10 * x);
    f.renderer.drawSingleLine(layer, brush, -3, 1, 2, true);
    // Layer column 0 reads brush column 0, value 100, not column 3. (255 * 100) >> 8 = 99, and (99
    // * 255) >> 8 = 98 in alpha.
    EXPECT_EQ(alphaOf(layer.at(0, 1)), (((255u * 100u) >> 8) * 255u) >> 8);
    // Column 2 reads 120: (255 * 120) >> 8 = 119, and (119 * 255) >> 8 = 118.
    EXPECT_EQ(alphaOf(layer.at(2, 1)), (((255u * 120u) >> 8) * 255u) >> 8);
    EXPECT_EQ(layer.at(3, 1), 0u);  // the path ends before the last column
    // Lines whose candidates fall outside the layer leave it alone.
    f.renderer.drawSingleLine(layer, brush, 0, 5, 2, false);
    f.renderer.drawSingleLine(layer, brush, 0, 0, 2, false);  // second candidates on row -1
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(layer.at(x, 2), 0u) << x;
        EXPECT_EQ(layer.at(x, 0), x == 0 ? (100u * 255u) << 16 : 0u) << x;
    }
}

TEST(BitmapStrokeAlphaLayer, TinyWidthPaintsOneFaintLine) {
    StepFixture f(makeCurve({{40, 40}, {50, 40}, {60, 40}, {70, 40}}));
    f.style.settings.basic.renderWidth = 0.4;  // below half a pixel
    f.style.settings.basic.brushes = {osk::bristleFlatBrushUID()};
    // draw receives the fixture's own stroke data and curve and uses the bristle brush set just
    // above.
    const Rect<int> rect = f.renderer.draw(f.renderer.strokeData, f.renderer.curve, &f.style, DrawMode::Bezier);
    ASSERT_TRUE(rect.isValid());
    // A width of 0.4 gives a brushWidth of 0, and the line is drawn at intensity 96.
    EXPECT_EQ(f.renderer.brushWidth, 0);
    EXPECT_EQ(f.renderer.intensity, 96);
}

namespace {

// Each case pairs style flags with a blend mode number and a brush. As the case names show, mode 1
// changes colour only and mode 2 changes brightness only.
struct StrokeCase {
    const char* name;
    int flags;
    int blendMode;
    osk::UniqueID brush;
};

std::vector<StrokeCase> strokeCases() {
    const int gradient = flagBit(StyleFlag::GradientBrushes), textured = flagBit(StyleFlag::TexturedBrushes),
              relief = flagBit(StyleFlag::Brushes3D);
    return {
        {"plain", 0, 0, osk::softRoundBrushUID()},
        {"gradient", gradient, 0, osk::bristleFlatBrushUID()},
        {"textured", textured, 0, osk::softRoundBrushUID()},
        {"relief", relief, 0, osk::bristleFlatBrushUID()},
        {"everything", gradient | textured | relief, 0, osk::bristleFlatBrushUID()},
        {"straight", flagBit(StyleFlag::StraightStrokes), 0, osk::softRoundBrushUID()},
        {"color only", gradient | textured, 1, osk::softRoundBrushUID()},
        {"brightness only", gradient | relief, 2, osk::softRoundBrushUID()},
    };
}

}  // namespace

TEST(BitmapStrokeRendering, ChangesExactlyWithinTheReturnedRectangleAndRepeats) {
    // Two Bezier arcs bending opposite ways, a short, almost flat Bezier, and a five-point spline.
    const std::pair<std::shared_ptr<osk::PointsSequence<int>>, DrawMode> curves[] = {
        {osk_test::makeArc({40, 60}, {150, 110}, 20), DrawMode::Bezier},
        {osk_test::makeArc({200, 30}, {90, 150}, -30), DrawMode::Bezier},
        {makeCurve({{60, 140}, {64, 141}, {66, 140}, {70, 141}}), DrawMode::Bezier},
        {makeCurve({{30, 30}, {70, 50}, {100, 40}, {130, 80}, {120, 120}}), DrawMode::Spline},
    };
    for (const StrokeCase& c : strokeCases()) {
        for (const auto& [curveTemplate, mode] : curves) {
            SCOPED_TRACE(c.name);
            ImageRGBA results[2];
            for (int run = 0; run < 2; ++run) {
                PaintingFixture f;
                f.destination = f.source;  // paint over the photograph
                const ImageRGBA before(f.destination);
                osk::Style style = osk_test::makeTestStyle(c.brush, c.flags);
                style.settings.color.blendMode = osk::BlendMode(c.blendMode);
                style.settings.color.hueVar = 40;  // colour variation drawn from the seeded source
                BitmapStrkRndr renderer(f.brushes, f.textures, f.source, f.destination, f.settings, false);
                renderer.setRandomSeed(7);
                // draw rewrites the curve it receives, so each run copies the template and both
                // runs start from the same points.
                auto curve = std::make_shared<osk::PointsSequence<int>>(*curveTemplate);
                const Rect<int> rect =
                    renderer.draw(osk_test::makeStrokeData(0xFF1060C0, 0xFF20A040, 0.9f), curve, &style, mode);
                const Rect<int> changed = osk_test::changedRect(before, f.destination);
                ASSERT_TRUE(rect.isValid());
                ASSERT_TRUE(changed.isValid());
                EXPECT_TRUE(osk_test::changesInside(before, f.destination, rect));
                // The rectangle is the walked area plus a 5-pixel margin: close around the paint
                // (the brush's faded ends and rim walk a few pixels that stay clear).
                EXPECT_LE(changed.left() - rect.left(), 15);
                EXPECT_LE(rect.right() - changed.right(), 15);
                EXPECT_LE(rect.bottom() - changed.bottom(), 15);
                EXPECT_LE(changed.top() - rect.top(), 15);
                results[run] = f.destination;
            }
            // Runs are compared only when the first one produced a valid image.
            if (results[0].isValid()) {
                ASSERT_TRUE(results[1].isValid());
                EXPECT_TRUE(osk_test::changedRect(results[0], results[1]).isValid() == false);
            }
        }
    }
}

TEST(BitmapStrokeRendering, PlainStrokePaintsTheMixedAverageColour) {
    PaintingFixture f;
    osk::Style style = osk_test::makeTestStyle(osk::softRoundBrushUID(), 0);
    // Half of the stroke colour is mixed with solid black before painting.
    f.settings.colorMix = 0.5;
    f.settings.solidColor = 0xFF000000;
    BitmapStrkRndr renderer(f.brushes, f.textures, f.source, f.destination, f.settings, false);
    const Rect<int> rect = renderer.draw(osk_test::makeStrokeData(0xFF00C8FF, 0xFF00C8FF),
                                         osk_test::makeArc({40, 90}, {160, 90}, 0), &style, DrawMode::Bezier);
    ASSERT_TRUE(rect.isValid());
    // The middle of the stroke is nearly opaque paint: the mixed colour over a trace of white.
    const uint32_t paint = osk::interpColor(0xFF00C8FF, 0xFF000000, 0.5);
    for (int shift : {0, 8, 16}) {
        // (100, 90) lies on the flat arc from (40, 90) to (160, 90). Each channel may differ by up
        // to 6 from the mixed colour.
        const int painted = static_cast<int>((f.destination.at(100, 90) >> shift) & 0xFF);
        EXPECT_NEAR(painted, static_cast<int>((paint >> shift) & 0xFF), 6) << shift;
    }
    // The painting keeps its own alpha everywhere.
    for (size_t i = 0; i < f.destination.pixelCount(); ++i) ASSERT_EQ(alphaOf(f.destination.pixels[i]), 255u);
}

TEST(BitmapStrokeRendering, BlendModesChangeOnlyWhatTheySay) {
    auto paint = [](int blendMode, bool preview, uint32_t canvas) {
        // Paints the same flat arc on a canvas of one colour, in the given blend mode, with or
        // without preview, and returns the result.
        PaintingFixture f(200, 120, canvas);
        osk::Style style = osk_test::makeTestStyle(osk::softRoundBrushUID(), 0);
        style.settings.color.blendMode = osk::BlendMode(blendMode);
        BitmapStrkRndr renderer(f.brushes, f.textures, f.source, f.destination, f.settings, preview);
        renderer.draw(osk_test::makeStrokeData(0xFF40A0F8, 0xFF40A0F8), osk_test::makeArc({30, 60}, {170, 60}, 0),
                      &style, DrawMode::Bezier);
        return f.destination;
    };
    const uint32_t grey = 0xFF808080;
    float h, s, l;

    // Colour only: the canvas keeps its lightness under the new hue.
    const ImageRGBA colorOnly = paint(1, false, grey);
    EXPECT_NE(colorOnly.at(100, 60), grey);
    for (size_t i = 0; i < colorOnly.pixelCount(); ++i) {
        osk::rgbToHsl(colorOnly.pixels[i], h, s, l);
        // Every pixel's HSL lightness stays within 1.5 / 255 of the grey's 128 / 255.
        ASSERT_NEAR(l, 128 / 255.0, 1.5 / 255.0) << i;
    }
    // Brightness only: a grey canvas stays grey (its hue and saturation), only lightness moves.
    const ImageRGBA brightness = paint(2, false, grey);
    EXPECT_NE(brightness.at(100, 60), grey);
    for (size_t i = 0; i < brightness.pixelCount(); ++i) {
        const uint32_t p = brightness.pixels[i];
        // Equal red, green and blue bytes mean the pixel is still grey.
        ASSERT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF)) << std::hex << p;
    }
    // A preview blends normally whatever the mode.
    const ImageRGBA normal = paint(0, false, grey);
    EXPECT_FALSE(osk_test::changedRect(paint(1, true, grey), normal).isValid());
    EXPECT_FALSE(osk_test::changedRect(paint(2, true, grey), normal).isValid());
    // The colour-only result must differ from a normal blend, so the preview checks above compare
    // against something the mode really changes.
    EXPECT_TRUE(osk_test::changedRect(colorOnly, normal).isValid());
}

TEST(BitmapStrokeRendering, StrokesRunningOffAnyEdgeAreClippedThere) {
    // The painting is 240 x 180; row 0 is its bottom row.
    enum Edge { Left, Right, Bottom, Top };
    struct Case {
        const char* name;
        Point<int> from, to;
        Edge edge;
    } cases[] = {
        {"off the left", {60, 90}, {-200, 90}, Left},
        {"off the right", {180, 90}, {400, 90}, Right},
        {"off the bottom", {120, 60}, {120, -200}, Bottom},
        {"off the top", {120, 120}, {120, 400}, Top},
        {"from one pixel off the left", {1, 90}, {80, 90}, Left},
        {"from row 0", {120, 0}, {120, 80}, Bottom},
    };
    for (const Case& c : cases) {
        PaintingFixture f;
        const ImageRGBA before(f.destination);
        osk::Style style = osk_test::makeTestStyle();
        BitmapStrkRndr renderer(f.brushes, f.textures, f.source, f.destination, f.settings, false);
        const Rect<int> rect = renderer.draw(osk_test::makeStrokeData(0xFF000000, 0xFF000000),
                                             osk_test::makeArc(c.from, c.to, 0), &style, DrawMode::Bezier);
        ASSERT_TRUE(rect.isValid()) << c.name;
        osk_test::expectWithinPainting(rect, f.destination);
        EXPECT_TRUE(osk_test::changesInside(before, f.destination, rect)) << c.name;
        const Rect<int> changed = osk_test::changedRect(before, f.destination);
        // Gaps are indexed by Edge, so their order must follow the enum. Bottom uses top() because
        // the smallest row index, row 0, is the bottom row.
        const int gap[] = {changed.left(), 239 - changed.right(), changed.top(), 179 - changed.bottom()};
        EXPECT_LE(gap[c.edge], 2) << c.name << ": the paint stops short of the edge";
    }
}

TEST(BitmapStrokeRendering, BadInputPaintsNothingOutsideThePaintingAndReturns) {
    struct Case {
        const char* name;
        std::vector<Point<int>> points;
        DrawMode mode;
        double width;
        float pressure;
        float scale;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int big = 1000000000;
    const Case cases[] = {
        {"empty", {}, DrawMode::Bezier, 12, 1, 1},
        {"one point", {{50, 50}}, DrawMode::Bezier, 12, 1, 1},
        {"one point spline", {{50, 50}}, DrawMode::Spline, 12, 1, 1},
        {"coincident", {{50, 50}, {50, 50}, {50, 50}, {50, 50}}, DrawMode::Bezier, 12, 1, 1},
        {"far away", {{big, big}, {-big, big}, {big, -big}, {-big, -big}}, DrawMode::Bezier, 12, 1, 1},
        {"far polyline", {{50, 50}, {big, 60}, {60, -big}}, DrawMode::Spline, 12, 1, 1},
        {"long but legal", {{10, 10}, {19000, 10}, {10, 19000}, {19000, 19000}}, DrawMode::Bezier, 12, 1, 1},
        {"zero width", {{40, 40}, {80, 60}, {120, 40}, {160, 60}}, DrawMode::Bezier, 0, 1, 1},
        {"negative width", {{40, 40}, {80, 60}, {120, 40}, {160, 60}}, DrawMode::Bezier, -30, 1, 1},
        {"huge width", {{40, 40}, {80, 60}, {120, 40}, {160, 60}}, DrawMode::Bezier, 1e12, 1, 1},
        {"nan pressure", {{40, 40}, {80, 60}, {120, 40}, {160, 60}}, DrawMode::Bezier, 12, nan, 1},
        {"nan scale", {{40, 40}, {80, 60}, {120, 40}, {160, 60}}, DrawMode::Bezier, 12, 1, nan},
        {"huge scale", {{40, 40}, {80, 60}, {120, 40}, {160, 60}}, DrawMode::Bezier, 12, 1, 1e30f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintingFixture f;
        f.settings.scale = c.scale;
        const ImageRGBA before(f.destination);
        osk::Style style = osk_test::makeTestStyle(osk::softRoundBrushUID(),
                                                   flagBit(StyleFlag::TexturedBrushes) | flagBit(StyleFlag::Brushes3D));
        style.settings.basic.renderWidth = c.width;
        BitmapStrkRndr renderer(f.brushes, f.textures, f.source, f.destination, f.settings, false);
        const Rect<int> rect = renderer.draw(osk_test::makeStrokeData(0xFF000000, 0xFF000000, c.pressure),
                                             makeCurve(c.points), &style, c.mode);
        // Any case may paint or not. The test requires only that draw returns, that changes stay
        // inside the rectangle, and that the rectangle stays within the painting.
        EXPECT_TRUE(osk_test::changesInside(before, f.destination, rect));
        osk_test::expectWithinPainting(rect, f.destination);
    }
}

TEST(BitmapStrokeRendering, MissingBrushOrTextureFailsWithoutPainting) {
    struct Case {
        const char* name;
        bool missingBrush;
    } cases[] = {{"brush", true}, {"texture", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintingFixture f;
        const ImageRGBA before(f.destination);
        // The textured flag makes the texture identifier matter, so the second case fails at the
        // texture lookup.
        osk::Style style = osk_test::makeTestStyle(osk::softRoundBrushUID(), flagBit(StyleFlag::TexturedBrushes));
        if (c.missingBrush)
            style.settings.basic.brushes = {osk::UniqueID(1, 2, 3, 4)};
        else
            style.settings.basic.textureUID = osk::UniqueID(1, 2, 3, 4);
        BitmapStrkRndr renderer(f.brushes, f.textures, f.source, f.destination, f.settings, false);
        try {
            renderer.draw(osk_test::makeStrokeData(0xFF000000, 0xFF000000), osk_test::makeArc({40, 90}, {160, 90}, 10),
                          &style, DrawMode::Bezier);
            ADD_FAILURE() << "expected the lookup to fail";
        } catch (const std::runtime_error& e) {
            // rfind from position 0 matches only at the start, so the message must begin with this
            // text.
            EXPECT_EQ(std::string(e.what()).rfind("Image not found", 0), 0u) << e.what();
        }
        // Neither failure may leave any paint behind.
        EXPECT_FALSE(osk_test::changedRect(before, f.destination).isValid());
    }
}

TEST(BitmapStrokeRendering, StyleWithoutBrushesUsesTheFirstOfTheCollection) {
    PaintingFixture f;
    osk::Style style = osk_test::makeTestStyle();
    // With an empty brush list, draw must still succeed by using the collection's first brush.
    style.settings.basic.brushes.clear();
    BitmapStrkRndr renderer(f.brushes, f.textures, f.source, f.destination, f.settings, false);
    EXPECT_TRUE(renderer
                    .draw(osk_test::makeStrokeData(0xFF000000, 0xFF000000), osk_test::makeArc({40, 90}, {160, 90}, 10),
                          &style, DrawMode::Bezier)
                    .isValid());
}

TEST(BitmapStrokeRendering, ScaleMultipliesTheCurveInPlace) {
    PaintingFixture f;
    f.settings.scale = 2.0f;
    osk::Style style = osk_test::makeTestStyle();
    BitmapStrkRndr renderer(f.brushes, f.textures, f.source, f.destination, f.settings, false);
    auto curve = osk_test::makeArc({20, 40}, {80, 40}, 0);
    const Rect<int> rect =
        renderer.draw(osk_test::makeStrokeData(0xFF000000, 0xFF000000), curve, &style, DrawMode::Bezier);
    // Scale 2 doubles the curve's points in place: (20, 40) becomes (40, 80) and (80, 40) becomes
    // (160, 80).
    EXPECT_EQ((*curve)[0], Point<int>(40, 80));
    EXPECT_EQ(curve->last(), Point<int>(160, 80));
    // brushWidth takes the scale into account, just as strokeBrushWidth multiplies by it.
    EXPECT_EQ(renderer.brushWidth, 24);
    ASSERT_TRUE(rect.isValid());
    // The rectangle must reach back to the scaled start at x = 40 and out to at least 155, near
    // the scaled end at 160.
    EXPECT_LE(rect.left(), 40);
    EXPECT_GE(rect.right(), 155);
}
