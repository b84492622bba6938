// Direction field: block orientation of the gradient, smoothed by upsampling the
// cosine and sine of the block angles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "algo/Point.h"
#include "image/FeatureExtraction.h"

namespace osk {

namespace {

inline float bilinear(float v00, float v10, float v01, float v11, float fx, float fy) {
    const float top = v00 + (v10 - v00) * fx;
    const float bottom = v01 + (v11 - v01) * fx;
    return top + (bottom - top) * fy;
}

// One axis of the upsampling in `resize`: where output index i reads the source grid.
struct GridSample {
    int index;     // integer part of the source position
    float frac;    // fractional part
    bool inside;   // the source cell lies strictly inside the grid
};

inline GridSample gridSample(float ratio, int i, int sourceSize) {
    const float pos = ratio * static_cast<float>(i);
    const int index = static_cast<int>(pos);
    return {index, pos - static_cast<float>(index), index > 0 && index < sourceSize - 1};
}

// Read position near the border: mirrored inwards across the first and last
// block, clamped to the plane for planes smaller than two blocks plus one.
inline int mirrored(int v, int size, int block) {
    int m = v;
    if (v < block)
        m = 2 * block - v;
    else if (v > size - block)
        m = 2 * size - 2 * block - v;
    return std::clamp(m, 0, size - 1);
}

}  // namespace

unsigned char tanbyte2(float y, float x) {
    float a;
    if (x != 0.0f) {
        a = 0.5f * std::atan2(y, x);
        if (a < 0.0f) a += 6.2832f;
    } else {
        a = y > 0.0f ? 1.5708f : 4.7124f;
    }
    const float code = a / 6.2832f * 255.0f;
    if (!(code >= 0.0f && code < 256.0f)) return 0;  // NaN input
    return static_cast<unsigned char>(roundToInt(code) & 0xff);
}

void DirBlockJain(float* angles, const int16_t* gx, const int16_t* gy, int W, int H, int B) {
    if (W <= 0 || H <= 0 || B <= 0) return;
    const int gw = W / B, gh = H / B, h = B / 2;
    std::fill(angles, angles + static_cast<size_t>(gw) * gh, 0.0f);
    const size_t w = static_cast<size_t>(W);
    for (int y = h; y < H - h; y += B) {
        for (int x = h; x < W - h; x += B) {
            long long vx = 0, vy = 0;
            for (int j = y - h; j <= y + h; ++j) {
                const int16_t* a = gx + j * w;
                const int16_t* b = gy + j * w;
                for (int i = x - h; i <= x + h; ++i) {
                    const long long p = a[i], q = b[i];
                    vy += 2 * p * q;
                    vx += p * p - q * q;
                }
            }
            angles[static_cast<size_t>(y / B) * gw + x / B] =
                (vx == 0 && vy == 0) ? 0.0f
                                     : static_cast<float>(std::atan2(static_cast<double>(vy), static_cast<double>(vx)));
        }
    }
}

void resize(const float* src, float* dst, int sw, int sh, int dw, int dh) {
    if (dw <= 0 || dh <= 0) return;
    const float ry = static_cast<float>(sh) / static_cast<float>(dh);
    const float rx = static_cast<float>(sw) / static_cast<float>(dw);
    std::vector<GridSample> columns(static_cast<size_t>(dw));
    for (int j = 0; j < dw; ++j) columns[j] = gridSample(rx, j, sw);
    columns[dw - 1].inside = false;
    for (int i = 0; i < dh; ++i) {
        float* out = dst + static_cast<size_t>(i) * dw;
        const GridSample r = gridSample(ry, i, sh);
        if (i == dh - 1 || !r.inside) {
            std::fill(out, out + dw, 0.0f);
            continue;
        }
        const float* s0 = src + static_cast<size_t>(r.index) * sw;
        const float* s1 = s0 + sw;
        for (int j = 0; j < dw; ++j) {
            const GridSample& c = columns[j];
            out[j] = c.inside ? bilinear(s0[c.index], s0[c.index + 1], s1[c.index], s1[c.index + 1], c.frac, r.frac)
                              : 0.0f;
        }
    }
}

void SmoothBlockJain(const float* angles, unsigned char* directions, int W, int H, int B) {
    if (W <= 0 || H <= 0 || B <= 0) return;
    const int gw = W / B, gh = H / B;
    const size_t cells = static_cast<size_t>(gw) * gh;
    std::vector<float> cosines(cells), sines(cells);
    for (size_t i = 0; i < cells; ++i) {
        cosines[i] = std::cos(angles[i]);
        sines[i] = std::sin(angles[i]);
    }
    // The upsampled grids are read at mirrored positions only, so each value is
    // interpolated where it is needed instead of filling two W x H float planes.
    const float ry = static_cast<float>(gh) / static_cast<float>(H);
    const float rx = static_cast<float>(gw) / static_cast<float>(W);
    std::vector<GridSample> columns(static_cast<size_t>(W));
    for (int k = 0; k < W; ++k) {
        const int j = mirrored(k, W, B);
        columns[k] = gridSample(rx, j, gw);
        if (j == W - 1) columns[k].inside = false;
    }
    for (int r = 0; r < H; ++r) {
        unsigned char* out = directions + static_cast<size_t>(r) * W;
        const int i = mirrored(r, H, B);
        const GridSample row = gridSample(ry, i, gh);
        if (i == H - 1 || !row.inside) {
            std::fill(out, out + W, tanbyte2(-0.0f, 0.0f));
            continue;
        }
        const float* c0 = cosines.data() + static_cast<size_t>(row.index) * gw;
        const float* c1 = c0 + gw;
        const float* s0 = sines.data() + static_cast<size_t>(row.index) * gw;
        const float* s1 = s0 + gw;
        for (int k = 0; k < W; ++k) {
            const GridSample& c = columns[k];
            float cu = 0.0f, su = 0.0f;
            if (c.inside) {
                cu = bilinear(c0[c.index], c0[c.index + 1], c1[c.index], c1[c.index + 1], c.frac, row.frac);
                su = bilinear(s0[c.index], s0[c.index + 1], s1[c.index], s1[c.index + 1], c.frac, row.frac);
            }
            out[k] = tanbyte2(-su, cu);
        }
    }
}

void filterJain(const int16_t* gx, const int16_t* gy, unsigned char* directions, int W, int H, int B) {
    if (W <= 0 || H <= 0 || B <= 0) return;
    std::vector<float> angles(static_cast<size_t>(W / B) * (H / B));
    DirBlockJain(angles.data(), gx, gy, W, H, B);
    SmoothBlockJain(angles.data(), directions, W, H, B);
}

}  // namespace osk
