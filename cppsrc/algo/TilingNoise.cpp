/*
 * Fills a cells×cells grid with seeded uniform values and reads it through wrapping indices. at()
 * blends the four surrounding grid values with smoothstep weights, and because indices wrap modulo
 * cells, at(u + cells, v) equals at(u, v).
 */
#include "algo/TilingNoise.h"

#include <cmath>
#include <stdexcept>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_01.hpp>

namespace osk {

namespace {

// Smoothstep has zero slope at 0 and at 1, so the noise shows no creases at cell borders.
double smooth(double t) { return t * t * (3.0 - 2.0 * t); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

TilingNoise::TilingNoise(int cells, uint32_t seed) : cells_(cells) {
    if (cells < 1) throw std::invalid_argument("TilingNoise: at least one cell");
    values_.resize(static_cast<size_t>(cells) * cells);
    boost::random::mt19937 generator(seed);
    boost::uniform_01<double> uniform;
    for (double& v : values_) v = uniform(generator);
}

double TilingNoise::at(double u, double v) const {
    const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
    const double fx = smooth(u - x0), fy = smooth(v - y0);
    const double top = lerp(cell(x0, y0), cell(x0 + 1, y0), fx);
    const double bottom = lerp(cell(x0, y0 + 1), cell(x0 + 1, y0 + 1), fx);
    return lerp(top, bottom, fy);
}

double TilingNoise::cell(int x, int y) const {
    // The double modulo maps negative indices into range: with cells = 4, x = -1 gives -1 % 4 =
    // -1, then +4 = 3, and 3 % 4 = 3.
    x = ((x % cells_) + cells_) % cells_;
    y = ((y % cells_) + cells_) % cells_;
    return values_[static_cast<size_t>(y) * cells_ + x];
}

}  // namespace osk
