// Effects the stroke renderers apply to a stroke layer: relief shading from an alpha
// height map, a small in-place alpha blur, texture tiling into alpha, linear colour
// gradients, a grey sine-wave fill and a circle outline.
//
// Images are in memory-row order (row 0 is the picture's bottom row); "top" below means
// the last memory row. None of the per-pixel loops allocates.
#pragma once

#include <cstdint>

#include <agg_array.h>
#include <agg_color_rgba.h>
#include <agg_trans_affine.h>

#include "algo/Point.h"
#include "image/ImageRGBA.h"

namespace osk {

// Shades target from the alpha of heightMap as lit from (azimuth, elevation), in radians.
// heightMap's alpha is first blurred `softness` times (it is changed). Each colour channel
// of target becomes heightMap's channel + shade - 127, clamped; target's alpha is kept.
// A thickness below 1 counts as 1; layers narrower than 6 or lower than 4 pixels are left
// alone. Throws std::invalid_argument when the two images differ in size.
void embossUsingAlpha(double azimuth, double elevation, int thickness, int softness, ImageRGBA& heightMap,
                      ImageRGBA& target);

// One in-place pass: each alpha becomes the mean of its four diagonal neighbours at
// distance d, rows from 0 upwards and pixels left to right, reading updated values.
void splitBlurAlpha(ImageRGBA& image, int d);
void gaussianBlurAlpha(ImageRGBA& image, int passes);

// target's alpha := the texture's byte 2 (bits 16-23), the texture repeated from the
// picture's top-left corner. Throws std::runtime_error "Invalid texture" for an empty texture.
void copyTiledToAlpha(const ImageRGBA& texture, ImageRGBA& target);

// Colour table of a linear gradient: entry i is c0 blended towards c1 by i / 256.
using GradientColors = agg::pod_auto_array<agg::rgba8, 256>;
void fill_color_array(GradientColors& array, uint32_t c0, uint32_t c1);

// The transform taking image coordinates to gradient coordinates: 0 at (x0, y0), d2 at
// (x1, y1), constant across the line. The two points must differ.
void calc_linear_gradient_transform(double x0, double y0, double x1, double y1, agg::trans_affine& matrix,
                                    double d2);

// Blends a linear gradient from c0 at p0 to c1 at p1 over the whole image; beyond the
// ends the end colours continue. Coincident points fill with c0.
void fillGradient(ImageRGBA& image, const Point<int>& p0, const Point<int>& p1, uint32_t c0, uint32_t c1);
// The same gradient blended over the pixels whose alpha in mask is not zero only (a
// stroke's coverage); they come out exactly as in a fill of the whole image, and every
// other pixel is left as it is. Rows and columns beyond the smaller of the two images
// are left alone.
void fillGradient(ImageRGBA& image, const Point<int>& p0, const Point<int>& p1, uint32_t c0, uint32_t c1,
                  const ImageRGBA& mask);

// Opaque grey bands: v = (sin((x cos a + y sin a) / (W + H) * f * 2pi) + 1) / 2 * 255.
void fillWithAngledSinus(ImageRGBA& image, double angle, double frequency);

// A closed anti-aliased circle outline. Radii that are not positive draw nothing.
void drawCircle(ImageRGBA& image, const Point<double>& centre, double radius, double lineWidth, uint32_t color);

}  // namespace osk
