/*
 * Tests the Bezier subdivision, the normal-shifting of polylines and the implicit line form.
 * subdivide runs a BezierCalculator through renderCurve and collects each point in the order it is
 * emitted. bezierAt computes a cubic in Bernstein form as the reference for where each piece
 * starts. At depth d the calculator yields 2^d pieces of four points each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "algo/Bezier.h"
#include "algo/Line.h"

namespace {

using osk::Point;
using osk::PointsSequence;

template <typename T>
std::vector<Point<T>> subdivide(const PointsSequence<T>& control, int depth) {
    std::vector<Point<T>> out;
    osk::renderCurve(osk::BezierCalculator(control, depth, [&out](const Point<T>& p) { out.push_back(p); }));
    return out;
}

// The weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8, 1/8, and t = 0 and 1 give the end
// points.
Point<double> bezierAt(const PointsSequence<double>& c, double t) {
    const double s = 1 - t;
    const double w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
    return Point<double>(w0 * c[0].x + w1 * c[1].x + w2 * c[2].x + w3 * c[3].x,
                         w0 * c[0].y + w1 * c[1].y + w2 * c[2].y + w3 * c[3].y);
}

TEST(BezierCalculatorTest, PiecesLieOnTheCurveAndJoin) {
    const auto control = osk::createPointsSequence(Point<double>(0, 0), Point<double>(10, 40), Point<double>(50, -20),
                                                   Point<double>(60, 10));
    for (const int depth : {0, 3, 5}) {
        const auto out = subdivide(control, depth);
        // Depth 3 gives 8 pieces and 32 points.
        const std::size_t pieces = std::size_t(1) << depth;
        ASSERT_EQ(out.size(), 4 * pieces) << depth;
        EXPECT_EQ(out.front(), control[0]);
        EXPECT_EQ(out.back(), control[3]);
        for (std::size_t k = 0; k < pieces; ++k) {
            // Piece k starts at t = k / pieces, for example t = 0.25 for k = 2 at depth 3, so the
            // split is even in the parameter.
            const Point<double> expected = bezierAt(control, double(k) / pieces);
            EXPECT_NEAR(out[4 * k].x, expected.x, 1e-9);
            EXPECT_NEAR(out[4 * k].y, expected.y, 1e-9);
            if (k > 0) {
                // The last point of one piece must equal the first of the next exactly, not just
                // nearly.
                EXPECT_EQ(out[4 * k], out[4 * k - 1]) << "joint " << k;
            }
        }
    }
}

// Halving -3 gives -1 when truncating toward zero, where flooring would give -2. The next levels
// give (-1 + -3) / 2 = -2, then -2.5 truncated to -2, which is the first piece expected.
TEST(BezierCalculatorTest, IntegerMidpointsTruncateTowardZero) {
    const auto control = osk::createPointsSequence(Point<int>(0, 0), Point<int>(-3, -3), Point<int>(-3, -3),
                                                   Point<int>(-3, -3));
    const std::vector<Point<int>> expected = {{0, 0},   {-1, -1}, {-2, -2}, {-2, -2},
                                              {-2, -2}, {-3, -3}, {-3, -3}, {-3, -3}};
    EXPECT_EQ(subdivide(control, 1), expected);
}

TEST(BezierCalculatorTest, DegenerateControlPoints) {
    const Point<int> p(7, -2);
    const auto same = subdivide(osk::createPointsSequence(p, p, p, p), 5);
    // Depth 5 gives 32 pieces of 4 points each.
    ASSERT_EQ(same.size(), 128u);
    for (const auto& q : same) EXPECT_EQ(q, p);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Point<double> n(nan, 1.0);
    // A NaN coordinate still yields 8 pieces; only the count is checked.
    EXPECT_EQ(subdivide(osk::createPointsSequence(n, n, n, Point<double>(1, 1)), 3).size(), 32u);

    PointsSequence<int> three;
    three.add(p);
    three.add(p);
    three.add(p);
    // Three control points are refused with a runtime_error.
    EXPECT_THROW(subdivide(three, 2), std::runtime_error);
}

PointsSequence<double> polyline(std::initializer_list<Point<double>> points) {
    PointsSequence<double> s;
    for (const auto& p : points) s.add(p);
    return s;
}

void expectNear(const Point<double>& actual, const Point<double>& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(ShiftBezierTest, ZeroAmplitudeMovesAlongTheNormals) {
    // A right turn: the first segment runs along +x, the second along +y.
    osk::ShiftBezier shift(0.0, polyline({{0, 0}, {10, 0}, {10, 10}}));
    // With no amplitude each point moves k along the left normal of its direction, so +x gives (0,
    // 1). The corner uses the mean of (0, 1) and (-1, 0), scaled to length k.
    const double k = 3.0;
    const auto moved = shift(k);
    ASSERT_EQ(moved.size(), 3u);
    expectNear(moved[0], Point<double>(0, k));
    expectNear(moved[1], Point<double>(10 - k / std::sqrt(2.0), k / std::sqrt(2.0)));
    expectNear(moved[2], Point<double>(10 - k, 10));

    // Going backwards flips the normals.
    osk::ShiftBezier back(0.0, polyline({{10, 0}, {0, 0}}));
    const auto b = back(k);
    expectNear(b[0], Point<double>(10, -k));
    expectNear(b[1], Point<double>(0, -k));
}

TEST(ShiftBezierTest, JitterStaysWithinHalfTheAmplitude) {
    const auto line = polyline({{0, 0}, {20, 0}, {40, 0}});
    // Amplitude 4 adds an offset in [-2, 2) along the normal on top of k, which gives the bounds
    // checked on y.
    osk::ShiftBezier shift(4.0, line);
    bool varied = false;
    for (int round = 0; round < 50; ++round) {
        const auto moved = shift(1.0);
        ASSERT_EQ(moved.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(moved[i].x, line[i].x, 1e-9);  // the normal of a horizontal line has no x part
            EXPECT_GE(moved[i].y, 1.0 - 2.0 - 1e-9);
            EXPECT_LT(moved[i].y, 1.0 + 2.0);
            varied |= std::abs(moved[i].y - 1.0) > 1e-6;
        }
    }
    EXPECT_TRUE(varied);
}

TEST(ShiftBezierTest, DegeneratePolylines) {
    EXPECT_TRUE(osk::ShiftBezier(1.0, PointsSequence<double>())(2.0).empty());

    // A lone point has no direction, and the expected result shows it moving k along +y.
    const auto single = osk::ShiftBezier(0.0, polyline({{5, 5}}))(2.0);
    ASSERT_EQ(single.size(), 1u);
    expectNear(single[0], Point<double>(5, 7));

    const auto coincident = osk::ShiftBezier(1.0, polyline({{5, 5}, {5, 5}, {5, 5}}))(2.0);
    ASSERT_EQ(coincident.size(), 3u);
    EXPECT_TRUE(coincident.isValidSequence());
}

// A = -(6 - 2) = -4, B = 4 - 1 = 3, and C = -(A*1 + B*2) = -2. The distance to (4, 2) is |-16 + 6
// - 2| / 5 = 2.4, and two equal points give 0 / 0, a NaN.
TEST(LineTest, ImplicitFormAndDistance) {
    const osk::Line line(Point<double>(1, 2), Point<double>(4, 6));
    const auto f = line.implicitForm();
    EXPECT_DOUBLE_EQ(f.A, -4);
    EXPECT_DOUBLE_EQ(f.B, 3);
    EXPECT_DOUBLE_EQ(f.C, -2);
    EXPECT_DOUBLE_EQ(line.orthogonalDistance(Point<double>(4, 2)), 2.4);
    EXPECT_DOUBLE_EQ(line.orthogonalDistance(Point<double>(7, 10)), 0.0);
    EXPECT_TRUE(std::isnan(osk::Line(Point<double>(3, 3), Point<double>(3, 3)).orthogonalDistance(Point<double>(0, 0))));
}

}  // namespace
