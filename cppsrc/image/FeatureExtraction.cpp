#include "image/FeatureExtraction.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "algo/Point.h"
#include "image/ColorUtils.h"
#include "image/MallocMem.h"

namespace osk {

namespace {

using BytePlane = MallocMem<unsigned char>;
using ShortPlane = MallocMem<int16_t>;

template <typename T>
void allocPlane(MallocMem<T>& plane, size_t pixels) {
    plane.alloc(static_cast<unsigned long>(pixels * sizeof(T)));
}

// Computes the three column sums of the 5x5 kernel for one output row: the kernel's
// columns are [2 4 5 4 2], [4 9 12 9 4] and [5 12 15 12 5], so with a = rows y-2 + y+2,
// b = rows y-1 + y+1 and c = row y each is a small combination of a, b and c.
// All values stay below 2^16 (the full sum is at most 255 * 159).
void gaussianColumnSums(const unsigned char* r0, const unsigned char* r1, const unsigned char* r2,
                        const unsigned char* r3, const unsigned char* r4, int W, uint16_t* v0, uint16_t* v1,
                        uint16_t* v2) {
    for (int x = 0; x < W; ++x) {
        const uint16_t a = static_cast<uint16_t>(r0[x] + r4[x]);
        const uint16_t b = static_cast<uint16_t>(r1[x] + r3[x]);
        const uint16_t c = r2[x];
        v0[x] = static_cast<uint16_t>(2 * a + 4 * b + 5 * c);
        v1[x] = static_cast<uint16_t>(4 * a + 9 * b + 12 * c);
        v2[x] = static_cast<uint16_t>(5 * a + 12 * b + 15 * c);
    }
}

// One output row from the column sums; the first and last two pixels keep src's values.
void gaussianRow(const uint16_t* v0, const uint16_t* v1, const uint16_t* v2, const unsigned char* src,
                 unsigned char* out, int W) {
    out[0] = src[0];
    out[1] = src[1];
    for (int x = 2; x < W - 2; ++x) {
        const uint16_t sum = static_cast<uint16_t>(v0[x - 2] + v0[x + 2] + v1[x - 1] + v1[x + 1] + v2[x]);
        const uint16_t v = static_cast<uint16_t>(sum / 159);
        out[x] = static_cast<unsigned char>(v > 255 ? 255 : v);
    }
    out[W - 2] = src[W - 2];
    out[W - 1] = src[W - 1];
}

// Row-wise difference of sobel_x: (a[x-1] + 2a[x] + a[x+1]) - (b[x-1] + 2b[x] + b[x+1]).
void verticalDifferenceRow(const unsigned char* a, const unsigned char* b, int16_t* out, int W) {
    out[0] = 0;
    for (int x = 1; x < W - 1; ++x)
        out[x] = static_cast<int16_t>((a[x - 1] + 2 * a[x] + a[x + 1]) - (b[x - 1] + 2 * b[x] + b[x + 1]));
    out[W - 1] = 0;
}

// The lightness and hue/saturation bytes of one colour, exactly as rgbToHsl and
// rounding give them, without floating point for nearly every colour.
class HslBytes {
public:
    HslBytes() {
        // Lightness and saturation depend on the largest and smallest channel only.
        for (uint32_t hi = 0; hi < 256; ++hi)
            for (uint32_t lo = 0; lo <= hi; ++lo) {
                float h, s, l;
                rgbToHsl(hi << 16 | lo << 8 | lo, h, s, l);
                lightSat_[hi << 8 | lo] =
                    static_cast<uint16_t>(roundToInt(l * 255.0f) << 8 | roundToInt(s * 7.0f));
            }
        for (int d = 1; d < 256; ++d) reciprocal_[d] = 1.0 / (6.0 * d);
    }

    // Lightness byte in bits 8-15, hue/saturation byte in bits 0-7.
    uint32_t operator()(uint32_t colour) const {
        // Channels named by bit position, as rgbToHsl names them.
        const int r = (colour >> 16) & 0xff, g = (colour >> 8) & 0xff, b = colour & 0xff;
        const int hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
        const uint32_t lightSat = lightSat_[hi << 8 | lo];
        const int d = hi - lo;
        if (d == 0) return lightSat & 0xff00u;  // grey: hue and saturation 0
        // Hue in sixths of a turn, scaled by d: q / d lies in [0, 6).
        int q = hi == r ? g - b : (hi == g ? b - r + 2 * d : r - g + 4 * d);
        if (q < 0) q += 6 * d;
        // round(31 q / 6d) = floor((31 q + 3d) / 6d); when that quotient is an exact
        // integer the float arithmetic of rgbToHsl decides which way the half rounds.
        const int num = 31 * q + 3 * d;
        const int hue = static_cast<int>(num * reciprocal_[d] + 1e-9);
        if (hue * 6 * d == num) return exactly(colour);
        return (lightSat & 0xff00u) | static_cast<uint32_t>(hue * 8 + (lightSat & 0xffu));
    }

    static uint32_t exactly(uint32_t colour) {
        float h, s, l;
        rgbToHsl(colour, h, s, l);
        return static_cast<uint32_t>(roundToInt(l * 255.0f) << 8 | (roundToInt(h * 31.0f) * 8 + roundToInt(s * 7.0f)));
    }

private:
    std::vector<uint16_t> lightSat_ = std::vector<uint16_t>(65536);
    double reciprocal_[256] = {};
};

const HslBytes& hslBytes() {
    static const HslBytes table;
    return table;
}

}  // namespace

void ImageRGBA::splitColorAndGray(unsigned char* lightnessPlane, unsigned char* hueSatPlane) const {
    if (!isValid()) return;
    const HslBytes& hsl = hslBytes();
    for (uint32_t i = 0; i < height; ++i) {
        const uint32_t* in = row(static_cast<int>(height - 1 - i));
        unsigned char* l8 = lightnessPlane + static_cast<size_t>(i) * width;
        unsigned char* hs8 = hueSatPlane + static_cast<size_t>(i) * width;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t bytes = hsl(in[x]);
            l8[x] = static_cast<unsigned char>(bytes >> 8);
            hs8[x] = static_cast<unsigned char>(bytes);
        }
    }
}

void gaussianFilter(const unsigned char* src, unsigned char* dst, int W, int H) {
    if (W <= 0 || H <= 0) return;
    const size_t w = static_cast<size_t>(W);
    if (W < 5 || H < 5) {
        std::memcpy(dst, src, w * static_cast<size_t>(H));
        return;
    }
    std::vector<uint16_t> sums(3 * w);
    uint16_t *v0 = sums.data(), *v1 = v0 + w, *v2 = v1 + w;
    std::memcpy(dst, src, 2 * w);
    for (int y = 2; y < H - 2; ++y) {
        const unsigned char* r = src + (y - 2) * w;
        gaussianColumnSums(r, r + w, r + 2 * w, r + 3 * w, r + 4 * w, W, v0, v1, v2);
        gaussianRow(v0, v1, v2, src + y * w, dst + y * w, W);
    }
    std::memcpy(dst + (H - 2) * w, src + (H - 2) * w, 2 * w);
}

void repeatGaussian(unsigned char* plane, int W, int H, int passes) {
    if (W < 5 || H < 5) return;  // no pixel is two pixels away from every edge
    const size_t w = static_cast<size_t>(W);
    // Works in place: the two rows above the current one are kept in their
    // unsmoothed form in a small ring, the rows below are still untouched.
    std::vector<uint16_t> sums(3 * w);
    uint16_t *v0 = sums.data(), *v1 = v0 + w, *v2 = v1 + w;
    std::vector<unsigned char> ring(3 * w);
    for (int pass = 0; pass < passes; ++pass) {
        unsigned char* above2 = ring.data();
        unsigned char* above1 = above2 + w;
        unsigned char* spare = above1 + w;
        std::memcpy(above2, plane, w);
        std::memcpy(above1, plane + w, w);
        for (int y = 2; y < H - 2; ++y) {
            unsigned char* cur = plane + y * w;
            gaussianColumnSums(above2, above1, cur, cur + w, cur + 2 * w, W, v0, v1, v2);
            std::memcpy(spare, cur, w);
            gaussianRow(v0, v1, v2, spare, cur, W);
            unsigned char* freed = above2;
            above2 = above1;
            above1 = spare;
            spare = freed;
        }
    }
}

void sobel_x(const unsigned char* plane, int16_t* out, int W, int H) {
    if (W <= 0 || H <= 0) return;
    const size_t w = static_cast<size_t>(W);
    std::memset(out, 0, w * sizeof(int16_t));
    for (int y = 1; y < H - 1; ++y) verticalDifferenceRow(plane + (y - 1) * w, plane + (y + 1) * w, out + y * w, W);
    if (H > 1) std::memset(out + (H - 1) * w, 0, w * sizeof(int16_t));
}

void sobel_y(const unsigned char* plane, int16_t* out, int W, int H) {
    if (W <= 0 || H <= 0) return;
    const size_t w = static_cast<size_t>(W);
    std::memset(out, 0, w * sizeof(int16_t));
    std::vector<int16_t> rowSum(w);
    for (int y = 1; y < H - 1; ++y) {
        const unsigned char* a = plane + (y - 1) * w;
        const unsigned char* b = plane + y * w;
        const unsigned char* c = plane + (y + 1) * w;
        for (int x = 0; x < W; ++x) rowSum[x] = static_cast<int16_t>(a[x] + 2 * b[x] + c[x]);
        int16_t* o = out + y * w;
        o[0] = 0;
        for (int x = 1; x < W - 1; ++x) o[x] = static_cast<int16_t>(rowSum[x - 1] - rowSum[x + 1]);
        o[W - 1] = 0;
    }
    if (H > 1) std::memset(out + (H - 1) * w, 0, w * sizeof(int16_t));
}

void extractFeatures(const ImageRGBA& source, ImageRGBA& featureMap, const ProgressCallback& progress) {
    const size_t n = static_cast<size_t>(source.width) * source.height;
    BytePlane light, hueSat;
    allocPlane(light, n);  // throws "... Size must be greater than zero" for an empty source
    allocPlane(hueSat, n);
    if (!source.isValid()) throw std::runtime_error("Invalid image");
    const int W = static_cast<int>(source.width), H = static_cast<int>(source.height);
    progress(0);
    progress(5);

    source.splitColorAndGray(light.data, hueSat.data);
    for (size_t i = 0; i < n; ++i) light.data[i] = static_cast<unsigned char>(255 - light.data[i]);

    BytePlane magnitude, directions;
    {
        ShortPlane gx, gy;
        allocPlane(gx, n);
        allocPlane(gy, n);
        sobel_x(light.data, gx.data, W, H);
        sobel_y(light.data, gy.data, W, H);
        progress(10);

        allocPlane(magnitude, n);
        for (size_t i = 0; i < n; ++i) {
            const int m = std::abs(gx.data[i]) + std::abs(gy.data[i]);
            magnitude.data[i] = static_cast<unsigned char>(m > 255 ? 255 : m);
        }
        repeatGaussian(magnitude.data, W, H, 10);
        progress(20);

        allocPlane(directions, n);
        filterJain(gx.data, gy.data, directions.data, W, H, 16);
        progress(50);
    }

    {
        BytePlane edges;
        allocPlane(edges, n);
        cannyEdgeDetector(light.data, edges.data, W, H);
        progress(60);
        for (size_t i = 0; i < n; ++i) edges.data[i] = edges.data[i] > 128 ? 255 : 0;
        skeleton(edges.data, W, H);
        progress(90);
        // The low byte: edge flag over half the smoothed magnitude.
        for (size_t i = 0; i < n; ++i)
            magnitude.data[i] = static_cast<unsigned char>((magnitude.data[i] >> 1) | (edges.data[i] & 0x80));
    }

    ImageRGBA result(W, H);
    result.combineChannels(magnitude.data, hueSat.data, light.data, directions.data);
    featureMap.swap(result);
    progress(100);
}

}  // namespace osk
