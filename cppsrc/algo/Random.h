// Random sources of the engine: a Mersenne twister (MT19937) behind a uniform
// real generator, a uniform integer generator and a random point generator.
// Sequences are those of Boost.Random, so a given seed always paints the same.
#pragma once

#include <cmath>
#include <cstdint>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_01.hpp>
#include <boost/random/uniform_int.hpp>

#include "algo/Point.h"

namespace osk {

// Owns the generator. A new generator starts from the MT19937 default seed.
class RandomBase {
public:
    static constexpr uint32_t defaultSeed = 5489u;

    RandomBase() : generator(defaultSeed) {}

    // Seed 0 means "from the processor clock": the C library generator is
    // seeded with clock() and its next number becomes the seed.
    void randomize(uint32_t seed);
    // The seed randomize(0) uses.
    static uint32_t clockSeed();
    // From now on clock seeds come from a sequence started at seed instead of the
    // processor clock, so a whole run of the program repeats exactly.
    static void seedClockFrom(uint32_t seed);
    // Back to seeds from the processor clock.
    static void useProcessorClock();

    boost::random::mt19937& engine() { return generator; }

protected:
    boost::random::mt19937 generator;
};

// Uniform values in [0, 1) of type T (float or double): generator output
// divided by 2^32, as Boost's uniform_01 draws them.
template <typename T>
class RandomFP : public RandomBase {
public:
    T operator()() { return distribution(generator); }

    // n times the next uniform value, rounded half away from zero: 0..n.
    int randomInt(int n) {
        const T scaled = static_cast<T>(n) * (*this)();
        return roundToInt(static_cast<double>(scaled));
    }

private:
    boost::uniform_01<T> distribution;
};

// Uniform integers on the closed range [low, high].
class RandomInt : public RandomBase {
public:
    // Throws std::runtime_error "Invalid random range" when low > high.
    RandomInt(int low, int high);

    int operator()() { return distribution(generator); }
    int low() const { return distribution.min(); }
    int high() const { return distribution.max(); }

private:
    boost::uniform_int<int> distribution;
};

// Random pixel positions in [0, max.x] x [0, max.y]. The x generator is
// clock-seeded, or seeded with the given seed so that a run can be repeated;
// the y generator is seeded with the first x draw.
class RandomCoords {
public:
    explicit RandomCoords(const Point<int>& maxPoint);
    RandomCoords(const Point<int>& maxPoint, uint32_t seed);

    // Draws y first, then x.
    Point<int> operator()();

private:
    RandomInt xGenerator;
    RandomInt yGenerator;
};

// A point at a uniformly drawn radius (0..radius) and angle around p.
// Draws the radius fraction first, then the angle fraction.
template <typename Rng>
Point<double> random_shift_point(Rng& rng, const Point<double>& p, double radius) {
    const double u1 = rng();
    const double u2 = rng();
    const double r = radius * u1;
    const double angle = 2.0 * M_PI * u2;
    return Point<double>(p.x + r * std::cos(angle), p.y + r * std::sin(angle));
}

}  // namespace osk
