/*
 * Tests the random wrappers in algo/Random.h draw by draw against Boost's MT19937 distributions,
 * so any change to the engine or a distribution shows up as a changed sequence. RandomFP yields
 * uniform values in [0, 1) and rounded integers. RandomInt draws from an inclusive range, and
 * RandomCoords draws points inside a box. random_shift_point moves a point by a random radius and
 * angle. Most tests build fresh generators with the default seed; the last test changes
 * process-wide clock seeding through seedClockFrom and calls useProcessorClock before it returns.
 */
#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_01.hpp>
#include <boost/random/uniform_int.hpp>
#include <boost/random/variate_generator.hpp>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "algo/Random.h"

namespace {

// The engine's sequences must be exactly those of Boost's classic
// distributions on a default-seeded MT19937.
template <typename T>
void expectSameAsBoostUniform01() {
    // Both sides start from the default seed, so the i-th values must match exactly; ASSERT stops
    // at the first divergence and reports which draw it was.
    osk::RandomFP<T> random;
    boost::mt19937 reference;
    boost::variate_generator<boost::mt19937&, boost::uniform_01<T>> draw(reference, boost::uniform_01<T>());
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(random(), draw()) << "draw " << i;
}

TEST(RandomFPTest, MatchesBoostUniform01ForFloatAndDouble) {
    expectSameAsBoostUniform01<double>();
    expectSameAsBoostUniform01<float>();
}

TEST(RandomFPTest, FirstDrawsArePinned) {
    osk::RandomFP<double> random;
    // 3499211612 / 2^32 and 581869302 / 2^32: the first MT19937 outputs for seed 5489.
    EXPECT_DOUBLE_EQ(random(), 3499211612.0 / 4294967296.0);
    EXPECT_DOUBLE_EQ(random(), 581869302.0 / 4294967296.0);
}

TEST(RandomFPTest, RandomIntRoundsHalfAwayFromZeroWithinZeroToN) {
    osk::RandomFP<double> random;
    osk::RandomFP<double> reference;
    for (int i = 0; i < 200; ++i) {
        const double u = reference();
        // The reference is 40 * u rounded half up, which for non-negative u equals half away from
        // zero. 0 and 40 each cover only half a unit of u, so they come up half as often as
        // interior values.
        const int expected = static_cast<int>(40 * u + 0.5);
        const int drawn = random.randomInt(40);
        ASSERT_EQ(drawn, expected);
        ASSERT_GE(drawn, 0);
        ASSERT_LE(drawn, 40);
    }
    // The first uniform value 0.8147... gives round(10 * 0.8147) = 8.
    osk::RandomFP<float> fresh;
    EXPECT_EQ(fresh.randomInt(10), 8);
    // With n = 0 the product is zero, so the result is 0 whatever the draw.
    EXPECT_EQ(fresh.randomInt(0), 0);
}

TEST(RandomBaseTest, RandomizeWithSeedRestartsTheSequence) {
    osk::RandomFP<double> a;
    osk::RandomFP<double> b;
    // a is reseeded before any draw and b after one. Matching outputs show that randomize discards
    // the engine's earlier position.
    a.randomize(1234);
    b();
    b.randomize(1234);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(a(), b());

    osk::RandomFP<double> reseeded;
    reseeded();
    // Reseeding with defaultSeed reproduces the first value pinned for a fresh generator.
    reseeded.randomize(osk::RandomBase::defaultSeed);
    EXPECT_DOUBLE_EQ(reseeded(), 3499211612.0 / 4294967296.0);
}

TEST(RandomBaseTest, ClockSeedingStaysInRange) {
    osk::RandomFP<float> random;
    // Whatever seed 0 leads to, every value must stay in [0, 1).
    random.randomize(0);
    for (int i = 0; i < 100; ++i) {
        const float u = random();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

TEST(RandomIntTest, MatchesBoostUniformIntAndStaysInRange) {
    struct Range {
        int low, high;
    };
    // The ranges include a one-value range, where 7..7 must always return 7, and the full int
    // range, where high - low does not fit in an int.
    for (const Range r : {Range{0, 100}, Range{-5, 5}, Range{7, 7}, Range{INT_MIN, INT_MAX}}) {
        osk::RandomInt random(r.low, r.high);
        boost::mt19937 reference;
        boost::variate_generator<boost::mt19937&, boost::uniform_int<int>> draw(reference,
                                                                              boost::uniform_int<int>(r.low, r.high));
        for (int i = 0; i < 500; ++i) {
            const int v = random();
            ASSERT_EQ(v, draw()) << r.low << ".." << r.high << " draw " << i;
            ASSERT_GE(v, r.low);
            ASSERT_LE(v, r.high);
        }
    }
}

TEST(RandomIntTest, FirstDrawsArePinned) {
    osk::RandomInt whole(INT_MIN, INT_MAX);
    // For the full range the draw is the raw first engine output shifted by INT_MIN, with no
    // scaling.
    EXPECT_EQ(whole(), 3499211612LL + INT_MIN);
    osk::RandomInt percent(0, 100);
    EXPECT_EQ(percent(), 82);
}

TEST(RandomIntTest, InvertedRangeIsRejected) {
    // A low bound above the high bound throws runtime_error at construction.
    EXPECT_THROW(osk::RandomInt(1, 0), std::runtime_error);
}

TEST(RandomCoordsTest, PointsStayInsideAndCoverTheCorners) {
    // The argument is the inclusive maximum corner, so x runs 0..3 and y 0..2, twelve cells in
    // all.
    osk::RandomCoords coords(osk::Point<int>(3, 2));
    bool seenMin = false, seenMax = false;
    for (int i = 0; i < 2000; ++i) {
        const osk::Point<int> p = coords();
        ASSERT_GE(p.x, 0);
        ASSERT_LE(p.x, 3);
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.y, 2);
        seenMin |= p == osk::Point<int>(0, 0);
        seenMax |= p == osk::Point<int>(3, 2);
    }
    EXPECT_TRUE(seenMin);
    EXPECT_TRUE(seenMax);

    // A zero corner leaves only one possible point.
    osk::RandomCoords single(osk::Point<int>(0, 0));
    EXPECT_EQ(single(), osk::Point<int>(0, 0));
}

TEST(RandomCoordsTest, SeededPointsFollowTheBoostSequences) {
    // x from the seed, y from the first x draw; each point draws y first.
    boost::mt19937 xEngine(77u);
    boost::uniform_int<int> xRange(0, 640), yRange(0, 480);
    // The y engine is seeded from the first x draw, which uses it up, so the first point's x is
    // the second x draw.
    boost::mt19937 yEngine(static_cast<uint32_t>(xRange(xEngine)));
    osk::RandomCoords coords(osk::Point<int>(640, 480), 77u);
    for (int i = 0; i < 100; ++i) {
        // Within each point y is drawn before x, the same order coords() uses.
        const int y = yRange(yEngine);
        const int x = xRange(xEngine);
        ASSERT_EQ(coords(), osk::Point<int>(x, y)) << "point " << i;
    }

    // A first x draw of 0 seeds y with 0 as well, not from the clock.
    osk::RandomCoords a(osk::Point<int>(0, 1000), 1u), b(osk::Point<int>(0, 1000), 2u);
    // With x range 0..0 every x draw is 0, so both generators seed y with 0 and agree despite
    // different seeds.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(a(), b());
}

TEST(RandomShiftPointTest, UsesFirstDrawForRadiusAndSecondForAngle) {
    osk::RandomFP<double> rng;
    osk::RandomFP<double> reference;
    // The reference takes the same two draws rng will use: the first scales the radius and the
    // second sets the angle.
    const double u1 = reference();
    const double u2 = reference();
    const osk::Point<double> p = osk::random_shift_point(rng, osk::Point<double>(10.0, -4.0), 5.0);
    // The expected offset is 5 * u1 along the angle 2 * pi * u2.
    EXPECT_NEAR(p.x, 10.0 + 5.0 * u1 * std::cos(2 * M_PI * u2), 1e-12);
    EXPECT_NEAR(p.y, -4.0 + 5.0 * u1 * std::sin(2 * M_PI * u2), 1e-12);

    for (int i = 0; i < 200; ++i) {
        const osk::Point<double> q = osk::random_shift_point(rng, osk::Point<double>(0.0, 0.0), 3.0);
        // Because u1 < 1 the shift never exceeds the radius; the tolerance only covers rounding.
        ASSERT_LE(std::hypot(q.x, q.y), 3.0 + 1e-12);
    }
}

}  // namespace

TEST(ClockSeedTest, ASeededRunRepeatsAndDiffersFromOtherSeeds) {
    // The lambda seeds the clock source, builds two coordinate generators from it and interleaves
    // four points from each into 16 values.
    auto draws = [](uint32_t seed) {
        osk::RandomBase::seedClockFrom(seed);
        osk::RandomCoords first(osk::Point<int>(1000, 1000)), second(osk::Point<int>(1000, 1000));
        std::vector<int> values;
        for (int i = 0; i < 4; ++i) {
            const auto a = first(), b = second();
            values.insert(values.end(), {a.x, a.y, b.x, b.y});
        }
        return values;
    };
    const std::vector<int> run = draws(42);
    // The same clock seed reproduces the run, and a different seed changes it.
    EXPECT_EQ(draws(42), run);
    EXPECT_NE(draws(43), run);
    // Two generators made one after the other do not share their seed.
    EXPECT_NE(std::vector<int>(run.begin(), run.begin() + 2), std::vector<int>(run.begin() + 2, run.begin() + 4));
    // Ends by calling useProcessorClock so that later tests do not run on the seeded clock.
    osk::RandomBase::useProcessorClock();
}
