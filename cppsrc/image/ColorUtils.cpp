/*
 * Implements HSL conversion, per-channel interpolation, the two HSL blend modes, the pen-and-ink
 * blend and the ImageRGBA methods that apply them over a layer. Each ImageRGBA blend method goes
 * through blendLayer, which clips the layer to the image with layerOverlap, makes every overlapped
 * destination pixel opaque, then runs the per-pixel blend only over the runs forEachCoveredRun
 * reports. blendColor and blendBrightness convert both colours to HSL, rebuild one colour with
 * hslToRgb and composite it by the source alpha. blendPenInk instead takes its ink from the lookup
 * table a RampBitmap builds in its constructor.
 */
#include "image/ColorUtils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "algo/Point.h"
#include "image/AlphaRuns.h"

namespace osk {

namespace {

// Channels by bit position, as the HSL arithmetic names them.
inline uint32_t chanR(uint32_t c) { return (c >> 16) & 0xffu; }
inline uint32_t chanG(uint32_t c) { return (c >> 8) & 0xffu; }
inline uint32_t chanB(uint32_t c) { return c & 0xffu; }
inline uint32_t chanA(uint32_t c) { return c >> 24; }

inline uint32_t packRGB(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// Rounds half away from zero into a byte. Values outside 0..255 and NaN only
// come from arguments outside their documented ranges; they are clamped.
inline unsigned char roundToByte(double v) {
    // The negated test also sends NaN to 0, not only negatives and zero.
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<unsigned char>(roundToInt(v));
}

inline uint32_t hslColour(float h, float s, float l) {
    unsigned char r, g, b;
    hslToRgb(h, s, l, r, g, b);
    return packRGB(r, g, b);
}

// dst and c mixed by alpha in integer arithmetic; the result is opaque.
inline uint32_t compositeOpaque(uint32_t dst, uint32_t c, uint32_t alpha) {
    // Each channel is truncated after the division. For example, dst 100, c 200, alpha 127 and
    // keep 128 give 38200 / 255 = 149.8, stored as 149.
    const uint32_t keep = 255u - alpha;
    const uint32_t r = (chanR(dst) * keep + chanR(c) * alpha) / 255u;
    const uint32_t g = (chanG(dst) * keep + chanG(c) * alpha) / 255u;
    const uint32_t b = (chanB(dst) * keep + chanB(c) * alpha) / 255u;
    return 0xff000000u | packRGB(r, g, b);
}

// Applies blend(dst, layerPixel, x, y) to every layer pixel that lands inside
// the image when the layer's first pixel lands at (x0, y0). Every blend here
// only makes the destination opaque under a transparent layer pixel, which is
// done without the blend's colour arithmetic.
template <typename Blend>
void blendLayer(ImageRGBA& image, int x0, int y0, const ImageRGBA& layer, Blend blend) {
    if (!image.isValid() || !layer.isValid()) return;
    const LayerOverlap part = layerOverlap(image.width, image.height, x0, y0, layer.width, layer.height);
    if (part.empty()) return;
    for (long long j = part.firstRow; j < part.lastRow; ++j) {
        const int y = static_cast<int>(y0 + j);
        const uint32_t* src = layer.row(static_cast<int>(j));
        uint32_t* dst = image.row(y);
        for (long long x = x0 + part.firstCol; x < x0 + part.lastCol; ++x) dst[x] |= 0xff000000u;
        forEachCoveredRun(src, static_cast<std::size_t>(part.firstCol), static_cast<std::size_t>(part.lastCol),
                          [&](std::size_t first, std::size_t last) {
                              for (std::size_t i = first; i < last; ++i) {
                                  const int x = static_cast<int>(x0 + static_cast<long long>(i));
                                  dst[x] = blend(dst[x], src[i], x, y);
                              }
                          });
    }
}

}  // namespace

void rgbToHsl(uint32_t colour, float& h, float& s, float& l) {
    const float r = static_cast<float>(chanR(colour)) / 255.0f;
    const float g = static_cast<float>(chanG(colour)) / 255.0f;
    const float b = static_cast<float>(chanB(colour)) / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    l = (max + min) / 2.0f;
    // With equal channels d would be zero, so hue and saturation are set to 0 rather than divided
    // by it.
    if (max == min) {
        h = s = 0.0f;
        return;
    }
    const float d = max - min;
    s = l < 0.5f ? d / (max + min) : d / (2.0f - max - min);
    // Hue is first counted in sixths of a turn (red max in -1..1, green max in 1..3, blue max in
    // 3..5), then scaled and wrapped. Magenta (1, 0, 1) hits the red branch: -1 / 6 + 1 = 0.8333.
    if (max == r)
        h = (g - b) / d;
    else if (max == g)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h /= 6.0f;
    if (h < 0.0f) h += 1.0f;
}

void hslToRgb(float h, float s, float l, unsigned char& r, unsigned char& g, unsigned char& b) {
    // Without saturation every channel is the lightness. For example, l = 0.5 gives 127.5, which
    // rounds to 128.
    if (s == 0.0f) {
        r = g = b = roundToByte(l * 255.0f);
        return;
    }
    // q and p are the upper and lower channel levels; the three channels sample the same curve at
    // hues a third of a turn apart.
    const float q = l > 0.5f ? l + s - l * s : l * (1.0f + s);
    const float p = 2.0f * l - q;
    r = hue_to_color(h + 0.33333334f, p, q);
    g = hue_to_color(h, p, q);
    b = hue_to_color(h - 0.33333334f, p, q);
}

unsigned char hue_to_color(float t, float p, float q) {
    // Wrapping into [0, 1) lets h + 1/3 and h - 1/3 leave the range.
    t = t - std::floor(t);
    float v;
    // The level rises from p to q over the first sixth, holds q up to one half, falls back to p by
    // two thirds and stays at p after that.
    if (6.0f * t < 1.0f)
        v = p + (q - p) * (6.0f * t);
    else if (2.0f * t < 1.0f)
        v = q;
    else if (3.0f * t < 2.0f)
        v = p + (q - p) * (0.6666667f - t) * 6.0f;
    else
        v = p;
    return roundToByte(v * 255.0f);
}

uint32_t interpColor(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    // All four bytes, alpha included, are mixed. For example, t = 0.25 with channels 200 and 100
    // gives 50 + 75 = 125.
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = static_cast<double>((a >> shift) & 0xffu);
        const double cb = static_cast<double>((b >> shift) & 0xffu);
        out |= static_cast<uint32_t>(roundToByte(ca * t + cb * (1.0 - t))) << shift;
    }
    return out;
}

uint32_t blendColor(uint32_t dst, uint32_t src) {
    float hd, sd, ld, hs, ss, ls;
    rgbToHsl(dst, hd, sd, ld);
    rgbToHsl(src, hs, ss, ls);
    // The result takes the source's hue and saturation at the destination's lightness, and the mix
    // follows the source's alpha.
    return compositeOpaque(dst, hslColour(hs, ss, ld), chanA(src));
}

uint32_t blendBrightness(uint32_t dst, uint32_t src) {
    float hd, sd, ld, hs, ss, ls;
    rgbToHsl(dst, hd, sd, ld);
    rgbToHsl(src, hs, ss, ls);
    return compositeOpaque(dst, hslColour(hd, sd, ls), chanA(src));
}

uint32_t blendPenInk(const RampBitmap& ramp, uint32_t dst, uint32_t src, uint32_t photo) {
    // The grey is the truncated channel mean. The index grey + 256 * (src bits 0-7) is at most
    // 65535, within the 65536 table pixels.
    const uint32_t grey = (chanB(photo) + chanR(photo) + chanG(photo)) / 3u;
    const uint32_t ink = ramp.image.pixels[grey + chanB(src) * 256u];
    return compositeOpaque(dst, ink, chanA(src));
}

RampBitmap::RampBitmap(int threshold_, uint32_t colorA_, uint32_t colorB_)
    : threshold(std::clamp(threshold_, 0, 255)), colorA(colorA_), colorB(colorB_), image(256, 256) {
    const int n = threshold;
    uint32_t line[256];
    // The colorB loop runs last, so it overwrites any overlap with this range. For n = 100,
    // entries 0..99 are colorA and 100..255 are colorB.
    for (int j = 0; j <= 254 - n; ++j) line[j] = colorA;
    // For n = 128, 2n - 256 is zero, so 0.01 replaces it. Below 128 the ramp loop has no
    // iterations.
    const float divisor = 2 * n - 256 == 0 ? 0.01f : static_cast<float>(2 * n - 256);
    // For n = 200, the ramp fills entries 55..199 with k = 0..144 over divisor 144. c falls from 1
    // (colorA) to 0 (colorB), and every ramp entry is opaque.
    for (int k = 0; 255 - n + k < n; ++k) {
        const float c = 1.0f - static_cast<float>(k) / divisor;
        const auto mix = [c](uint32_t a, uint32_t b) {
            return static_cast<uint32_t>(roundToByte(static_cast<float>(a) * c + static_cast<float>(b) * (1.0f - c)));
        };
        line[255 - n + k] = 0xff000000u | packRGB(mix(chanR(colorA), chanR(colorB)), mix(chanG(colorA), chanG(colorB)),
                                                  mix(chanB(colorA), chanB(colorB)));
    }
    for (int j = n; j <= 255; ++j) line[j] = colorB;
    for (int r = 0; r < 256; ++r) {
        uint32_t* row = image.row(r);
        // (r + x) / 2 is at most (255 + 255) / 2 = 255, so the index stays on the line.
        for (int x = 0; x < 256; ++x) row[x] = line[(r + x) / 2];
    }
}

void swapColors(const std::vector<uint32_t>& in, std::vector<uint32_t>& out) {
    std::vector<uint32_t> swapped;
    swapped.reserve(in.size());
    // Alpha and bits 8-15 are kept. Filling a separate vector before swapping lets in and out be
    // the same list.
    for (const uint32_t c : in) swapped.push_back((c & 0xff00ff00u) | ((c >> 16) & 0xffu) | ((c & 0xffu) << 16));
    out.swap(swapped);
}

void ImageRGBA::blendColor(int x, int y, const ImageRGBA& layer) {
    blendLayer(*this, x, y, layer, [](uint32_t d, uint32_t s, int, int) { return osk::blendColor(d, s); });
}

void ImageRGBA::blendBrightness(int x, int y, const ImageRGBA& layer) {
    blendLayer(*this, x, y, layer, [](uint32_t d, uint32_t s, int, int) { return osk::blendBrightness(d, s); });
}

void ImageRGBA::blendPenInk(const RampBitmap& ramp, int x, int y, const ImageRGBA& layer, const ImageRGBA& photo) {
    // The blend reads photo at each destination coordinate, so its size must match the painting.
    if (photo.width != width || photo.height != height)
        throw std::runtime_error("The photograph and the painting differ in size");
    blendLayer(*this, x, y, layer, [&ramp, &photo](uint32_t d, uint32_t s, int px, int py) {
        return osk::blendPenInk(ramp, d, s, photo.at(px, py));
    });
}

}  // namespace osk
