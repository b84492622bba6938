/*
 * Unit tests for the geometry templates. Integer points and rectangles built from doubles round
 * half away from zero. An Empty rectangle acts as the identity for union, and intersecting
 * disjoint rectangles gives an inverted box rather than an error. Point sequences convert, edit
 * and report bounds. Every test builds its own values and compares them with exact expected
 * results, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "algo/PointsSequence.h"

using namespace osk;

TEST(Point, RoundsHalfAwayFromZero) {
    struct Case { double in; int out; };
    // Each case goes through both the Point<int> constructor and roundToInt, so the two rounding
    // paths must agree; 2.5 giving 3 and -2.5 giving -3 rules out rounding half to even.
    for (const Case& c : {Case{0.5, 1}, Case{-0.5, -1}, Case{1.49, 1}, Case{-1.49, -1}, Case{2.5, 3}, Case{-2.5, -3}}) {
        EXPECT_EQ(Point<int>(c.in, 0.0).x, c.out) << c.in;
        EXPECT_EQ(roundToInt(c.in), c.out) << c.in;
    }
    Point<int> p(1, 1);
    // The expected (2, 0) shows the double offset is rounded before it is added: 1 + round(-0.5) =
    // 0, whereas rounding the sum 0.5 would give 1.
    p += Point<double>(0.5, -0.5);
    EXPECT_EQ(p, Point<int>(2, 0));
    // 2 * 1.25 = 2.5 rounds to 3, and 0 stays 0.
    p *= 1.25;
    EXPECT_EQ(p, Point<int>(3, 0));
    // Integer division truncates toward zero, so -7 / 2 is -3, not -4; the double version keeps
    // -3.5.
    EXPECT_EQ(Point<int>(-7, 7) / 2, Point<int>(-3, 3));
    EXPECT_DOUBLE_EQ((Point<double>(-7, 7) / 2).x, -3.5);
    // The expected 6 is the sum of absolute coordinate differences, 2.6 + 3.4. It is also 6 if the
    // double point is first rounded to (5, 0).
    EXPECT_EQ(Point<int>(2, 3).L_dist(Point<double>(4.6, -0.4)), 6);
}

TEST(Rect, EmptyIsUnionIdentity) {
    // Empty stores its bounds inverted, with left at the type's maximum and bottom at its minimum,
    // so the first real update replaces them outright.
    Rect<int> r(Rect<int>::Empty);
    EXPECT_FALSE(r.isValid());
    EXPECT_EQ(r.left(), std::numeric_limits<int>::max());
    EXPECT_EQ(r.bottom(), std::numeric_limits<int>::min());
    // Updating Empty with one point twice collapses the rectangle to that single point.
    r.update(Point<int>(3, 4), Point<int>(3, 4));
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r, Rect<int>(3, 4, 3, 4));
    // Adding Empty leaves the rectangle unchanged, because its extremes lose every min and max
    // comparison.
    r += Rect<int>(Rect<int>::Empty);
    EXPECT_EQ(r, Rect<int>(3, 4, 3, 4));
    r += Rect<int>(-1, 10, 0, 12);
    EXPECT_EQ(r, Rect<int>(-1, 4, 3, 12));
    Rect<double> d(Rect<double>::Empty);
    // For doubles Empty uses the largest finite double rather than infinity.
    EXPECT_EQ(d.left(), 1.7976931348623157e308);
    EXPECT_EQ(d.right(), -1.7976931348623157e308);
    // Default construction gives all zeros, which is a different value from Empty.
    EXPECT_EQ(Rect<int>(), Rect<int>(0, 0, 0, 0));
}

TEST(Rect, IntersectionMayInvertAndCalcIntersectionTests) {
    const Rect<int> a(0, 0, 5, 5), b(7, 0, 9, 5);
    // The rectangles are disjoint along x, so the intersection has left max(0, 7) = 7 and right
    // min(5, 9) = 5, an inverted box rather than a failure.
    const Rect<int> inv = a.intersection(b);
    EXPECT_LT(inv.right(), inv.left());
    Rect<int> out(1, 1, 1, 1);
    // When there is no overlap, calc_intersection returns false and leaves out untouched.
    EXPECT_FALSE(calc_intersection(a, b, out));
    EXPECT_EQ(out, Rect<int>(1, 1, 1, 1));
    // Edges touching at x = 5 count as overlap and yield a zero-width rectangle.
    EXPECT_TRUE(calc_intersection(a, Rect<int>(5, 2, 9, 9), out));
    EXPECT_EQ(out, Rect<int>(5, 2, 5, 5));
    // Each edge is rounded separately: 0.5 to 1, -0.5 to -1, 1.4 to 1 and 2.5 to 3.
    EXPECT_EQ(Rect<int>(Rect<double>(0.5, -0.5, 1.4, 2.5)), Rect<int>(1, -1, 1, 3));
}

TEST(Interval, IntersectCases) {
    struct Case { Interval<int> a, b; bool ok; Interval<int> out; };
    // Endpoints are inclusive, so {0,5} and {5,9} meet at 5, while {0,5} and {6,9} leave a gap.
    const Case cases[] = {
        {{0, 5}, {6, 9}, false, {}},
        {{0, 5}, {5, 9}, true, {5, 5}},
        {{0, 9}, {2, 3}, true, {2, 3}},
        {{2, 3}, {0, 9}, true, {2, 3}},
        {{1, 4}, {1, 4}, true, {1, 4}},
        {{0, 4}, {2, 8}, true, {2, 4}},
    };
    for (const Case& c : cases) {
        Interval<int> out;
        EXPECT_EQ(intersect(c.a, c.b, out), c.ok);
        // out is compared only on success; its contents after a failed intersect are not checked
        // here.
        if (c.ok) {
            EXPECT_EQ(out, c.out);
        }
    }
    // inside accepts an interval equal to the outer one, but (0, 9) is not inside (5, 10).
    EXPECT_TRUE(Interval<int>(0, 9).inside(Interval<int>(0, 9)));
    EXPECT_FALSE(Interval<int>(0, 9).inside(Interval<int>(5, 10)));
}

TEST(PointsSequence, EditingAndConversion) {
    PointsSequence<double> d;
    d.add(Point<double>(0.5, 1.5));
    d.add(Point<double>(-0.5, 2.4));
    d.add(Point<double>(3.0, 3.0));
    // Conversion rounds each point: (0.5, 1.5) becomes (1, 2) and (-0.5, 2.4) becomes (-1, 2).
    PointsSequence<int> s(d);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], Point<int>(1, 2));
    EXPECT_EQ(s[1], Point<int>(-1, 2));
    // close appends a copy of the first point, which gives four points.
    s.close();
    EXPECT_EQ(s.last(), s[0]);
    // The reversed order is (1,2), (3,3), (-1,2), (1,2).
    s.reverse();
    EXPECT_EQ(s[1], Point<int>(3, 3));
    // Dropping one point from each end leaves (3, 3) and (-1, 2). Adding (1, 1) then gives (4, 4)
    // and (0, 3), whose mean x is 2.
    s.removeFirst(1);
    s.removeLast(1);
    ASSERT_EQ(s.size(), 2u);
    s += Point<int>(1, 1);
    EXPECT_EQ(s[0], Point<int>(4, 4));
    EXPECT_DOUBLE_EQ(s.centroid().x, 2.0);
    // Scaling rounds back to integers: 4 * 0.5 = 2.
    s *= 0.5;
    EXPECT_EQ(s[0], Point<int>(2, 2));

    EXPECT_TRUE(d.isValidSequence());
    // A single NaN coordinate makes the whole sequence invalid.
    d.add(Point<double>(std::nan(""), 0.0));
    EXPECT_FALSE(d.isValidSequence());
}

TEST(PointsSequence, BoundsAndFourPointHelpers) {
    PointsSequence<int> s = createPointsSequence(Point<int>(1, 5), Point<int>(-2, 0), Point<int>(4, 4), Point<int>(0, 9));
    // The points span x -2..4 and y 0..9. Widening by 1.5 on every side gives (-3.5, -1.5, 5.5,
    // 10.5).
    const Rect<double> b = polygonBounds(s, 1.5);
    EXPECT_EQ(b, Rect<double>(-3.5, -1.5, 5.5, 10.5));
    // Both middle points are the midpoint (5, 2) of the two ends, and the last point is the far
    // end.
    const PointsSequence<int> line = createFourCollinearPoints(Point<int>(0, 0), Point<int>(10, 4));
    ASSERT_EQ(line.size(), 4u);
    EXPECT_EQ(line[1], Point<int>(5, 2));
    EXPECT_EQ(line[2], Point<int>(5, 2));
    EXPECT_EQ(line[3], Point<int>(10, 4));
    // An empty sequence gives invalid bounds, the same as Empty.
    EXPECT_FALSE(calcPointSequenceBounds(PointsSequence<int>()).isValid());
}

TEST(Vector2d, NormOfZeroIsNaN) {
    // norm divides by the length, so (3, 4) / 5 gives x = 0.6. The zero vector divides by zero and
    // gives NaN.
    EXPECT_DOUBLE_EQ(Vector2d(3, 4).norm().x, 0.6);
    EXPECT_TRUE(std::isnan(Vector2d().norm().x));
}
