// Feature map of a photograph: the direction field and edge map that automatic
// strokes follow.
//
// Feature-map pixel word (by bit position):
//   24-31  direction code (256 codes per full turn) of the smoothed block orientation
//   16-23  inverted lightness, 255 - round(L * 255)
//    8-15  hue and saturation, round(H * 31) * 8 + round(S * 7)
//    7     edge flag (thinned edge map)
//    0-6   smoothed gradient magnitude / 2; a pixel carries a direction when these
//          bits are not all zero
//
// The steps below work on planes: one value per pixel, row-major, width W and
// height H, running top-down (plane row r is image row H - 1 - r). "Upper" means
// plane row r - 1.
#pragma once

#include <cstdint>
#include <functional>

#include "image/ImageRGBA.h"

namespace osk {

// Receives a percentage; the result is ignored (extraction cannot be cancelled).
using ProgressCallback = std::function<bool(int)>;

// Builds the feature map of source (resized to the source's size). Reports 0, 5, 10,
// 20, 50, 60, 90 and 100. Throws "Error allocating memory. Size must be greater than
// zero" for an empty source and "Error allocating memory" when a plane cannot be
// allocated; featureMap is left unchanged whenever it throws.
void extractFeatures(const ImageRGBA& source, ImageRGBA& featureMap, const ProgressCallback& progress);

// 5x5 Gaussian (kernel sum / 159, clamped to 255); the two-pixel border keeps the
// source values. src and dst must not overlap.
void gaussianFilter(const unsigned char* src, unsigned char* dst, int W, int H);
// gaussianFilter applied `passes` times; the result stays in plane.
void repeatGaussian(unsigned char* plane, int W, int H, int passes);

// Vertical difference: (upper-left + 2 upper + upper-right) - (lower-left + 2 lower +
// lower-right). The one-pixel border of out is 0.
void sobel_x(const unsigned char* plane, int16_t* out, int W, int H);
// Horizontal difference: (upper-left + 2 left + lower-left) - (upper-right + 2 right +
// lower-right). The one-pixel border of out is 0.
void sobel_y(const unsigned char* plane, int16_t* out, int W, int H);

// Block orientation (least squares over gradient pairs) on a (W / B) x (H / B) grid of
// angles; blocks are centred every B pixels from B / 2 and span B + 1 pixels. Cells no
// block reaches are 0.
void DirBlockJain(float* angles, const int16_t* gx, const int16_t* gy, int W, int H, int B);
// Upsamples cos and sin of the grid angles to W x H, reads them at mirrored positions
// near the border and turns them into direction codes.
void SmoothBlockJain(const float* angles, unsigned char* directions, int W, int H, int B);
// DirBlockJain followed by SmoothBlockJain.
void filterJain(const int16_t* gx, const int16_t* gy, unsigned char* directions, int W, int H, int B);

// Bilinear upsampling of a float grid (sw x sh) to dw x dh. Outputs whose source cell
// touches the grid border, and the last output row and column, are 0.
void resize(const float* src, float* dst, int sw, int sh, int dw, int dh);

// Direction code of the orientation given by a doubled angle (y, x): half the angle,
// as a code in 0..255.
unsigned char tanbyte2(float y, float x);
// codes[i] = tanbyte2(ys[i], xs[i]) for i < n, computed without atan2 for all but a
// few inputs.
void tanbyte2Row(const float* ys, const float* xs, unsigned char* codes, int n);

// Simplified Canny: one Gaussian pass, then a pixel is an edge (255) when its gradient
// magnitude exceeds 127 and is at least the smoothed values of its two neighbours
// across the gradient. The one-pixel border is 0. plane and edges must not overlap.
void cannyEdgeDetector(const unsigned char* plane, unsigned char* edges, int W, int H);

// Zhang-Suen thinning of a 0/255 edge plane, in place, over 2 <= x <= W - 2 and
// 2 <= y <= H - 2.
void skeleton(unsigned char* edges, int W, int H);

}  // namespace osk
