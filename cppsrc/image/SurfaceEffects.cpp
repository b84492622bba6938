#include "image/SurfaceEffects.h"

#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_trans.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "algo/PointsSequence.h"
#include "image/AlphaRuns.h"
#include "image/LineDrawing.h"

namespace osk {

namespace {

inline int alphaOf(uint32_t pixel) { return static_cast<int>(pixel >> 24); }
inline uint32_t withAlpha(uint32_t pixel, int alpha) {
    return (pixel & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
}
inline uint32_t clampChannel(int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); }

// Sum of three alphas of one row, starting at column x.
inline int rowSum(const uint32_t* row, int x) { return alphaOf(row[x]) + alphaOf(row[x + 1]) + alphaOf(row[x + 2]); }
// Sum of one column's alphas over three rows.
inline int columnSum(const uint32_t* below, const uint32_t* centre, const uint32_t* above, int x) {
    return alphaOf(below[x]) + alphaOf(centre[x]) + alphaOf(above[x]);
}

// The gradient transform, with results bounded so that the integer sub-pixel arithmetic
// of the interpolator and the span generator cannot overflow far beyond the ends of a
// short gradient; beyond the ends the colour is constant anyway.
class BoundedTransform {
public:
    explicit BoundedTransform(const agg::trans_affine& matrix) : matrix(matrix) {}
    void transform(double* x, double* y) const {
        matrix.transform(x, y);
        *x = std::clamp(*x, -limit, limit);
        *y = std::clamp(*y, -limit, limit);
    }

private:
    static constexpr double limit = 1.0e4;
    agg::trans_affine matrix;
};

}  // namespace

void embossUsingAlpha(double azimuth, double elevation, int thickness, int softness, ImageRGBA& heightMap,
                      ImageRGBA& target) {
    if (heightMap.width != target.width || heightMap.height != target.height)
        throw std::invalid_argument("Emboss height map and target differ in size");
    gaussianBlurAlpha(heightMap, softness);

    const int width = static_cast<int>(heightMap.width);
    const int height = static_cast<int>(heightMap.height);
    if (width < 6 || height < 4 || !heightMap.isValid()) return;

    const double scale = 255.9f;  // the single-precision constant the shading is tuned to
    const int lx = roundToInt(std::cos(azimuth) * std::cos(elevation) * scale);
    const int ly = roundToInt(std::sin(azimuth) * std::cos(elevation) * scale);
    const int lz = roundToInt(std::sin(elevation) * scale);
    const int nz = 1530 / std::max(thickness, 1);
    const int nzLz = nz * lz;
    const int nz2 = nz * nz;

    for (int y = 2; y <= height - 4; ++y) {
        // The 3 x 3 window is centred one row below and one column right of the pixel.
        const uint32_t* below = heightMap.row(y - 2);
        const uint32_t* centre = heightMap.row(y - 1);
        const uint32_t* above = heightMap.row(y);
        const uint32_t* colours = heightMap.row(y);
        uint32_t* out = target.row(y);
        for (int x = 2; x <= width - 3; ++x) {
            const int nx = columnSum(below, centre, above, x) - columnSum(below, centre, above, x + 2);
            const int ny = rowSum(below, x) - rowSum(above, x);
            int shade;
            if (nx == 0 && ny == 0) {
                shade = lz;
            } else {
                const int n = lx * nx + ly * ny + nzLz;
                shade = n < 0 ? 0 : roundToInt(n / std::sqrt(double(nx * nx + ny * ny + nz2)));
            }
            const uint32_t source = colours[x];
            const int delta = shade - 127;
            const uint32_t r = clampChannel(int(source & 0xFF) + delta);
            const uint32_t g = clampChannel(int((source >> 8) & 0xFF) + delta);
            const uint32_t b = clampChannel(int((source >> 16) & 0xFF) + delta);
            out[x] = (out[x] & 0xFF000000u) | (b << 16) | (g << 8) | r;
        }
    }
}

void splitBlurAlpha(ImageRGBA& image, int d) {
    if (!image.isValid() || d < 1) return;
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    // Near the far edges the neighbour is mirrored to (size - position); when even that
    // falls outside a very small image, the pixel's own row or column is used.
    auto farNeighbour = [](int pos, int d, int size) {
        if (pos + d < size) return pos + d;
        return size - pos < size ? size - pos : pos;
    };
    auto nearNeighbour = [](int pos, int d) { return pos - d < 0 ? pos : pos - d; };

    for (int y = 0; y < height; ++y) {
        const uint32_t* up = image.row(nearNeighbour(y, d));
        const uint32_t* down = image.row(farNeighbour(y, d, height));
        uint32_t* row = image.row(y);
        for (int x = 0; x < width; ++x) {
            const int left = nearNeighbour(x, d);
            const int right = farNeighbour(x, d, width);
            const int mean =
                (alphaOf(up[left]) + alphaOf(down[left]) + alphaOf(down[right]) + alphaOf(up[right])) / 4;
            row[x] = withAlpha(row[x], mean);
        }
    }
}

void gaussianBlurAlpha(ImageRGBA& image, int passes) {
    for (int i = 0; i < passes; ++i) splitBlurAlpha(image, 1);
}

void copyTiledToAlpha(const ImageRGBA& texture, ImageRGBA& target) {
    if (!texture.isValid()) throw std::runtime_error("Invalid texture");
    if (!target.isValid()) return;
    const uint32_t texWidth = texture.width;
    const uint32_t texHeight = texture.height;
    for (uint32_t r = 0; r < target.height; ++r) {
        // Both images are tiled from their top rows, which are their last memory rows.
        const uint32_t* source = texture.row(static_cast<int>(texHeight - 1 - r % texHeight));
        uint32_t* out = target.row(static_cast<int>(target.height - 1 - r));
        uint32_t column = 0;
        for (uint32_t c = 0; c < target.width; ++c) {
            out[c] = (out[c] & 0x00FFFFFFu) | ((source[column] & 0x00FF0000u) << 8);
            if (++column == texWidth) column = 0;
        }
    }
}

void fill_color_array(GradientColors& array, uint32_t c0, uint32_t c1) {
    const agg::rgba8 start = toAggColor(c0);
    const agg::rgba8 end = toAggColor(c1);
    for (unsigned i = 0; i < GradientColors::size(); ++i) array[i] = start.gradient(end, i / 256.0);
}

void calc_linear_gradient_transform(double x0, double y0, double x1, double y1, agg::trans_affine& matrix,
                                    double d2) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    matrix.reset();
    matrix *= agg::trans_affine_scaling(std::sqrt(dx * dx + dy * dy) / d2);
    matrix *= agg::trans_affine_rotation(std::atan2(dy, dx));
    matrix *= agg::trans_affine_translation(x0, y0);
    matrix.invert();
}

namespace {

// The colours of a linear gradient from c0 at p0 to c1 at p1, pixel by pixel: each
// pixel's colour depends on its position only, so any part of the image can be
// generated on its own and comes out as it would in a fill of the whole image.
class LinearGradientSpans {
public:
    static constexpr double length = 100.0;

    LinearGradientSpans(const Point<int>& p0, const Point<int>& p1, uint32_t c0, uint32_t c1)
        : transform(gradientMatrix(p0, p1)),
          interpolator(transform),
          generator(interpolator, gradientFunction, colors, 0.0, length) {
        fill_color_array(colors, c0, c1);
    }
    LinearGradientSpans(const LinearGradientSpans&) = delete;
    LinearGradientSpans& operator=(const LinearGradientSpans&) = delete;

    using Interpolator = agg::span_interpolator_trans<BoundedTransform>;
    using Generator = agg::span_gradient<agg::rgba8, Interpolator, agg::gradient_x, GradientColors>;
    Generator& spans() { return generator; }

private:
    static agg::trans_affine gradientMatrix(const Point<int>& p0, const Point<int>& p1) {
        agg::trans_affine matrix;
        calc_linear_gradient_transform(p0.x, p0.y, p1.x, p1.y, matrix, length);
        return matrix;
    }

    GradientColors colors;
    BoundedTransform transform;
    Interpolator interpolator;
    agg::gradient_x gradientFunction;
    Generator generator;
};

}  // namespace

void fillGradient(ImageRGBA& image, const Point<int>& p0, const Point<int>& p1, uint32_t c0, uint32_t c1) {
    if (!image.isValid()) return;
    RenderTarget target(image);
    BaseRendererRGBA& base = target.base;

    if (p0 == p1) {  // no direction: the start colour everywhere
        base.blend_bar(0, 0, static_cast<int>(image.width) - 1, static_cast<int>(image.height) - 1,
                       toAggColor(c0), agg::cover_full);
        return;
    }

    LinearGradientSpans gradient(p0, p1, c0, c1);
    agg::span_allocator<agg::rgba8> allocator;
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    const double w = image.width;
    const double h = image.height;
    rasterizer.move_to_d(0.0, 0.0);
    rasterizer.line_to_d(w, 0.0);
    rasterizer.line_to_d(w, h);
    rasterizer.line_to_d(0.0, h);
    agg::render_scanlines_aa(rasterizer, scanline, base, allocator, gradient.spans());
}

void fillGradient(ImageRGBA& image, const Point<int>& p0, const Point<int>& p1, uint32_t c0, uint32_t c1,
                  const ImageRGBA& mask) {
    if (!image.isValid() || !mask.isValid()) return;
    RenderTarget target(image);
    BaseRendererRGBA& base = target.base;
    const uint32_t rows = std::min(image.height, mask.height);
    const std::size_t columns = std::min(image.width, mask.width);

    if (p0 == p1) {
        const agg::rgba8 colour = toAggColor(c0);
        for (uint32_t y = 0; y < rows; ++y)
            forEachCoveredRun(mask.row(static_cast<int>(y)), 0, columns, [&](std::size_t first, std::size_t last) {
                base.blend_hline(static_cast<int>(first), static_cast<int>(y), static_cast<int>(last - 1), colour,
                                 agg::cover_full);
            });
        return;
    }

    // The same spans, with the same full covers, as the rasteriser hands out for the
    // whole image, but only over the covered runs.
    LinearGradientSpans gradient(p0, p1, c0, c1);
    std::vector<agg::rgba8> colours(columns);
    const std::vector<agg::int8u> covers(columns, agg::cover_full);
    for (uint32_t y = 0; y < rows; ++y)
        forEachCoveredRun(mask.row(static_cast<int>(y)), 0, columns, [&](std::size_t first, std::size_t last) {
            const auto x = static_cast<int>(first);
            const auto length = static_cast<unsigned>(last - first);
            gradient.spans().generate(colours.data(), x, static_cast<int>(y), length);
            base.blend_color_hspan(x, static_cast<int>(y), length, colours.data(), covers.data());
        });
}

void fillWithAngledSinus(ImageRGBA& image, double angle, double frequency) {
    if (!image.isValid()) return;
    const float cosA = std::cos(static_cast<float>(angle));
    const float sinA = std::sin(static_cast<float>(angle));
    const float span = static_cast<float>(image.width) + static_cast<float>(image.height);
    const float f = static_cast<float>(frequency);
    for (uint32_t y = 0; y < image.height; ++y) {
        uint32_t* out = image.row(static_cast<int>(y));
        for (uint32_t x = 0; x < image.width; ++x) {
            const float phase = (static_cast<float>(x) * cosA + static_cast<float>(y) * sinA) / span * f * 2.0f * 3.1416f;
            const float v = (std::sin(phase) + 1.0f) * 0.5f * 255.0f;
            const uint32_t grey = static_cast<uint32_t>(v + 0.5f);
            out[x] = 0xFF000000u | grey * 0x010101u;
        }
    }
}

void drawCircle(ImageRGBA& image, const Point<double>& centre, double radius, double lineWidth, uint32_t color) {
    if (!(radius > 0.0) || !std::isfinite(radius)) return;
    // Four points per pixel of radius; huge radii are capped so the outline stays a
    // bounded polygon.
    constexpr double maxPoints = 65536.0;
    const double twoPi = 2.0 * M_PI;
    const double step = twoPi / std::min(4.0 * radius, maxPoints);
    PointsSequence<double> outline;
    for (double a = 0.0; a < twoPi; a += step)
        outline.add(Point<double>(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)));
    outline.close();
    drawPolygon(image, lineWidth, color, outline);
}

}  // namespace osk
