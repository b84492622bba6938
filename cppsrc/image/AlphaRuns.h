// Finding the covered pixels of a layer row (alpha not zero). Stroke layers are
// mostly empty, so the blends and fills that only change covered pixels step over
// the empty stretches a few pixels at a time instead of testing every pixel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace osk {

constexpr uint32_t alphaMask = 0xff000000u;

// The first index in [from, end) whose pixel has a non-zero alpha, or end.
inline std::size_t skipTransparent(const uint32_t* row, std::size_t from, std::size_t end) {
    while (from + 8 <= end) {
        const uint32_t* p = row + from;
        if (((p[0] | p[1] | p[2] | p[3] | p[4] | p[5] | p[6] | p[7]) & alphaMask) != 0) break;
        from += 8;
    }
    while (from < end && (row[from] & alphaMask) == 0) ++from;
    return from;
}

// The first index in [from, end) whose pixel is fully transparent, or end.
inline std::size_t skipCovered(const uint32_t* row, std::size_t from, std::size_t end) {
    while (from < end && (row[from] & alphaMask) != 0) ++from;
    return from;
}

// The layer columns [firstCol, lastCol) and rows [firstRow, lastRow) that land
// inside an image of imageWidth x imageHeight pixels when the layer's first pixel
// lands at (x, y).
struct LayerOverlap {
    long long firstCol;
    long long lastCol;
    long long firstRow;
    long long lastRow;

    bool empty() const { return firstCol >= lastCol || firstRow >= lastRow; }
};

inline LayerOverlap layerOverlap(uint32_t imageWidth, uint32_t imageHeight, int x, int y, uint32_t layerWidth,
                                 uint32_t layerHeight) {
    return {std::max(0LL, -static_cast<long long>(x)),
            std::min<long long>(layerWidth, static_cast<long long>(imageWidth) - x),
            std::max(0LL, -static_cast<long long>(y)),
            std::min<long long>(layerHeight, static_cast<long long>(imageHeight) - y)};
}

// Calls run(first, last) for every run [first, last) of covered pixels within
// [begin, end) of the row, left to right.
template <typename Run>
void forEachCoveredRun(const uint32_t* row, std::size_t begin, std::size_t end, Run run) {
    std::size_t first = skipTransparent(row, begin, end);
    while (first < end) {
        const std::size_t last = skipCovered(row, first, end);
        run(first, last);
        first = skipTransparent(row, last, end);
    }
}

}  // namespace osk
