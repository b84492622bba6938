// Stroke paths: direction codes of curves, the walk along a direction field,
// control points and simplification of the walked path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "algo/Random.h"
#include "algo/Turtle.h"
#include "sampling/PathCalculator.h"

using osk::CurveType;
using osk::PathCalculator;
using osk::PathCalculatorF;
using osk::Point;
using osk::PointsSequence;

namespace {

// A feature map whose every pixel carries `code` and magnitude bits `magnitude`
// (0 = no direction).
osk::ImageRGBA uniformField(int w, int h, uint8_t code, uint32_t magnitude = 1) {
    osk::ImageRGBA map(w, h);
    // The code goes in bits 24 to 31 and the magnitude in the low bits, so the magnitude must stay
    // below 1 << 24 to leave the code intact.
    map.clear(static_cast<uint32_t>(code) << 24 | magnitude);
    return map;
}

template <typename T>
PointsSequence<T> seq(std::initializer_list<Point<T>> pts) {
    PointsSequence<T> s;
    for (const auto& p : pts) s.add(p);
    return s;
}

// The walk direction the calculator will choose for its n-th automatic stroke.
std::vector<bool> referenceReversals(int n) {
    // Draws above 50 count as reversed. The sequence matches a calculator's own only while that
    // calculator is freshly made and each of its calculateAuto calls, failed ones included, takes
    // one draw.
    osk::RandomInt reference(0, 100);
    std::vector<bool> r;
    for (int i = 0; i < n; ++i) r.push_back(reference() > 50);
    return r;
}

}  // namespace

TEST(PathCalculator, AddPointAppendsOneCodePerCityBlockStep) {
    PointsSequence<int> points;
    PathCalculator calc(points);
    calc.reset();
    calc.addPoint(Point<int>(4, 4));  // first point: no codes
    EXPECT_TRUE(calc.directions.empty());
    calc.addPoint(Point<int>(7, 4));   // 3 steps along +x
    calc.addPoint(Point<int>(7, 2));   // 2 steps along -y
    calc.addPoint(Point<int>(7, 2));   // no move
    calc.addPoint(Point<int>(5, 4));   // 4 steps, one diagonal code
    // Trace: (4,4)→(7,4) gives three codes 0, (7,4)→(7,2) gives two codes 63, the repeat gives
    // none, and (7,2)→(5,4) has dx = −2, dy = +2, so four city-block steps each carry the one code
    // for that direction; nine codes in all.
    const std::vector<uint8_t> expected = {0, 0, 0, 63, 63, osk::calcDir(-2.0, 2.0), osk::calcDir(-2.0, 2.0),
                                           osk::calcDir(-2.0, 2.0), osk::calcDir(-2.0, 2.0)};
    EXPECT_EQ(calc.directions, expected);
    // lastPoint follows the last added point, even though the codes are counted per step.
    EXPECT_EQ(calc.lastPoint, Point<int>(5, 4));
}

TEST(PathCalculator, AddPointInternalSkipsPixelsAmongTheLastFour) {
    PointsSequence<int> points;
    PathCalculator calc(points);
    const int xs[] = {1, 2, 3, 4, 1, 5, 1};  // the second 1 is a repeat within four, the third is not
    for (int x : xs) calc.addPointInternal(x, 0, x + 0.5, 0.25);
    // Trace: 1, 2, 3 and 4 are added; the second 1 is among the last four (1, 2, 3, 4) and
    // skipped; 5 is added; the third 1 is compared with 2, 3, 4 and 5 and added, giving six
    // points.
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[4], Point<int>(5, 0));
    EXPECT_EQ(points[5], Point<int>(1, 0));
    // The float path skips the same repeats, so it stays index-aligned with the integer points;
    // path[5] is the third 1, with its x + 0.5.
    ASSERT_EQ(calc.path.size(), 6u);
    EXPECT_FLOAT_EQ(calc.path[5].x, 1.5f);
}

TEST(PathCalculator, StraightBezierWalksItsPixelsAndKeepsItsControlPoints) {
    PointsSequence<int> points;
    PathCalculator calc(points);
    ASSERT_TRUE(calc.calculateBezier(seq<int>({{2, 5}, {14, 5}, {26, 5}, {37, 5}})));
    // Moving from x 2 to x 37 is 35 steps along +x, each coded 0.
    EXPECT_EQ(calc.directions, std::vector<uint8_t>(35, 0));
    EXPECT_EQ(calc.firstDirection, 0);
    // The start, then secondary (row 4) and primary (row 5) pixel of every
    // position before the last step.
    ASSERT_EQ(points.size(), 69u);
    EXPECT_EQ(points[0], Point<int>(2, 5));
    EXPECT_EQ(points[1], Point<int>(3, 4));
    EXPECT_EQ(points[2], Point<int>(3, 5));
    // 69 = 1 + 2 × 34, so the points end at (36, 5) rather than at the last control point (37, 5).
    EXPECT_EQ(points.last(), Point<int>(36, 5));

    const auto curve = calc.getCurve(CurveType::Bezier, 5.0);
    ASSERT_EQ(curve->size(), 4u);
    // The control points come from the walked pixels: the last two are 25 and 36, not the given 26
    // and 37.
    const int expectedX[] = {2, 14, 25, 36};
    for (int i = 0; i < 4; ++i) EXPECT_EQ((*curve)[i], Point<int>(expectedX[i], 5)) << i;
    // A straight reduced path keeps only its ends.
    const auto reduced = calc.getCurve(CurveType::Spline, 5.0);
    ASSERT_EQ(reduced->size(), 2u);
    EXPECT_EQ((*reduced)[0], Point<int>(2, 5));
    EXPECT_EQ((*reduced)[1], Point<int>(36, 5));
}

TEST(PathCalculator, SlantedStraightStrokeStaysOnItsLine) {
    // A straight stroke drawn as a cubic with doubled ends, p p q q.
    PointsSequence<int> points;
    PathCalculator calc(points);
    const Point<int> p(5, 5), q(45, 25);
    ASSERT_TRUE(calc.calculateBezier(seq<int>({p, p, q, q})));
    const auto curve = calc.getCurve(CurveType::Bezier, 5.0);
    ASSERT_EQ(curve->size(), 4u);
    EXPECT_EQ((*curve)[0], p);
    EXPECT_LE(std::abs((*curve)[3].x - q.x) + std::abs((*curve)[3].y - q.y), 2);
    for (const auto& c : *curve) {
        // Perpendicular distance from c to the line through p with direction q − p = (40, 20):
        // |20·dx − 40·dy| / √(40² + 20²).
        const double distance = std::abs(20.0 * (c.x - p.x) - 40.0 * (c.y - p.y)) / std::hypot(40.0, 20.0);
        EXPECT_LE(distance, 2.5) << c.x << "," << c.y;
    }
    // Control points must advance along x in order, never folding back.
    for (int i = 1; i < 4; ++i) EXPECT_LE((*curve)[i - 1].x, (*curve)[i].x);
}

TEST(PathCalculator, CurvesThatCannotBeWalkedFail) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        PointsSequence<double> curve;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"one point", seq<double>({{5, 5}})},
        {"two coincident points", seq<double>({{5, 5}, {5, 5}})},
        {"four coincident control points", seq<double>({{7, 3}, {7, 3}, {7, 3}, {7, 3}})},
        {"NaN control point", seq<double>({{0, 0}, {nan, 4}, {8, 8}, {9, 9}})},
        {"NaN polyline point", seq<double>({{0, 0}, {4, nan}, {8, 8}})},
        {"infinite point", seq<double>({{0, 0}, {inf, 4}, {8, 8}})},
        {"far outside", seq<double>({{-1e9, -1e9}, {1e9, -1e9}, {1e9, 1e9}, {-1e9, 1e9}})},
        {"beyond int range", seq<double>({{0, 0}, {1e300, 0}, {0, 5}})},
        {"longer than the longest walk", seq<double>({{0, 0}, {900000, 10}, {0, 20}})},
    };
    PointsSequence<int> points;
    PathCalculator calc(points);
    for (const auto& c : cases) {
        EXPECT_FALSE(calc.calculateBezier(c.curve)) << c.name;
        // A refused curve leaves at most one point, so no partial walk survives.
        EXPECT_TRUE(points.size() <= 1) << c.name;
    }
    // Integer curves far outside are refused before any arithmetic on them.
    EXPECT_FALSE(calc.calculateBezier(seq<int>({{-1000000000, 0}, {1000000000, 0}, {0, 1000000000}, {5, 5}})));
    // The calculator is usable again afterwards.
    EXPECT_TRUE(calc.calculateBezier(seq<double>({{0, 0}, {3, 0}, {6, 0}, {9, 0}})));
    // (0,0) to (9,0) is nine steps; as in the straight test, this gives 1 + 2 × 8 = 17 points.
    EXPECT_EQ(points.size(), 17u);
}

TEST(PathCalculator, FourPolylinePointsAreControlPointsOtherCountsASpline) {
    PointsSequence<int> points;
    PathCalculator calc(points);
    // Four points: the curve only approaches the inner control points.
    ASSERT_TRUE(calc.calculateBezier(seq<int>({{0, 0}, {0, 40}, {40, 40}, {40, 0}})));
    int highest = 0;
    for (const auto& p : points) highest = std::max(highest, p.y);
    // As control points, the cubic's y is 120·t·(1 − t), at most 30 at t = 0.5, so the walk stays
    // below 35.
    EXPECT_LT(highest, 35);
    // Five points: the spline passes through them.
    ASSERT_TRUE(calc.calculateBezier(seq<int>({{0, 0}, {0, 40}, {20, 40}, {40, 40}, {40, 0}})));
    highest = 0;
    for (const auto& p : points) highest = std::max(highest, p.y);
    // The spline passes through the points at y 40; 39 allows one pixel of rounding.
    EXPECT_GE(highest, 39);
}

TEST(PathCalculator, TakeFourPointsPicksTheThirds) {
    struct Case {
        int n;
        std::vector<int> indices;
    };
    // The cases fit indices rounded from (n − 1)/3 and 2(n − 1)/3: for n = 12, 3.67 → 4 and 7.33 →
    // 7; for n = 5, 1.33 → 1 and 2.67 → 3; a single point is repeated four times.
    const std::vector<Case> cases = {{1, {0, 0, 0, 0}}, {2, {0, 0, 1, 1}}, {5, {0, 1, 3, 4}}, {10, {0, 3, 6, 9}},
                                     {12, {0, 4, 7, 11}}};
    for (const auto& c : cases) {
        PointsSequence<double> s;
        for (int i = 0; i < c.n; ++i) s.add(Point<double>(i, -i));
        const auto four = osk::takeFourPoints(s);
        ASSERT_EQ(four.size(), 4u) << c.n;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(four[k].x, c.indices[k]) << c.n << " #" << k;
    }
    // An empty input gives an empty result rather than four copies of anything.
    EXPECT_TRUE(osk::takeFourPoints(PointsSequence<double>()).empty());
}

TEST(ReducePoints, KeepsPointsFartherThanTheTolerance) {
    const auto bump = seq<double>({{0, 0}, {2, 0.5}, {5, 8}, {8, 0.4}, {10, 0}});
    // The peak (5,8) lies 8 from the chord (0,0)–(10,0), so it is dropped at tolerance 10 and kept
    // at 5.
    const auto loose = osk::reduce_points(bump, 10.0);
    EXPECT_EQ(loose->points, (std::vector<Point<int>>{{0, 0}, {10, 0}}));
    const auto tight = osk::reduce_points(bump, 5.0);
    // After the split, (2, 0.5) lies |8·2 − 5·0.5| / √89 ≈ 1.4 from the chord to (5,8), so it
    // goes; (8, 0.4) goes likewise.
    EXPECT_EQ(tight->points, (std::vector<Point<int>>{{0, 0}, {5, 8}, {10, 0}}));
    // Rounded half away from zero.
    const auto rounded = osk::reduce_points(seq<double>({{0.4, 0.6}, {-2.5, 2.5}}), 1.0);
    // 0.4 → 0, 0.6 → 1, −2.5 → −3, 2.5 → 3.
    EXPECT_EQ(rounded->points, (std::vector<Point<int>>{{0, 1}, {-3, 3}}));
}

TEST(ReducePoints, ClosedLoopKeepsItsShape) {
    const auto square = seq<int>({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    // Although the first and last points coincide, every corner is kept at tolerance 1.
    const auto reduced = osk::reduce_points(square, 1.0);
    EXPECT_EQ(reduced->points, square.points);
}

TEST(ReducePoints, EdgeInputs) {
    EXPECT_TRUE(osk::reduce_points(PointsSequence<int>(), 5.0)->empty());
    // A single point comes back as two copies of itself.
    EXPECT_EQ(osk::reduce_points(seq<int>({{3, 4}}), 5.0)->points, (std::vector<Point<int>>{{3, 4}, {3, 4}}));
    // A click without movement: two equal points stay two points.
    EXPECT_EQ(osk::reduce_points(seq<int>({{3, 4}, {3, 4}}), 5.0)->size(), 2u);
    // No tolerance: every point stays, and the simplification still ends.
    const auto line = seq<int>({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // Points 1 to 3 lie exactly on the line, at distance 0, yet they are kept.
    EXPECT_EQ(osk::reduce_points(line, 0.0)->points, line.points);
    EXPECT_EQ(osk::reduce_points(line, -1.0)->points, line.points);
    // Points that are not numbers are left out.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN point and the point at x = 1e300, beyond int range, are dropped.
    EXPECT_EQ(osk::reduce_points(seq<double>({{0, 0}, {nan, 3}, {10, 0}, {1e300, 1}}), 1.0)->points,
              (std::vector<Point<int>>{{0, 0}, {10, 0}}));
}

TEST(ReducePoints, LongZigzagEndsPromptlyAndKeepsItsTeeth) {
    // Every split falls next to a range end: neither the stack nor the time
    // may grow with the square of the length.
    PointsSequence<int> zigzag;
    // Teeth of height 20 against a tolerance of 5 mean almost every point must survive.
    for (int i = 0; i < 400000; ++i) zigzag.add(Point<int>(i, (i % 2) * 20));
    const auto reduced = osk::reduce_points(zigzag, 5.0);
    // At most eight points may be lost, and both ends stay.
    EXPECT_GE(reduced->size(), zigzag.size() - 8);
    EXPECT_EQ((*reduced)[0], zigzag[0]);
    EXPECT_EQ(reduced->last(), zigzag.last());
}

TEST(DirectionUpdate, TurnsNearlyOppositeCodesRound) {
    struct Case {
        uint8_t w, e;
        bool reverse;
        uint8_t expected;
    };
    // The cases show the rule. Reverse first adds 128 modulo 256 (10 → 138). Then a code whose
    // difference from w, modulo 256, lies in 124..132 is turned by 128 (124 → 252, 128 → 0, 132 →
    // 4), while 123 and 133 stay. Code 255 passes unchanged. For {64, 64, true}, 64 reversed is
    // 192, which is opposite to 64, so it turns back to 64.
    const Case cases[] = {
        {0, 10, false, 10},   {0, 10, true, 138},   {0, 123, false, 123}, {0, 124, false, 252},
        {0, 128, false, 0},   {0, 132, false, 4},   {0, 133, false, 133}, {0, 128, true, 0},
        {0, 124, true, 252},  {0, 255, false, 255}, {0, 255, true, 255},  {255, 255, true, 255},
        {130, 2, false, 130}, {250, 2, false, 2},   {192, 64, false, 192}, {64, 64, true, 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(osk::updateDirection(c.w, c.e, c.reverse), c.expected)
            << int(c.w) << " " << int(c.e) << " " << c.reverse;
}

TEST(FieldWalk, ShortStrokeFollowsTheFieldAndTurnsWithIt) {
    // +x left of column 25, +y from column 25 on.
    osk::ImageRGBA map(60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) map.at(x, y) = (x < 25 ? 0u : 192u) << 24 | 3u;
    PointsSequence<int> points;
    PathCalculatorF calc(points, map);
    // The calculator is fresh, so its two draws match referenceReversals(2).
    const auto reversals = referenceReversals(2);
    for (bool reverse : reversals) {
        // Length 29 gives 28 steps: 20 from x 5 to 25, then 8 along y, ending at y 13 or,
        // reversed, at 5 − 8 = −3.
        ASSERT_TRUE(calc.calculateAuto(Point<int>(5, 5), 29, 255));
        EXPECT_TRUE(calc.directions.empty());  // the raw walk makes no codes
        EXPECT_EQ(calc.firstDirection, 0);
        // 20 steps along +x, then the field at (25, 5) turns the walk.
        EXPECT_EQ(points.last(), Point<int>(25, reverse ? -3 : 13)) << reverse;
        // The walk never passes column 25.
        for (const auto& p : calc.path) EXPECT_LE(p.x, 25.0f);
    }
}

TEST(FieldWalk, LongStrokeIsSmoothedThroughABezier) {
    const osk::ImageRGBA map = uniformField(80, 80, 192);
    PointsSequence<int> points;
    PathCalculatorF calc(points, map);
    const auto reversals = referenceReversals(2);
    for (bool reverse : reversals) {
        // Length 30 is smoothed, leaving 29 codes, one per step.
        ASSERT_TRUE(calc.calculateAuto(Point<int>(40, 40), 30, 255));
        ASSERT_FALSE(calc.directions.empty());
        EXPECT_EQ(calc.directions.size(), 29u);
        EXPECT_EQ(calc.firstDirection, calc.directions[0]);
        // Unreversed, the walk follows 192; reversed, it runs the other way and its first code is
        // 63, the code addPoint gives a −y step.
        EXPECT_EQ(calc.firstDirection, reverse ? 63 : 192);
        EXPECT_EQ(points[0], Point<int>(40, 40));
        for (const auto& p : calc.path) EXPECT_NEAR(p.x, 40.0f, 1.0f);
        // The smoothed end lies 28 pixels from the start, not 29.
        EXPECT_EQ(std::abs(points.last().y - 40), 28);
    }
}

TEST(FieldWalk, WithoutDirectionsTheDefaultCodeIsWalkedBothWays) {
    const osk::ImageRGBA map = uniformField(60, 60, 77, 0);  // code present but magnitude 0
    PointsSequence<int> points;
    PathCalculatorF calc(points, map);
    for (int stroke = 0; stroke < 4; ++stroke) {
        ASSERT_TRUE(calc.calculateAuto(Point<int>(10, 10), 25, 255));
        // Magnitude 0 makes every pixel directionless, which is reported as code 255.
        EXPECT_EQ(calc.firstDirection, 255);
        // 24 steps from x 10 reach 34, and the end must be the same for all four strokes, whatever
        // each stroke's reversal draw.
        EXPECT_EQ(points.last().x, 34);
        for (std::size_t i = 1; i < calc.path.size(); ++i) {
            EXPECT_GE(calc.path[i].x, calc.path[i - 1].x);
            // y may only creep downward by float noise; with the end at most at y 11, the walk
            // stays nearly flat.
            EXPECT_GE(calc.path[i].y, calc.path[i - 1].y - 1e-4f);
        }
        EXPECT_LE(points.last().y, 11);
    }
}

TEST(FieldWalk, StartCodeOppositeToTheWalkerIsTurnedRound) {
    const osk::ImageRGBA map = uniformField(60, 60, 128);
    PointsSequence<int> points;
    PathCalculatorF calc(points, map);
    for (int stroke = 0; stroke < 4; ++stroke) {
        ASSERT_TRUE(calc.calculateAuto(Point<int>(10, 10), 25, 255));
        // Code 128 at the start is turned to 0 in all four strokes, so each walk runs +x from 10
        // to 34.
        EXPECT_EQ(calc.firstDirection, 0);
        EXPECT_EQ(points.last(), Point<int>(34, 10));
    }
}

TEST(FieldWalk, FailedStartsStillDrawTheirReversal) {
    const osk::ImageRGBA map = uniformField(30, 30, 64);
    PointsSequence<int> points;
    PathCalculatorF calc(points, map);
    const auto reversals = referenceReversals(12);
    // One point past each edge of the 30 × 30 map.
    const Point<int> outside[] = {{-1, 5}, {5, -1}, {30, 5}, {5, 30}};
    for (std::size_t i = 0; i < reversals.size(); ++i) {
        if (i % 3 == 0) {
            // Every third call starts off the map and fails. Yet the index i still advances
            // through the reversals, so the passing calls match only if the failed call also took
            // a draw.
            EXPECT_FALSE(calc.calculateAuto(outside[(i / 3) % 4], 10, 255));
            continue;
        }
        ASSERT_TRUE(calc.calculateAuto(Point<int>(15, 15), 10, 255));
        // Reversed walks report 192, unreversed ones 64.
        EXPECT_EQ(calc.firstDirection, reversals[i] ? 192 : 64) << i;
    }
}

TEST(FieldWalk, UnusableMapsAndLengths) {
    PointsSequence<int> points;
    const osk::ImageRGBA empty;
    PathCalculatorF onEmpty(points, empty);
    // An empty map cannot be walked.
    EXPECT_FALSE(onEmpty.calculateAuto(Point<int>(0, 0), 10, 255));

    const osk::ImageRGBA map = uniformField(20, 20, 0);
    PathCalculatorF calc(points, map);
    // A length of two billion is refused; zero and negative lengths succeed but walk no points.
    EXPECT_FALSE(calc.calculateAuto(Point<int>(5, 5), 2000000000, 255));
    EXPECT_TRUE(calc.calculateAuto(Point<int>(5, 5), 0, 255));
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(calc.calculateAuto(Point<int>(5, 5), -7, 255));
    EXPECT_TRUE(points.empty());
    // A long walk that runs off the map keeps the default direction there.
    EXPECT_TRUE(calc.calculateAuto(Point<int>(18, 5), 300, 255));
}

TEST(FieldWalk, PlacementHintsAreKeptWithoutChangingThePath) {
    const osk::ImageRGBA map = uniformField(60, 60, 200);
    PointsSequence<int> a, b;
    PathCalculatorF plain(a, map), hinted(b, map);
    // The hints are only stored: the getters return them, and a hinted walk matches a plain one.
    hinted.setPlacementHints(true, 40);
    EXPECT_TRUE(hinted.autoPlacement());
    EXPECT_EQ(hinted.borderLimit(), 40);
    for (int length : {12, 45}) {
        plain.calculateAuto(Point<int>(30, 30), length, 255);
        hinted.calculateAuto(Point<int>(30, 30), length, 255);
        // Both calculators are fresh and called in step, so their reversal draws match too.
        EXPECT_EQ(a.points, b.points);
    }
}
