/*
 * Implements the pixel tests of the brush samplers. readableSize gives an image's readable extent,
 * or 0 x 0 when it is not valid. processPoint accumulates a point only when it lies inside that
 * extent. sampledArea returns the same region as an inclusive rectangle, and Common::sample checks
 * it once per line. The OF variant accepts only where the source and the feature map overlap.
 */
#include "sampling/Samplers.h"

#include <algorithm>

namespace osk {

namespace {

// Width and height of the pixels an image can be read at; 0 x 0 when it holds none.
Point<int> readableSize(const ImageRGBA& image) {
    if (!image.isValid()) return Point<int>(0, 0);
    return Point<int>(static_cast<int>(image.width), static_cast<int>(image.height));
}

// Right and bottom are inclusive: 640 x 480 gives (0, 0, 639, 479), and 0 x 0 gives the inverted
// (0, 0, -1, -1), which wideSample treats as nothing to sample.
Rect<int> areaOfSize(const Point<int>& size) { return Rect<int>(0, 0, size.x - 1, size.y - 1); }

bool inside(int x, int y, const Point<int>& size) { return x >= 0 && y >= 0 && x < size.x && y < size.y; }

}  // namespace

void PathSamplerO::resetSums() {
    for (int h = 0; h < 2; ++h) count[h] = sum2[h] = sum1[h] = sum0[h] = 0;
}

bool ProcessPointO::processPoint(int x, int y) {
    if (!inside(x, y, readableSize(source))) return false;
    accumulate(x, y);
    return true;
}

Rect<int> ProcessPointO::sampledArea() const { return areaOfSize(readableSize(source)); }

bool ProcessPointOF::processPoint(int x, int y) {
    if (!inside(x, y, readableSize(featureMap)) || !inside(x, y, readableSize(source))) return false;
    accumulate(x, y);
    return true;
}

Rect<int> ProcessPointOF::sampledArea() const {
    const Point<int> map = readableSize(featureMap), src = readableSize(source);
    return areaOfSize(Point<int>(std::min(map.x, src.x), std::min(map.y, src.y)));
}

}  // namespace osk
