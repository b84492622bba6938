// Plain, unoptimised feature extraction written straight from the definitions of
// the steps; the engine's optimised steps must reproduce it bit for bit.
#pragma once

#include <cstdint>
#include <vector>

#include "image/ImageRGBA.h"

namespace featref {

using Bytes = std::vector<unsigned char>;
using Shorts = std::vector<int16_t>;
using Floats = std::vector<float>;

void splitColorAndGray(const osk::ImageRGBA& image, Bytes& lightness, Bytes& hueSat);
Bytes gaussianFilter(const Bytes& src, int W, int H);
Bytes repeatGaussian(Bytes plane, int W, int H, int passes);
Shorts sobel_x(const Bytes& plane, int W, int H);
Shorts sobel_y(const Bytes& plane, int W, int H);
Floats dirBlockJain(const Shorts& gx, const Shorts& gy, int W, int H, int B);
Floats resize(const Floats& src, int sw, int sh, int dw, int dh);
unsigned char tanbyte2(float y, float x);
Bytes smoothBlockJain(const Floats& angles, int W, int H, int B);
Bytes cannyEdgeDetector(const Bytes& plane, int W, int H);
void skeleton(Bytes& edges, int W, int H);
osk::ImageRGBA extractFeatures(const osk::ImageRGBA& source);

}  // namespace featref
