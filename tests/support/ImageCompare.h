// Comparing test images pixel for pixel.
#pragma once

#include <cstring>

#include "image/ImageRGBA.h"

namespace osk_test {

// Same width and height and the same bytes in every pixel.
inline bool samePixels(const osk::ImageRGBA& a, const osk::ImageRGBA& b) {
    return a.width == b.width && a.height == b.height &&
           (a.byteSize == 0 || std::memcmp(a.pixels, b.pixels, a.byteSize) == 0);
}

}  // namespace osk_test
