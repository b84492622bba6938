/*
 * Tests calcDir, which turns a vector into an 8-bit direction code, the directionCorrection table,
 * and Turtle, which walks pixel by pixel along such a code. Code 0 points along +x, and codes grow
 * through -y at 63, -x at 128 and +y at 192. A Turtle moves its primary pixel each step, keeps an
 * accumulator acc, and splits a weight of 255 between the primary pixel and a secondary neighbour.
 * getFloatPos blends those two pixels into a sub-pixel position. One test ties the parts together:
 * walking a vector's code must follow the vector's angle to within 2.5 degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "algo/Turtle.h"

namespace {

using osk::Point;
using osk::Turtle;

TEST(CalcDirTest, CodesOfKnownVectors) {
    struct Case {
        double x, y;
        int code;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, NaN and infinite components all map to code 0, the same code as +x.
    const Case cases[] = {
        {1, 0, 0},     {0, -1, 63},   {-1, 0, 128},  {0, 1, 192},  // quarter turns are 63.75 apart
        {1, -1, 31},   {1, 1, 224},   {-1, 1, 160},  {3, 1, 240},  {-2, -5, 81}, {5, -1, 10},
        {1, 0.01, 255},  // just below +x wraps round to the last code
        {0, 0, 0},     {nan, 1, 0},   {1, nan, 0},   {inf, 1, 0},  {1, -inf, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(osk::calcDir(c.x, c.y), c.code) << "(" << c.x << ", " << c.y << ")";

    // The two-point form uses end minus start: (5 - 2, 2 - 3) = (3, -1).
    EXPECT_EQ(osk::calcDir(Point<int>(2, 3), Point<int>(5, 2)), osk::calcDir(3.0, -1.0));
    EXPECT_EQ(osk::calcDir(osk::Vector2d(0, -7)), 63);
}

TEST(CalcDirTest, CorrectionTableAnchors) {
    // These pin both ends of the table and both sides of the step between indices 156 and 157; a
    // negative index gives the same value as index 0.
    EXPECT_FLOAT_EQ(osk::directionCorrection(0), 1.463f);
    EXPECT_FLOAT_EQ(osk::directionCorrection(156), 1.0f);
    EXPECT_FLOAT_EQ(osk::directionCorrection(157), 0.853f);
    EXPECT_FLOAT_EQ(osk::directionCorrection(313), 0.839f);
    EXPECT_FLOAT_EQ(osk::directionCorrection(-1), 1.463f);
}

// The correction exists so that walking the code of a vector follows the
// vector's Euclidean direction.
TEST(CalcDirTest, WalkingTheCodeFollowsTheVector) {
    // Every 7 degrees around the circle gets 2000 steps. remainder wraps the angle error into
    // [-pi, pi], so 359 against 1 degree counts as 2.
    for (int degrees = 0; degrees < 360; degrees += 7) {
        const double angle = degrees * M_PI / 180.0;
        const double vx = std::cos(angle), vy = std::sin(angle);
        Turtle walker(Point<int>(0, 0), osk::calcDir(vx, vy));
        for (int i = 0; i < 2000; ++i) walker.step();
        const double walked = std::atan2(walker.y, walker.x);
        const double error = std::remainder(walked - angle, 2 * M_PI);
        EXPECT_LT(std::abs(error), 2.5 * M_PI / 180.0) << degrees << " degrees";
    }
}

TEST(TurtleTest, FreshWalker) {
    // A fresh walker has all its weight on the start pixel, with the secondary on the same pixel,
    // so its float position and bounds are the start point.
    const Turtle walker(Point<int>(4, 7), 99);
    EXPECT_EQ(walker.position(), Point<int>(4, 7));
    EXPECT_EQ(walker.primary, Point<int>(4, 7));
    EXPECT_EQ(walker.secondary, Point<int>(4, 7));
    EXPECT_EQ(walker.primaryWeight, 255);
    EXPECT_EQ(walker.secondaryWeight, 0);
    EXPECT_EQ(walker.acc, 0);
    EXPECT_EQ(walker.direction, 99);
    EXPECT_EQ(walker.getFloatPos(), Point<double>(4.0, 7.0));
    EXPECT_EQ(walker.bounds(), osk::Rect<int>(4, 7, 4, 7));
}

TEST(TurtleTest, FirstStepBySector) {
    struct Case {
        int direction;
        Point<int> moved, secondary;
    };
    // From (0, 0); the secondary pixel is taken after the move.
    const Case cases[] = {
        {0, {1, 0}, {1, -1}},     {31, {1, 0}, {1, -1}},   {32, {0, -1}, {1, -1}},   {64, {0, -1}, {-1, -1}},
        {95, {0, -1}, {-1, -1}},  {96, {-1, 0}, {-1, -1}}, {128, {-1, 0}, {-1, 1}},  {159, {-1, 0}, {-1, 1}},
        {160, {0, 1}, {-1, 1}},   {191, {0, 1}, {-1, 1}},  {192, {0, 1}, {1, 1}},    {223, {0, 1}, {1, 1}},
        {224, {1, 0}, {1, 1}},    {255, {1, 0}, {1, 1}},
    };
    // The move follows the nearest axis: 0..31 and 224..255 go +x, 32..95 go -y, 96..159 go -x and
    // 160..223 go +y. The secondary is the diagonal neighbour on the side the code leans toward.
    // After one step sum equals the code, and the primary weight is never the lighter one.
    for (const Case& c : cases) {
        Turtle walker(Point<int>(0, 0), static_cast<uint8_t>(c.direction));
        walker.step();
        EXPECT_EQ(walker.position(), c.moved) << c.direction;
        EXPECT_EQ(walker.primary, c.moved) << c.direction;
        EXPECT_EQ(walker.secondary, c.secondary) << c.direction;
        EXPECT_EQ(walker.sum, c.direction);
        EXPECT_EQ(walker.primaryWeight + walker.secondaryWeight, 255);
        EXPECT_GE(walker.primaryWeight, walker.secondaryWeight);
    }
}

TEST(TurtleTest, AxisDirectionKeepsFullWeight) {
    // Code 0 is pure +x, so each step is one pixel right and the secondary gets no weight.
    Turtle walker(Point<int>(0, 0), 0);
    for (int i = 1; i <= 10; ++i) {
        walker.step();
        ASSERT_EQ(walker.position(), Point<int>(i, 0));
        ASSERT_EQ(walker.primaryWeight, 255);
        ASSERT_EQ(walker.secondaryWeight, 0);
        ASSERT_EQ(walker.getFloatPos(), Point<double>(i, 0.0));
    }
}

TEST(TurtleTest, DiagonalAlternatesAxesAndSplitsWeights) {
    // Code 32 alternates axes. After the first step the weights are 128 on (0,-1) and 127 on
    // (1,-1), so getFloatPos gives x = 127/255, and the bounds cover both pixels. After 100 steps
    // the walk is 50 each way.
    Turtle walker(Point<int>(0, 0), 32);
    walker.step();  // s = 32: up first
    EXPECT_EQ(walker.position(), Point<int>(0, -1));
    EXPECT_EQ(walker.acc, -32);
    EXPECT_EQ(walker.frac, -32);
    EXPECT_EQ(walker.primaryWeight, 128);
    EXPECT_EQ(walker.secondaryWeight, 127);
    const Point<double> pos = walker.getFloatPos();
    EXPECT_NEAR(pos.x, 127.0 / 255.0, 1e-12);
    EXPECT_NEAR(pos.y, -1.0, 1e-12);
    EXPECT_EQ(walker.bounds(), osk::Rect<int>(0, -1, 1, -1));

    walker.step();  // s = 0: then right
    EXPECT_EQ(walker.position(), Point<int>(1, -1));
    EXPECT_EQ(walker.acc, 0);
    for (int i = 0; i < 98; ++i) walker.step();
    EXPECT_EQ(walker.position(), Point<int>(50, -50));
}

// acc is carried as a full integer; a very long walk must still step the same
// way it did near the start (only whole turns of acc may be dropped).
TEST(TurtleTest, HugeAccumulatorStepsLikeItsRemainder) {
    Turtle far(Point<int>(0, 0), 240);
    Turtle near(Point<int>(0, 0), 240);
    // This value differs from 40 only by 4194288 * 256, a whole multiple of 256.
    far.acc = (1 << 30) - 16 * 256 + 40;
    near.acc = 40;
    for (int i = 0; i < 5000; ++i) {
        far.step();
        near.step();
        // Position, secondary pixel, weight and sum must all match on every step.
        ASSERT_EQ(far.position(), near.position()) << i;
        ASSERT_EQ(far.secondary, near.secondary) << i;
        ASSERT_EQ(far.primaryWeight, near.primaryWeight) << i;
        ASSERT_EQ(far.sum, near.sum) << i;
    }
}

}  // namespace
