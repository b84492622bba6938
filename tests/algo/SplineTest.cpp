/*
 * Tests the natural cubic spline BSpline and the curve samplers built on it. A BSpline is filled
 * with add_point up to a fixed capacity and must be prepared before get or get_stateful. It
 * extrapolates linearly past its end knots and returns 0 when it holds only two points.
 * splineCurve, renderCurve with SplineCalculator, and calcSplinePoints resample a polyline into
 * points one step apart along the curve, optionally densifying a two-point input. For degenerate
 * input they return only the two ends or nothing. The helpers sample and seq keep the curve cases
 * short.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "algo/Spline.h"

namespace {

using osk::BSpline;
using osk::Point;
using osk::PointsSequence;

TEST(BSplineTest, NaturalSplineValuesAndLinearExtrapolation) {
    // Through (0,0), (1,1), (2,0) the middle second derivative is -3; the
    // end slopes are +1.5 and -1.5.
    BSpline spline(3);
    spline.add_point(0, 0);
    spline.add_point(1, 1);
    spline.add_point(2, 0);
    spline.prepare();
    struct Case {
        double x, y;
    };
    // At x = 0.5: -3 * 0.5^3 / 6 + (1 + 3/6) * 0.5 = -0.0625 + 0.75 = 0.6875. Past the ends the
    // curve follows the end slopes, so x = -1 gives 0 - 1.5 and x = 3 gives 0 - 1.5.
    for (const Case c : {Case{0, 0}, Case{0.5, 0.6875}, Case{1, 1}, Case{1.5, 0.6875}, Case{2, 0}, Case{-1, -1.5},
                         Case{3, -1.5}})
        EXPECT_NEAR(spline.get(c.x), c.y, 1e-12) << c.x;
}

TEST(BSplineTest, ReproducesAStraightLine) {
    BSpline spline(5);
    // Collinear knots, even unevenly spaced, give zero second derivatives, so both interpolation
    // and extrapolation reproduce 2x - 1.
    for (const double x : {0.0, 1.0, 3.0, 4.5, 9.0}) spline.add_point(x, 2 * x - 1);
    spline.prepare();
    for (double x = -3; x <= 12; x += 0.25) EXPECT_NEAR(spline.get(x), 2 * x - 1, 1e-9) << x;
}

TEST(BSplineTest, StatefulLookupGivesTheSameValuesInAnyOrder) {
    BSpline spline(8);
    for (int i = 0; i < 8; ++i) spline.add_point(i * 1.5, std::sin(i));
    spline.prepare();
    std::vector<double> xs;
    // The x values sweep forwards, then backwards, then jump about, with a repeated value and a
    // point outside the knots. Whatever position get_stateful keeps between calls is therefore
    // exercised from every direction.
    for (double x = -2; x < 14; x += 0.37) xs.push_back(x);
    for (double x = 14; x > -2; x -= 0.61) xs.push_back(x);
    for (const double x : {7.0, 0.2, 10.4, 3.0, 3.0, 10.5, -5.0, 1.5})  xs.push_back(x);
    for (const double x : xs) ASSERT_DOUBLE_EQ(spline.get_stateful(x), spline.get(x)) << x;
}

TEST(BSplineTest, SmallAndUnpreparedSplines) {
    BSpline two(5);
    two.add_point(0, 3);
    two.add_point(1, 4);
    two.prepare();
    // Two points give 0 from both lookups, not the line through them.
    EXPECT_EQ(two.get(0.5), 0.0);
    EXPECT_EQ(two.get_stateful(0.5), 0.0);

    BSpline full(3);
    for (int i = 0; i < 5; ++i) full.add_point(i, i);  // the last two do not fit
    EXPECT_EQ(full.size(), 3u);
    // Calling get before prepare throws runtime_error.
    EXPECT_THROW(full.get(1.0), std::runtime_error);
    full.prepare();
    // The three kept points (0,0), (1,1) and (2,2) are collinear, so extrapolating to 4 gives 4.
    EXPECT_NEAR(full.get(4.0), 4.0, 1e-12);
}

std::vector<Point<double>> sample(const PointsSequence<double>& points, double step, bool densify) {
    // The returned curve is held through a pointer, and only its points vector is kept.
    const auto curve = osk::splineCurve(points, step, densify);
    return curve->points;
}

PointsSequence<double> seq(std::initializer_list<Point<double>> points) {
    PointsSequence<double> s;
    for (const auto& p : points) s.add(p);
    return s;
}

TEST(SplineCurveTest, TwoPoints) {
    const auto ends = seq({{0, 0}, {20, 0}});
    const std::vector<Point<double>> quarters = {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}};
    // With densify the 20-long segment is split at step 5, which is below the third of the length
    // that step 10 exceeds. Without densify, or with a zero or negative step, only the ends come
    // out.
    EXPECT_EQ(sample(ends, 5, true), quarters);
    const std::vector<Point<double>> justEnds = {{0, 0}, {20, 0}};
    EXPECT_EQ(sample(ends, 10, true), justEnds);  // 10 / 20 > 1/3
    EXPECT_EQ(sample(ends, 5, false), justEnds);
    EXPECT_EQ(sample(ends, 0, true), justEnds);
    EXPECT_EQ(sample(ends, -5, true), justEnds);
}

TEST(SplineCurveTest, StraightPolylineIsSampledAtTheStep) {
    // Over a total length of 30 with step 5, samples fall at 0 to 25 and the end is appended. The
    // knots at 10 and 12 are not output for their own sake.
    const auto curve = sample(seq({{0, 0}, {10, 0}, {12, 0}, {30, 0}}), 5, false);
    ASSERT_EQ(curve.size(), 7u);  // 0, 5 ... 25, then the end
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(curve[i].x, 5.0 * i, 1e-9);
        EXPECT_NEAR(curve[i].y, 0.0, 1e-9);
    }
    EXPECT_NEAR(curve.back().x, 30.0, 1e-9);
}

TEST(SplineCurveTest, CurveThroughAnArcStaysNearTheCircle) {
    PointsSequence<double> arc;
    for (int deg = 0; deg <= 180; deg += 30) arc.add(Point<double>(100 * std::cos(deg * M_PI / 180), 100 * std::sin(deg * M_PI / 180)));
    // The arc length is about 314, so step 3 gives a little over 100 points, and the first and
    // last knots come out exactly.
    const auto curve = sample(arc, 3, false);
    EXPECT_NEAR(curve.front().x, 100, 1e-9);
    EXPECT_NEAR(curve.back().x, -100, 1e-9);
    EXPECT_NEAR(curve.back().y, 0, 1e-9);
    EXPECT_GT(curve.size(), 100u);  // about pi * 100 / 3
    for (std::size_t i = 0; i < curve.size(); ++i) {
        // The free ends of a natural spline bend a little less than the arc.
        EXPECT_NEAR(std::hypot(curve[i].x, curve[i].y), 100.0, 2.0) << i;
        // Only gaps between interior points are checked, because the gap to the appended end point
        // can be shorter than the step.
        if (i > 0 && i + 1 < curve.size()) {
            EXPECT_NEAR(std::hypot(curve[i].x - curve[i - 1].x, curve[i].y - curve[i - 1].y), 3.0, 0.1) << i;
        }
    }
}

TEST(SplineCurveTest, DegenerateInput) {
    // Fewer than two points give an empty curve.
    EXPECT_TRUE(sample(PointsSequence<double>(), 5, true).empty());
    EXPECT_TRUE(sample(seq({{3, 4}}), 5, true).empty());

    // Repeated points add nothing to the curve.
    EXPECT_EQ(sample(seq({{0, 0}, {0, 0}, {10, 5}, {10, 5}, {20, 0}, {20, 0}}), 2, false),
              sample(seq({{0, 0}, {10, 5}, {20, 0}}), 2, false));
    const std::vector<Point<double>> twice = {{4, 4}, {4, 4}};
    // When all points are equal, the output is that point twice.
    EXPECT_EQ(sample(seq({{4, 4}, {4, 4}, {4, 4}}), 5, true), twice);
    const std::vector<Point<double>> line = {{0, 0}, {9, 0}};
    // A trailing duplicate is dropped, leaving the two ends.
    EXPECT_EQ(sample(seq({{0, 0}, {9, 0}, {9, 0}}), 5, false), line);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Any non-finite coordinate gives an empty curve. So does a total length that overflows, since
    // 1e308 + 2e308 is infinite.
    EXPECT_TRUE(sample(seq({{0, 0}, {nan, 1}, {5, 5}}), 1, false).empty());
    EXPECT_TRUE(sample(seq({{0, 0}, {inf, 1}, {5, 5}}), 1, false).empty());
    EXPECT_TRUE(sample(seq({{0, 0}, {1e308, 0}, {-1e308, 0}}), 1, false).empty());  // length overflows

    // Steps that cannot advance give the two ends; a vanishing step is bounded.
    const auto bend = seq({{0, 0}, {1e6, 0}, {1e6, 1e6}});
    // A zero, negative or NaN step cannot advance, so only the two ends come out.
    for (const double step : {0.0, -1.0, nan}) EXPECT_EQ(sample(bend, step, false).size(), 2u) << step;
    // A tiny positive step is capped at maxSamples points plus the two ends.
    EXPECT_LE(sample(bend, 1e-300, false).size(), std::size_t(osk::CalcCurvePoints::maxSamples) + 2);
    EXPECT_LE(sample(seq({{0, 0}, {1e6, 0}}), 1e-300, true).size(), std::size_t(osk::CalcCurvePoints::maxSamples) + 2);
}

TEST(SplineCurveTest, IntegerSamplerRoundsIntoTheSink) {
    PointsSequence<int> points;
    points.add(Point<int>(0, 0));
    points.add(Point<int>(10, 1));
    points.add(Point<int>(20, 0));
    std::vector<Point<int>> got;
    // The sink lambda collects each rounded point as renderCurve walks the calculator.
    osk::renderCurve(osk::SplineCalculator(points, 5.0, [&got](const Point<int>& p) { got.push_back(p); }));

    PointsSequence<double> reference;
    // The double output is the unrounded reference, and each integer point must equal its
    // rounding.
    osk::calcSplinePoints(points, reference, 5.0, false);
    ASSERT_EQ(got.size(), reference.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], Point<int>(reference[i])) << i;
    EXPECT_EQ(got.front(), Point<int>(0, 0));
    EXPECT_EQ(got.back(), Point<int>(20, 0));

    PointsSequence<int> out;
    out.add(Point<int>(99, 99));
    osk::calcSplinePoints(points, out, 5.0, false);
    // The pre-filled (99, 99) is gone, so calcSplinePoints clears its output before writing.
    EXPECT_EQ(out.size(), got.size());  // cleared first
}

}  // namespace
