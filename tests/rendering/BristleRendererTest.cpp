// Bristle strokes: the sizes threads are laid out with, the thread shapes of each
// bristle type, and the painted result of real strokes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "algo/Spline.h"
#include "image/ColorUtils.h"
#include "rendering/BristleBrushStrokeRenderer.h"
#include "support/BristleFixtures.h"
#include "support/TestSupport.h"

using namespace osk;
using osk_test::bristleStyle;
using osk_test::compareImages;
using osk_test::curveOf;
using osk_test::strokeOf;

namespace {

// Fed as an undefined spacing or style value to check that the code under test never loops, throws
// or paints outside its rectangle on NaN.
const double nan = std::numeric_limits<double>::quiet_NaN();

// One row for BristleMetrics::of: the style inputs and the six sizes expected back. The braces of
// expected follow BristleMetrics' own field order, which the checks below then read by name.
struct MetricsCase {
    double width;
    int length;
    double penWidth;
    float scale;
    bool penAndInk;
    BristleMetrics expected;
};

TEST(BristleMetricsTest, DerivedSizes) {
    const MetricsCase cases[] = {
        {10.0, 59, 10.0, 1.0f, false, {10.0, 59.0, 1.0, 2.5, 5.0, 8.0}},
        {4.0, 59, 1.0, 1.0f, false, {4.0, 59.0, 0.1, 0.25, 2.0, 2.0}},
        {1.0, 10, 1.0, 1.0f, false, {1.0, 10.0, 0.1, 0.25, 1.0, 0.0}},
        // Pen and ink raises the width to 3 and the length to 15.
        {1.0, 10, 1.0, 1.0f, true, {3.0, 15.0, 0.1, 0.25, 1.0, 1.0}},
        {12.0, 14, 4.0, 2.0f, true, {12.0, 15.0, 0.8, 2.0, 6.0, 10.0}},
        {12.0, 15, 4.0, 1.0f, true, {12.0, 15.0, 0.4, 1.0, 6.0, 10.0}},
    };
    for (const MetricsCase& c : cases) {
        Style style = bristleStyle(BristleBrush::LargeThreads, c.width, c.length);
        style.settings.basic.penWidth = c.penWidth;
        // Pen and ink applies only with these arguments; the row with length 14 shows the raise to
        // 15 and the row with 15 shows it is not added on top.
        if (c.penAndInk) osk_test::enablePenAndInk(style, 0xFF000000, 0xFFFFFFFF, 192);
        ApplySettings settings;
        settings.scale = c.scale;
        const BristleMetrics m = BristleMetrics::of(style, settings);
        SCOPED_TRACE("width " + std::to_string(c.width) + " ink " + std::to_string(c.penAndInk));
        EXPECT_DOUBLE_EQ(m.width, c.expected.width);
        EXPECT_DOUBLE_EQ(m.length, c.expected.length);
        EXPECT_DOUBLE_EQ(m.lineWidth, c.expected.lineWidth);
        EXPECT_DOUBLE_EQ(m.spacing, c.expected.spacing);
        EXPECT_DOUBLE_EQ(m.halfWidth, c.expected.halfWidth);
        EXPECT_DOUBLE_EQ(m.spread, c.expected.spread);
    }
}

// Offsets start at −width / 2 and step by the spacing while they stay below +width / 2. With width
// 2 and spacing 1 the next offset would be exactly 1.0, so it is left out.
TEST(BristleMetricsTest, ThreadOffsets) {
    EXPECT_EQ(threadOffsets(8.0, 2.5), (std::vector<double>{-4.0, -1.5, 1.0, 3.5}));
    EXPECT_EQ(threadOffsets(2.0, 1.0), (std::vector<double>{-1.0, 0.0}));
    EXPECT_EQ(threadOffsets(10.0, 12.5), (std::vector<double>{-5.0}));
    // A pen width of zero (or an undefined or negative one) lays one thread
    // instead of looping for ever; a vanishing one is capped.
    for (double spacing : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(threadOffsets(8.0, spacing), (std::vector<double>{-4.0})) << spacing;
    // A positive but tiny spacing would give billions of offsets; the count stops at
    // maxBristleThreads.
    EXPECT_EQ(threadOffsets(8.0, 1e-12).size(), maxBristleThreads);
}

// pompomAt appends 40 points, alternating centre and rim, after whatever the sequence already
// holds; the leading (−1, −1) shows it is kept.
TEST(BristlePompomTest, TuftZigZagsBetweenCentreAndShrinkingRim) {
    RandomFP<double> rng;
    PointsSequence<double> tuft;
    tuft.add(Point<double>(-1.0, -1.0));  // appended to, not replaced
    const Point<double> centre(40.0, 30.0);
    pompomAt(rng, centre, tuft, 10.0);
    ASSERT_EQ(tuft.size(), 41u);
    double firstRim = 0.0, lastRim = 0.0;
    for (std::size_t i = 1; i < tuft.size(); ++i) {
        const double d = std::hypot(tuft[i].x - centre.x, tuft[i].y - centre.y);
        if (i % 2 == 1) {
            // Odd indices are the points near the centre: radius 10 allows at most 1.0 of shake.
            EXPECT_LE(d, 1.0) << i;  // near the centre: shaken by a tenth of the radius
        } else {
            // Rim points may reach 10 % past the radius, hence 11 rather than 10.
            EXPECT_LE(d, 11.0) << i;
            if (i == 2) firstRim = d;
            lastRim = d;
        }
    }
    EXPECT_GT(firstRim, 5.0);
    EXPECT_LT(lastRim, firstRim);  // 20 shrinks by up to a third each

    // A second default-constructed generator must give the identical tuft, so the bounds above
    // hold for the generator's default seed.
    RandomFP<double> again;
    PointsSequence<double> same;
    same.add(Point<double>(-1.0, -1.0));
    pompomAt(again, centre, same, 10.0);
    EXPECT_EQ(same.points, tuft.points);
}

// A renderer set up for one stroke, for looking at the threads it lays.
class BristleThreadsTest : public ::testing::Test {
protected:
    // Both images are 200 × 150; the curves below stay well inside them.
    BristleThreadsTest() : canvas(200, 150), photo(200, 150) {}

    // The threads a fresh renderer lays for the curve.
    const PolylineSetD& lay(const Style& s, const PointsSequence<int>& curve) {
        // The renderer keeps a pointer to the style passed to setStroke, so the style is copied
        // into a member that outlives this call rather than pointing at the caller's argument.
        style = s;
        // A fresh renderer on every call, so threads from an earlier lay never mix into the
        // result.
        renderer.emplace(photo, canvas, settings, false);
        // A fixed seed makes every jitter and fray repeatable between runs.
        renderer->setVariationSeed(11);
        renderer->setStroke(strokeOf(0xFF2040C0, 0xFF2040C0), &style, DrawMode::Spline);
        switch (style.settings.advanced.bristleBrushType.value()) {
            case BristleBrush::Pompom: renderer->renderRadialSegments(curve); break;
            case BristleBrush::LargeThreads:
                // Large threads take the sample step 5.0 and a jitter of trunc(100 − noise) / 10:
                // noise 100 gives 0, noise 80 gives 2.0.
                renderer->renderParalellSegments(curve, 5.0, std::trunc(100.0 - style.settings.basic.noise) / 10.0);
                break;
            case BristleBrush::ShortThreads: renderer->renderShortSegments(curve); break;
            case BristleBrush::Dots: renderer->renderDots(curve); break;
            case BristleBrush::DottedLine: renderer->renderDottedLine(curve); break;
        }
        // The reference points into the renderer and stays valid only until the next lay replaces
        // it.
        return renderer->currentThreads();
    }

    ApplySettings settings;
    ImageRGBA canvas;
    ImageRGBA photo;
    Style style;
    // Optional so that each lay can construct a new renderer in place.
    std::optional<BristleStrkRndr> renderer;
};

TEST_F(BristleThreadsTest, LargeThreadsAreParallelsAtTheOffsets) {
    Style s = bristleStyle(BristleBrush::LargeThreads, 10.0);
    s.settings.basic.penWidth = 10.0;
    s.settings.basic.noise = 100.0;  // no jitter
    const auto curve = curveOf({{20, 50}, {120, 50}});
    // A straight horizontal line at y = 50, so each thread's offset shows up purely in y.
    const PolylineSetD& threads = lay(s, *curve);
    PointsSequence<double> samples;
    // The same step 5.0 the renderer is given, to bound each thread by the spline samples.
    calcSplinePoints(*curve, samples, 5.0, true);
    // threadOffsets(8.0, 2.5): spread 8 and spacing 2.5 of a width-10, pen-10 stroke as in
    // DerivedSizes.
    const double offsets[] = {-4.0, -1.5, 1.0, 3.5};
    ASSERT_EQ(threads.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // The frayed ends lose up to one sample each (W / 10 = 1).
        EXPECT_GE(threads[i].size(), samples.size() - 2);
        EXPECT_LE(threads[i].size(), samples.size());
        for (const Point<double>& p : threads[i]) EXPECT_NEAR(p.y, 50.0 + offsets[i], 1e-9);
        // Start no later than the second sample and end no earlier than the last but one, because
        // a frayed end drops at most one sample.
        EXPECT_LE(threads[i][0].x, samples[1].x + 1e-9);
        EXPECT_GE(threads[i].last().x, samples[samples.size() - 2].x - 1e-9);
    }
}

TEST_F(BristleThreadsTest, NarrowStrokesAreOneUnjitteredThread) {
    // Width 4 has half width 2 but spread 2: one thread, the curve itself.
    Style s = bristleStyle(BristleBrush::LargeThreads, 4.0);
    const PolylineSetD& threads = lay(s, *curveOf({{20, 50}, {120, 50}}));
    ASSERT_EQ(threads.size(), 1u);
    // Exact equality, not a tolerance: a single thread gets neither an offset nor jitter.
    for (const Point<double>& p : threads[0]) EXPECT_EQ(p.y, 50.0);
}

TEST_F(BristleThreadsTest, StraightPenAndInkThreadsJoinTheEnds) {
    for (bool straight : {true, false}) {
        Style s = bristleStyle(BristleBrush::LargeThreads, 1.0);
        osk_test::enablePenAndInk(s, 0xFF000000, 0xFFFFFFFF, 192);
        s.settings.penAndInkStraightLines = straight;
        // The middle point pulls the curve down to y = 90 while both ends sit at y = 50.
        const PolylineSetD& threads = lay(s, *curveOf({{10, 50}, {60, 90}, {110, 50}}));
        ASSERT_EQ(threads.size(), 1u);
        double highest = 0.0;
        // All y values are positive, so starting the maximum at 0 is enough.
        for (const Point<double>& p : threads[0]) highest = std::max(highest, p.y);
        if (straight)
            EXPECT_EQ(highest, 50.0);
        else
            EXPECT_GT(highest, 80.0);
    }
}

// One dash case: the sample step for the bristle type and the dash length the renderer should
// draw.
struct DashCase {
    BristleBrush::Type type;
    double step;
    double dashLength;
};

TEST_F(BristleThreadsTest, DashesStartAtEverySecondSample) {
    // Length 60: ShortThreads L / 5 = 12, DottedLine L / 10 = 6, Dots 1.5.
    const DashCase cases[] = {
        {BristleBrush::ShortThreads, 10.0, 12.0}, {BristleBrush::Dots, 1.0, 1.5}, {BristleBrush::DottedLine, 5.0, 6.0}};
    // Along this straight curve the direction is constant, so every dash end is its start plus
    // dashLength × (0.8, 0.6).
    const auto curve = curveOf({{10, 20}, {90, 80}});  // 100 pixels along (0.8, 0.6)
    for (const DashCase& c : cases) {
        SCOPED_TRACE(BristleBrush(c.type).toStr());
        Style s = bristleStyle(c.type, 4.0, 60);
        s.settings.basic.noise = 100.0;  // dots stay on the samples
        const PolylineSetD threads = lay(s, *curve);
        PointsSequence<double> samples;
        calcSplinePoints(*curve, samples, c.step, true);
        ASSERT_EQ(threads.size(), 1u);
        // The thread holds as many points as there are samples: each even sample starts a dash and
        // the point after it is that dash's end, not the next sample. With ShortThreads the first
        // dash runs from (10, 20) to (19.6, 27.2).
        ASSERT_EQ(threads[0].size(), samples.size());
        for (std::size_t k = 0; k + 1 < samples.size(); k += 2) {
            EXPECT_NEAR(threads[0][k].x, samples[k].x, 1e-9);
            EXPECT_NEAR(threads[0][k].y, samples[k].y, 1e-9);
            EXPECT_NEAR(threads[0][k + 1].x, samples[k].x + 0.8 * c.dashLength, 1e-9);
            EXPECT_NEAR(threads[0][k + 1].y, samples[k].y + 0.6 * c.dashLength, 1e-9);
        }
    }
}

TEST_F(BristleThreadsTest, DotsAreShakenByTheNoiseButKeepTheirLength) {
    Style s = bristleStyle(BristleBrush::Dots, 4.0);
    // With noise 80 the dots may move up to 100 − 80 = 20 pixels.
    s.settings.basic.noise = 80.0;  // dots move up to 20 pixels
    const auto curve = curveOf({{10, 20}, {90, 80}});
    const PolylineSetD threads = lay(s, *curve);
    PointsSequence<double> samples;
    calcSplinePoints(*curve, samples, 1.0, true);
    ASSERT_EQ(threads.size(), 1u);
    double largest = 0.0;
    for (std::size_t k = 0; k + 1 < samples.size(); k += 2) {
        const double moved = std::hypot(threads[0][k].x - samples[k].x, threads[0][k].y - samples[k].y);
        EXPECT_LE(moved, 20.0 + 1e-9);
        largest = std::max(largest, moved);
        // The shift moves a dot's two ends together, so each dot stays 1.5 long.
        EXPECT_NEAR(std::hypot(threads[0][k + 1].x - threads[0][k].x, threads[0][k + 1].y - threads[0][k].y), 1.5, 1e-9);
    }
    // At least one dot must have moved clearly, so the jitter is really on.
    EXPECT_GT(largest, 5.0);
}

// One pompom case: the stroke width, whether pen and ink raises it, the tuft radius expected and
// the spacing of the tuft centres along the spline.
struct PompomCase {
    double width;
    bool penAndInk;
    double radius;
    double step;
};

TEST_F(BristleThreadsTest, PompomsSitOnSplineSamples) {
    // Pen and ink raises width 1 to 3, which is why its radius is 3.0.
    const PompomCase cases[] = {{12.0, false, 12.0, 18.0}, {2.4, false, 2.0, 3.0}, {1.0, true, 3.0, 5.0}};
    const auto curve = curveOf({{20, 40}, {80, 90}, {150, 60}});
    for (const PompomCase& c : cases) {
        SCOPED_TRACE(c.width);
        Style s = bristleStyle(BristleBrush::Pompom, c.width);
        if (c.penAndInk) osk_test::enablePenAndInk(s, 0xFF000000, 0xFFFFFFFF, 192);
        const PolylineSetD threads = lay(s, *curve);
        PointsSequence<double> centres;
        calcSplinePoints(*curve, centres, c.step, false);
        // One tuft per spline sample, in the same order as the samples.
        ASSERT_EQ(threads.size(), centres.size());
        for (std::size_t i = 0; i < threads.size(); ++i) {
            // Exactly 40 points: unlike the direct pompomAt test, nothing precedes the tuft.
            ASSERT_EQ(threads[i].size(), 40u);
            double reach = 0.0;
            for (const Point<double>& p : threads[i])
                reach = std::max(reach, std::hypot(p.x - centres[i].x, p.y - centres[i].y));
            // The same 1.1 × radius rim bound as in the direct pompomAt test.
            EXPECT_LE(reach, 1.1 * c.radius + 1e-9);
            EXPECT_GT(reach, 0.3 * c.radius);
        }
    }
}

// Pen width 0 gives spacing 0, which ThreadOffsets shows is laid as one thread.
TEST_F(BristleThreadsTest, PenWidthZeroLaysOneThread) {
    Style s = bristleStyle(BristleBrush::LargeThreads, 12.0);
    s.settings.basic.penWidth = 0.0;
    EXPECT_EQ(lay(s, *curveOf({{20, 50}, {120, 60}})).size(), 1u);
}

// Real strokes on a noisy painting, for every bristle type, with and without pen and ink.
struct StrokeCase {
    BristleBrush::Type type;
    bool penAndInk;
};

// Gives each instantiated case a readable name: the bristle type's name with "Ink" appended for
// pen and ink.
std::string caseName(const ::testing::TestParamInfo<StrokeCase>& info) {
    return BristleBrush(info.param.type).toStr() + (info.param.penAndInk ? "Ink" : "");
}

class BristleStrokeTest : public ::testing::TestWithParam<StrokeCase> {
protected:
    static constexpr int width = 160;
    static constexpr int height = 120;

    // The photo is seeded noise, so the colours the strokes sample differ from pixel to pixel but
    // repeat between runs.
    BristleStrokeTest() : photo(osk_test::makeNoiseImage(width, height, 3)) {
        style = bristleStyle(GetParam().type);
        style.settings.basic.penWidth = 10.0;
        if (GetParam().penAndInk) osk_test::enablePenAndInk(style, 0xFF101010, 0xFFF0F0F0, 192);
    }

    // Paints the curve on a copy of canvas with a seeded renderer.
    Rect<int> paint(const ImageRGBA& canvas, ImageRGBA& result, const std::shared_ptr<PointsSequence<int>>& curve,
                    DrawMode mode = DrawMode::Spline, uint32_t seed = 21) {
        // Each paint starts from a fresh copy, so the caller can compare the result with the
        // untouched canvas.
        result = canvas;
        BristleStrkRndr renderer(photo, result, settings, false);
        renderer.setVariationSeed(seed);
        // draw reports the rectangle it claims to have changed; the tests check that no pixel
        // outside it differs.
        return renderer.draw(strokeOf(0xFF3060E0, 0xFFE06030), curve, &style, mode);
    }

    ApplySettings settings;
    ImageRGBA photo;
    Style style;
};

TEST_P(BristleStrokeTest, PaintsOnlyInsideTheReturnedRectangle) {
    const ImageRGBA canvas = osk_test::makeNoiseImage(width, height, 5);
    std::mt19937 rng(17);
    // Control points reach up to 40 pixels past every edge, so many curves are partly clipped.
    std::uniform_int_distribution<int> x(-40, width + 40), y(-40, height + 40);
    int painted = 0;
    for (int i = 0; i < 40; ++i) {
        const auto curve = curveOf({{x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}});
        ImageRGBA result;
        // Alternates Bezier and spline modes and gives each curve its own seed i + 1.
        const Rect<int> rect = paint(canvas, result, curve, i % 2 ? DrawMode::Bezier : DrawMode::Spline, i + 1);
        const osk_test::PixelChanges changes = compareImages(canvas, result, rect);
        EXPECT_EQ(changes.outside, 0) << "curve " << i;
        // An invalid rectangle means nothing was painted, so there are no bounds to check.
        if (rect.isValid()) {
            EXPECT_GE(rect.left(), 0);
            EXPECT_GE(rect.top(), 0);
            EXPECT_LE(rect.right(), width - 1);
            EXPECT_LE(rect.bottom(), height - 1);
        }
        // Counts the curves that changed at least one pixel; more than 20 of the 40 must, so the
        // test is not passed by painting nothing.
        painted += changes.inside > 0;
    }
    EXPECT_GT(painted, 20);
}

TEST_P(BristleStrokeTest, StrokesOverTheEdgesAreClipped) {
    const ImageRGBA canvas = osk_test::makeNoiseImage(width, height, 6);
    // One curve across each edge in turn: left, right, top and bottom.
    const std::shared_ptr<PointsSequence<int>> curves[] = {
        curveOf({{-30, 60}, {10, 55}, {40, 62}}), curveOf({{130, 60}, {150, 65}, {190, 60}}),
        curveOf({{80, -30}, {85, 5}, {80, 30}}), curveOf({{80, 100}, {85, 118}, {80, 150}})};
    for (const auto& curve : curves) {
        ImageRGBA result;
        const Rect<int> rect = paint(canvas, result, curve);
        ASSERT_TRUE(rect.isValid());
        const osk_test::PixelChanges changes = compareImages(canvas, result, rect);
        EXPECT_EQ(changes.outside, 0);
        EXPECT_GT(changes.inside, 0);
        // A clipped stroke's rectangle must end on at least one image border.
        EXPECT_TRUE(rect.left() == 0 || rect.top() == 0 || rect.right() == width - 1 || rect.bottom() == height - 1);
    }
}

TEST_P(BristleStrokeTest, SameSeedSamePixels) {
    const ImageRGBA canvas = osk_test::makeNoiseImage(width, height, 7);
    const auto curve = curveOf({{20, 30}, {70, 80}, {130, 50}});
    ImageRGBA first, second, other;
    const Rect<int> r1 = paint(canvas, first, curve, DrawMode::Spline, 99);
    const Rect<int> r2 = paint(canvas, second, curve, DrawMode::Spline, 99);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(0, std::memcmp(first.pixels, second.pixels, first.byteSize));
    // The first stroke has to change something, otherwise two identical untouched images would
    // prove nothing.
    EXPECT_GT(compareImages(canvas, first, r1).inside, 0);
}

TEST_P(BristleStrokeTest, StrokesFarOutsidePaintNothing) {
    const ImageRGBA canvas = osk_test::makeNoiseImage(width, height, 8);
    ImageRGBA result;
    // Far off the image, draw returns an invalid rectangle and no byte of the canvas changes.
    EXPECT_FALSE(paint(canvas, result, curveOf({{5000, 5000}, {5100, 5040}, {5200, 5000}})).isValid());
    EXPECT_EQ(0, std::memcmp(canvas.pixels, result.pixels, canvas.byteSize));
}

TEST_P(BristleStrokeTest, HostileCurvesStayInsideThePainting) {
    const ImageRGBA canvas = osk_test::makeNoiseImage(width, height, 9);
    const int big = 1000000000;
    // Empty, single-point, repeated, one-pixel, billion-wide, int-limit and null curves. These may
    // paint nothing at all, so only the count of changed pixels outside the returned rectangle is
    // checked.
    const std::shared_ptr<PointsSequence<int>> curves[] = {
        std::make_shared<PointsSequence<int>>(),
        curveOf({{50, 50}}),
        curveOf({{50, 50}, {50, 50}}),
        curveOf({{50, 50}, {50, 50}, {50, 50}, {50, 50}}),
        curveOf({{50, 50}, {51, 50}}),
        curveOf({{-big, -big}, {big, big}}),
        curveOf({{50, 50}, {big, 50}, {-big, 60}, {60, 60}}),
        curveOf({{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}),
        nullptr,
    };
    for (std::size_t i = 0; i < std::size(curves); ++i) {
        ImageRGBA result;
        const Rect<int> rect = paint(canvas, result, curves[i]);
        EXPECT_EQ(compareImages(canvas, result, rect).outside, 0) << "curve " << i;
    }
}

TEST_P(BristleStrokeTest, HostileStyleValuesStayInsideThePainting) {
    const ImageRGBA canvas = osk_test::makeNoiseImage(width, height, 10);
    const auto curve = curveOf({{20, 30}, {70, 80}, {130, 50}});
    const Style original = style;
    // The lambdas capture nothing, so they convert to the plain function pointers that Change
    // holds.
    auto widths = [](Style& s, double w) { s.settings.basic.renderWidth = w; };
    auto pens = [](Style& s, double w) { s.settings.basic.penWidth = w; };
    auto noises = [](Style& s, double w) { s.settings.basic.noise = w; };
    // 1e9 still fits in an int, so the cast does not overflow.
    auto lengths = [](Style& s, double w) { s.settings.basic.lineLength = static_cast<int>(w); };
    struct Change {
        void (*apply)(Style&, double);
        double value;
    };
    const Change changes[] = {{widths, 0.0},     {widths, -5.0},  {widths, nan},   {widths, 1e9},
                              {pens, 0.0},       {pens, -3.0},    {pens, nan},     {pens, 500.0},
                              {noises, nan},     {noises, -1e9},  {noises, 1e9},   {lengths, -100.0},
                              {lengths, 1e9}};
    for (const Change& change : changes) {
        // Each change starts from the unchanged style, so only one value is bad at a time.
        style = original;
        change.apply(style, change.value);
        ImageRGBA result;
        const Rect<int> rect = paint(canvas, result, curve);
        EXPECT_EQ(compareImages(canvas, result, rect).outside, 0) << change.value;
    }
    style = original;
    // An unknown type makes draw return an invalid rectangle.
    style.settings.advanced.bristleBrushType = BristleBrush(9);  // a type this program does not know
    ImageRGBA result;
    EXPECT_FALSE(paint(canvas, result, curve).isValid());
}

// Every bristle type, once with and once without pen and ink.
INSTANTIATE_TEST_SUITE_P(AllTypes, BristleStrokeTest,
                         ::testing::Values(StrokeCase{BristleBrush::Pompom, false},
                                           StrokeCase{BristleBrush::LargeThreads, false},
                                           StrokeCase{BristleBrush::ShortThreads, false},
                                           StrokeCase{BristleBrush::Dots, false},
                                           StrokeCase{BristleBrush::DottedLine, false},
                                           StrokeCase{BristleBrush::Pompom, true},
                                           StrokeCase{BristleBrush::LargeThreads, true},
                                           StrokeCase{BristleBrush::ShortThreads, true},
                                           StrokeCase{BristleBrush::Dots, true},
                                           StrokeCase{BristleBrush::DottedLine, true}),
                         caseName);

// One wide thread (pen width 50: line width 5, spacing 12.5) so its core is fully covered.
class BristleColourTest : public ::testing::Test {
protected:
    // On a black canvas a painted pixel's channels read directly as the stroke's colour times its
    // coverage.
    BristleColourTest() : canvas(160, 120), photo(160, 120) {
        style = bristleStyle(BristleBrush::LargeThreads);
        style.settings.basic.penWidth = 50.0;
        // Noise 100 turns jitter off, so the thread stays on y = 60.
        style.settings.basic.noise = 100.0;
        canvas.clear(0xFF000000);
    }

    Rect<int> paint(ImageRGBA& result, uint32_t start, uint32_t end, bool preview = false) {
        result = canvas;
        BristleStrkRndr renderer(photo, result, settings, preview);
        // A horizontal line from x 20 to 140 at y = 60, well inside the 160 × 120 canvas.
        return renderer.draw(strokeOf(start, end), curveOf({{20, 60}, {140, 60}}), &style, DrawMode::Spline);
    }

    ApplySettings settings;
    ImageRGBA canvas;
    ImageRGBA photo;
    Style style;
};

struct FlatColourCase {
    double colorMix;
    unsigned char alpha;
    uint32_t expected;  // the core colour over black
};

TEST_F(BristleColourTest, FlatColourMixesWithTheSolidColourAndTakesTheStyleAlpha) {
    // Without gradient brushes the colour comes from the stroke mixed with settings.solidColor by
    // colorMix: 1 keeps the stroke colour, 0 gives the solid colour.
    style.setFlag(StyleFlag::GradientBrushes, false);
    settings.solidColor = 0xFF00FF00;
    const uint32_t stroke = 0xFF4080C0;  // start and end alike
    const FlatColourCase cases[] = {
        {1.0, 255, 0xFF4080C0},
        {0.0, 255, 0xFF00FF00},
        {0.5, 255, interpColor(stroke, 0xFF00FF00, 0.5)},
        {1.0, 51, 0xFF0C1926},  // each channel * 51 / 255 over black
    };
    for (const FlatColourCase& c : cases) {
        settings.colorMix = c.colorMix;
        style.settings.basic.alpha = c.alpha;
        ImageRGBA result;
        ASSERT_TRUE(paint(result, stroke, stroke).isValid());
        long exact = 0;
        for (std::size_t i = 0; i < result.pixelCount(); ++i) {
            const uint32_t p = result.pixels[i];
            exact += p == c.expected;
            // Only the three low bytes are checked: edge pixels are partly covered and blend
            // toward black, so no channel may exceed the core's.
            for (int shift : {0, 8, 16}) EXPECT_LE((p >> shift) & 0xFF, (c.expected >> shift) & 0xFF);
        }
        // More than 100 exact matches show a fully covered core of that colour.
        EXPECT_GT(exact, 100) << c.colorMix << " " << int(c.alpha);
    }
}

TEST_F(BristleColourTest, GradientRunsFromStartToEndColour) {
    ImageRGBA result;
    ASSERT_TRUE(paint(result, 0xFF0000FF, 0xFFFF0000).isValid());  // red to blue
    // Returns sums, not means; both sides of each comparison cover the same columns, so the ratios
    // are unaffected.
    auto meanOf = [&result](int x0, int x1, int shift) {
        double sum = 0.0;
        for (int y = 0; y < static_cast<int>(result.height); ++y)
            for (int x = x0; x < x1; ++x) sum += (result.at(x, y) >> shift) & 0xFF;
        return sum;
    };
    // Near the start the low byte must outweigh the third by more than four to one, and near the
    // end the reverse.
    EXPECT_GT(meanOf(20, 50, 0), 4 * meanOf(20, 50, 16));
    EXPECT_GT(meanOf(110, 140, 16), 4 * meanOf(110, 140, 0));
}

struct BlendCase {
    BlendMode::Type mode;
    bool preview;
    bool changesBlack;
};

TEST_F(BristleColourTest, BlendModesAndPreview) {
    // On black, "Color Only" keeps the lightness 0: nothing shows unless the preview forces
    // normal blending; "Brightness Only" takes the stroke's lightness.
    const BlendCase cases[] = {{BlendMode::Normal, false, true},
                               {BlendMode::ColorOnly, false, false},
                               {BlendMode::ColorOnly, true, true},
                               {BlendMode::BrightnessOnly, false, true}};
    for (const BlendCase& c : cases) {
        style.settings.color.blendMode = BlendMode(c.mode);
        ImageRGBA result;
        // The last argument is the preview flag passed to the renderer.
        const Rect<int> rect = paint(result, 0xFF4080C0, 0xFF4080C0, c.preview);
        ASSERT_TRUE(rect.isValid());
        // Whether any pixel in the rectangle changed must match what the case expects for that
        // blend mode and preview.
        EXPECT_EQ(compareImages(canvas, result, rect).inside > 0, c.changesBlack) << c.mode << " " << c.preview;
    }
}

TEST(BristleBudgetTest, AbsurdlyLongStrokesAreDropped) {
    ImageRGBA canvas(100, 100), photo(100, 100);
    ApplySettings settings;
    Style style = bristleStyle(BristleBrush::LargeThreads);
    // The 200-million-pixel curve lies along y = 50 across a 100 × 100 canvas.
    BristleStrkRndr renderer(photo, canvas, settings, false);
    const ImageRGBA before = canvas;
    EXPECT_FALSE(renderer.draw(strokeOf(0xFFFFFFFF, 0xFFFFFFFF), curveOf({{-1000000000, 50}, {1000000000, 50}}),
                               &style, DrawMode::Spline)
                     .isValid());
    // The stroke is dropped before any thread is laid, and the canvas stays byte for byte as it
    // was.
    EXPECT_TRUE(renderer.currentThreads().empty());
    EXPECT_EQ(0, std::memcmp(before.pixels, canvas.pixels, canvas.byteSize));
}

}  // namespace
