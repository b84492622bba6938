// Smooth value noise that repeats after a whole number of cells in both
// directions, so a bitmap made from it tiles without seams.
#pragma once

#include <cstdint>
#include <vector>

namespace osk {

class TilingNoise {
public:
    // cells x cells random values in 0..1, the same for the same seed.
    TilingNoise(int cells, uint32_t seed);

    // The noise at (u, v) in cell units, smoothly interpolated; repeats every `cells`.
    double at(double u, double v) const;
    int cells() const { return cells_; }

private:
    double cell(int x, int y) const;

    int cells_;
    std::vector<double> values_;
};

}  // namespace osk
