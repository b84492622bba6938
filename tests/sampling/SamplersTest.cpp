// Brush samplers: colours of the two path halves, border handling, the
// parallel lines that cover the brush width, and repeatability.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "image/FeatureExtraction.h"
#include "image/OskaImageIO.h"
#include "sampling/Samplers.h"
#include "support/TestSupport.h"

using osk::BrushSamplerO;
using osk::BrushSamplerOF;
using osk::CurveType;
using osk::Point;
using osk::PointsSequence;

namespace {

// Red byte = row index, so sums tell which rows were sampled.
osk::ImageRGBA rowCodedImage(int w, int h) {
    // The row goes into the low byte unmasked, so it stays a pure row code only for heights up to
    // 256; the tallest image built here is 80 rows.
    osk::ImageRGBA image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.at(x, y) = 0xFF000000u | static_cast<uint32_t>(y);
    return image;
}

// A varied but repeatable direction field; every fifth diagonal has no direction.
osk::ImageRGBA swirlField(int w, int h) {
    osk::ImageRGBA map(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The top byte takes a code that varies with position, for example (x, y) = (1, 1)
            // gives 7 + 3 = 10. The low byte is 0 when x + y is a multiple of 5 and 9 otherwise.
            const uint32_t code = static_cast<uint32_t>((x * 7 + y * 3) & 255);
            map.at(x, y) = code << 24 | ((x + y) % 5 == 0 ? 0u : 9u);
        }
    return map;
}

// A path is split into two halves with separate counters and sums, so these helpers add both
// halves to see everything a call sampled.
long long totalCount(const osk::PathSamplerO& s) { return s.count[0] + s.count[1]; }
long long totalRed(const osk::PathSamplerO& s) { return s.sum0[0] + s.sum0[1]; }

// Four points along row 20 from x = 5 to x = 40. The width tests rely on this path touching 35
// pixels on its own row and 34 on row 19, 69 in all.
const PointsSequence<int> horizontalAtRow20 = [] {
    PointsSequence<int> s;
    s.points = {{5, 20}, {17, 20}, {29, 20}, {40, 20}};
    return s;
}();

}  // namespace

// The colour changes at x = 20 and the path runs from x = 2 to x = 37. Each half therefore
// averages a single uniform colour, so the exact colour words can be compared.
TEST(BrushSampler, HalvesOfThePathGiveStartAndEndColour) {
    osk::ImageRGBA source(40, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) source.at(x, y) = x < 20 ? 0xFF302010u : 0xFF605040u;
    BrushSamplerO sampler(source);
    ASSERT_TRUE(sampler.sampleCurve(Point<int>(2, 5), Point<int>(14, 5), Point<int>(26, 5), Point<int>(37, 5), 1));
    const osk::BrushColors colors = sampler.getBrushColor();
    EXPECT_EQ(colors.startColor.opaqueWord(), 0xFF302010u);
    EXPECT_EQ(colors.endColor.opaqueWord(), 0xFF605040u);
}

TEST(BrushSampler, PathLeavingTheImageStopsAtTheBorder) {
    const osk::ImageRGBA source = rowCodedImage(15, 10);
    BrushSamplerO sampler(source);
    // Runs from x = 2 to x = 36; only columns 2..14 are inside.
    ASSERT_TRUE(sampler.sampleCurve(Point<int>(2, 5), Point<int>(14, 5), Point<int>(26, 5), Point<int>(37, 5), 1));
    // The 13 primary pixels in columns 2..14, plus 12 secondary pixels between them, give 25.
    EXPECT_EQ(totalCount(sampler), 1 + 2 * 12);
    // Nothing fell into the second half: both colours come from the first.
    const osk::BrushColors colors = sampler.getBrushColor();
    EXPECT_EQ(sampler.count[1], 0);
    EXPECT_EQ(colors.endColor.opaqueWord(), colors.startColor.opaqueWord());

    // A path that starts outside contributes nothing, whatever follows.
    EXPECT_FALSE(sampler.sampleCurve(Point<int>(-10, 5), Point<int>(0, 5), Point<int>(10, 5), Point<int>(14, 5), 4));
    // The failed call still leaves the totals at zero rather than keeping the 25 from the earlier
    // call, so each sampleCurve starts from cleared sums.
    EXPECT_EQ(totalCount(sampler), 0);
}

TEST(BrushSampler, SampleStopsAtTheFirstRejectedPixel) {
    const osk::ImageRGBA source = rowCodedImage(10, 10);
    BrushSamplerO sampler(source);
    PointsSequence<int> line;
    line.points = {{1, 1}, {2, 1}, {10, 1}, {3, 1}};
    // (10, 1) lies just past the right edge of a 10-wide image. Sampling stops there and never
    // reaches (3, 1), so only the first two points count.
    EXPECT_EQ(sampler.sample(line), 2);
    EXPECT_EQ(sampler.sample(line), 4);  // sums run on until reset
    sampler.resetSums();
    line.points = {{-1, 1}, {2, 1}};
    // The first point is already outside the image, so nothing at all is taken.
    EXPECT_EQ(sampler.sample(line), 0);
    const osk::BrushColors nothing = sampler.getBrushColor();
    // With zero samples, both colours come out opaque black.
    EXPECT_EQ(nothing.startColor.opaqueWord(), 0xFF000000u);
    EXPECT_EQ(nothing.endColor.opaqueWord(), 0xFF000000u);
}

TEST(BrushSampler, WidthSamplesThatManyParallelLines) {
    // The path covers row 20 (35 pixels) and row 19 (its 34 secondary pixels).
    // Copies alternate below and above, one row further out each time.
    struct Case {
        int width;
        int rowShiftSum;  // sum of the copies' row offsets
    };
    // Offsets go -1, +1, -2, +2, ... For width 4 the copies sit at -1, +1 and -2, which sum to -2.
    // For width 9 the copies pair off and sum to 0.
    const Case cases[] = {{1, 0}, {2, -1}, {3, 0}, {4, -2}, {5, 0}, {6, -3}, {9, 0}};
    const osk::ImageRGBA source = rowCodedImage(60, 40);
    BrushSamplerO sampler(source);
    // 20 * 35 + 19 * 34 = 1346, the red total of a single line. A copy shifted by d rows moves all
    // 69 pixels, so it adds 69 * d to that total.
    const long long lineRed = 20 * 35 + 19 * 34;
    for (const auto& c : cases) {
        ASSERT_TRUE(sampler.sampleCurve(horizontalAtRow20, c.width)) << c.width;
        EXPECT_EQ(totalCount(sampler), 69LL * c.width) << c.width;
        EXPECT_EQ(totalRed(sampler), lineRed * c.width + 69LL * c.rowShiftSum) << c.width;
    }
    // Zero and negative widths, including INT_MIN, are rejected, and the sums are still left
    // cleared.
    for (int width : {0, -1, INT_MIN}) {
        EXPECT_FALSE(sampler.sampleCurve(horizontalAtRow20, width)) << width;
        EXPECT_EQ(totalCount(sampler), 0);
    }
}

TEST(BrushSampler, HugeWidthEndsOnceCopiesLeaveTheImage) {
    const osk::ImageRGBA source = rowCodedImage(60, 40);
    BrushSamplerO sampler(source);
    // INT_MAX checks that copying stops once the offsets pass the image's 40 rows, instead of
    // running on to the requested width.
    for (int width : {1000000, INT_MAX}) {
        ASSERT_TRUE(sampler.sampleCurve(horizontalAtRow20, width));
        // At most one line per row of the image is inside.
        EXPECT_LE(totalCount(sampler), 69LL * 41);
        EXPECT_GE(totalCount(sampler), 69LL * 38);
    }
}

TEST(BrushSampler, UnusableCurvesFail) {
    const osk::ImageRGBA source = rowCodedImage(50, 50);
    BrushSamplerO sampler(source);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // curves[0] is left empty. The others are a single point, four identical points, a NaN
    // coordinate, and coordinates of ±1e9 or 1e7 that lie far outside the 50×50 image.
    std::vector<PointsSequence<double>> curves(6);
    curves[1].points = {{5, 5}};
    curves[2].points = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    curves[3].points = {{5, 5}, {nan, 9}, {20, 20}, {30, 30}};
    curves[4].points = {{-1e9, 5}, {1e9, 5}, {5, 1e9}, {5, -1e9}};
    curves[5].points = {{0, 0}, {1e7, 0}, {0, 1e7}};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        EXPECT_FALSE(sampler.sampleCurve(curves[i], 3)) << i;
        EXPECT_EQ(totalCount(sampler), 0) << i;
    }
    // A valid path after all those failures still works, so a rejected curve leaves the sampler
    // usable.
    EXPECT_TRUE(sampler.sampleCurve(horizontalAtRow20, 2));
}

TEST(BrushSampler, FreehandPolylineGivesReducedSpline) {
    const osk::ImageRGBA source = rowCodedImage(80, 80);
    BrushSamplerO sampler(source);
    PointsSequence<int> stroke;
    stroke.points = {{10, 10}, {30, 40}, {50, 10}, {70, 40}, {75, 70}};
    ASSERT_TRUE(sampler.sampleCurve(stroke, 2));
    // The five-point freehand stroke is reduced with tolerance 5.0. The first point must survive
    // exactly, and the last must land within a Manhattan distance of 2.
    const auto curve = sampler.getCurve(CurveType::Spline, 5.0);
    ASSERT_GE(curve->size(), 4u);
    EXPECT_EQ((*curve)[0], Point<int>(10, 10));
    EXPECT_LE(std::abs(curve->last().x - 75) + std::abs(curve->last().y - 70), 2);
}

TEST(BrushSamplerF, AutomaticStrokesAreRepeatable) {
    const osk::ImageRGBA source = osk_test::makeNoiseImage(120, 90, 7);
    const osk::ImageRGBA map = swirlField(120, 90);
    // Two samplers are built from the same source and map. Their results must agree stroke by
    // stroke.
    BrushSamplerOF first(source, map), second(source, map);
    int painted = 0;
    for (int stroke = 0; stroke < 60; ++stroke) {
        // x runs from -10 to 129 and y from -5 to 94, so some starts fall outside the 120×90 image
        // and must fail the same way in both samplers.
        const Point<int> start((stroke * 37) % 140 - 10, (stroke * 53) % 100 - 5);
        const int length = 5 + (stroke * 13) % 80;
        const bool a = first.sampleAuto(start, length, 3, 255);
        const bool b = second.sampleAuto(start, length, 3, 255);
        ASSERT_EQ(a, b) << stroke;
        if (!a) continue;
        ++painted;
        EXPECT_EQ(first.points.points, second.points.points) << stroke;
        EXPECT_EQ(first.getCurve(CurveType::Bezier, 5.0)->points, second.getCurve(CurveType::Bezier, 5.0)->points);
        EXPECT_EQ(first.getBrushColor().startColor.opaqueWord(), second.getBrushColor().startColor.opaqueWord());
        EXPECT_EQ(first.getBrushColor().endColor.opaqueWord(), second.getBrushColor().endColor.opaqueWord());
        const auto curve = first.getCurve(CurveType::Bezier, 5.0);
        // A Bezier result always has four control points here, and the first equals the start
        // point.
        ASSERT_EQ(curve->size(), 4u);
        EXPECT_EQ((*curve)[0], start);
    }
    EXPECT_GT(painted, 30);
}

TEST(BrushSamplerF, StartOutsideOrNothingToWalkFails) {
    const osk::ImageRGBA source = rowCodedImage(40, 40);
    const osk::ImageRGBA map = swirlField(40, 40);
    BrushSamplerOF sampler(source, map);
    EXPECT_FALSE(sampler.sampleAuto(Point<int>(-1, 10), 20, 2, 255));
    // y = 40 equals the height, so the start is one row past the bottom edge.
    EXPECT_FALSE(sampler.sampleAuto(Point<int>(10, 40), 20, 2, 255));
    EXPECT_FALSE(sampler.sampleAuto(Point<int>(10, 10), 0, 2, 255));
    EXPECT_FALSE(sampler.sampleAuto(Point<int>(10, 10), -5, 2, 255));
    // Lengths of zero, negative values and INT_MAX are all refused, and so is a width of 0.
    EXPECT_FALSE(sampler.sampleAuto(Point<int>(10, 10), INT_MAX, 2, 255));
    EXPECT_FALSE(sampler.sampleAuto(Point<int>(10, 10), 20, 0, 255));
    // The smallest valid stroke, with length 1 and width 1, samples exactly one pixel.
    EXPECT_TRUE(sampler.sampleAuto(Point<int>(10, 10), 1, 1, 255));
    EXPECT_EQ(totalCount(sampler), 1);
}

TEST(BrushSamplerF, MapLargerThanTheSourceIsReadOnlyWhereTheSourceIs) {
    const osk::ImageRGBA source = rowCodedImage(10, 10);
    osk::ImageRGBA map(40, 40);
    map.clear(0u << 24 | 5u);  // +x everywhere
    BrushSamplerOF sampler(source, map);
    ASSERT_TRUE(sampler.sampleAuto(Point<int>(3, 5), 25, 3, 255));
    EXPECT_GT(totalCount(sampler), 0);
    // A walk in +x from column 3 stays on the 10-wide source only for columns 3..9. The bound
    // multiplies those 7 columns by 2 and by the width of 3.
    EXPECT_LE(totalCount(sampler), 3 * 2 * 7);
    sampler.resetSums();
    sampler.n = 1;
    // (9, 9) is inside and adds red 9. (10, 3) and (3, -1) are off the source and add nothing, so
    // the red total is 9.
    EXPECT_TRUE(sampler.processPoint(9, 9));
    EXPECT_FALSE(sampler.processPoint(10, 3));
    EXPECT_FALSE(sampler.processPoint(3, -1));
    EXPECT_EQ(totalRed(sampler), 9);
    // A start on the map but off the source samples nothing.
    EXPECT_FALSE(sampler.sampleAuto(Point<int>(20, 20), 25, 3, 255));
}

// The feature map is built from the photo itself, and the callback passed in always returns true.
TEST(BrushSamplerF, StrokesOnAPhotographStayWithinItsColours) {
    const std::string path = osk_test::sharedPhoto("coffee_600x400.png");
    if (path.empty()) GTEST_SKIP() << "shared photos not available";
    osk::ImageRGBA source;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(path, source));
    osk::ImageRGBA map;
    osk::extractFeatures(source, map, [](int) { return true; });
    BrushSamplerOF sampler(source, map);
    int painted = 0;
    for (int stroke = 0; stroke < 400; ++stroke) {
        // The coordinates are taken modulo the photo's size, so every start is inside. That is why
        // all 400 strokes must succeed.
        const Point<int> start((stroke * 97) % source.width, (stroke * 61) % source.height);
        if (!sampler.sampleAuto(start, 20 + stroke % 60, 6, 255)) continue;
        ++painted;
        const auto curve = sampler.getCurve(CurveType::Bezier, 5.0);
        ASSERT_EQ(curve->size(), 4u);
        // A stroke cannot wander further than its length.
        for (const auto& p : *curve) EXPECT_LE(std::abs(p.x - start.x) + std::abs(p.y - start.y), 80);
    }
    EXPECT_EQ(painted, 400);
}
