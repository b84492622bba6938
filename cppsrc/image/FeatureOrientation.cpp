// Direction field: block orientation of the gradient, smoothed by upsampling the
// cosine and sine of the block angles.
#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "algo/Point.h"
#include "image/FeatureExtraction.h"

namespace osk {

namespace {

// Interpolates down each column first: a row of the upsampled grid then needs the
// column values of its source row pair only once (see SmoothBlockJain).
inline float lerp(float a, float b, float f) { return a + (b - a) * f; }

inline float bilinear(float v00, float v10, float v01, float v11, float fx, float fy) {
    return lerp(lerp(v00, v01, fy), lerp(v10, v11, fy), fx);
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

// Arctangent on [0, 1], error below 1e-7 radians.
inline float atanUnit(float t) {
    const float t2 = t * t;
    return t * (1.0f + t2 * (-0.3333314528f + t2 * (0.1999355085f + t2 * (-0.1420889944f + t2 * (0.1065626393f +
                t2 * (-0.0752896400f + t2 * (0.0429096138f + t2 * (-0.0161657367f + t2 * 0.0028662257f))))))));
}

// tanbyte2 through atanUnit, or -1 when the result is not certain: within 1e-3 of a
// rounding boundary, near an axis (where atan2 may underflow to a signed zero), on
// an axis, or for NaN and infinities.
inline int approximateCode(float y, float x) {
    if (x == 0.0f || y == 0.0f) return -1;
    const float ax = std::fabs(x), ay = std::fabs(y);
    const bool steep = ay > ax;
    const float t = steep ? ax / ay : ay / ax;
    if (!(t >= 1e-4f && t <= 1.0f)) return -1;
    float p = atanUnit(t);
    if (steep) p = 1.57079633f - p;
    if (x < 0.0f) p = 3.14159265f - p;
    const float half = 0.5f * p;
    const float v = (y < 0.0f ? 6.2832f - half : half) * (255.0f / 6.2832f) + 0.5f;
    const int whole = static_cast<int>(v);
    const float frac = v - static_cast<float>(whole);
    if (frac < 1e-3f || frac > 1.0f - 1e-3f) return -1;
    return whole & 0xff;
}

#if defined(__SSE2__)
// Four codes at a time, the same arithmetic as approximateCode; returns a bit mask of
// the lanes that need the exact computation.
inline int approximateCodes4(const float* ys, const float* xs, unsigned char* codes) {
    const __m128 y = _mm_loadu_ps(ys), x = _mm_loadu_ps(xs);
    const __m128 zero = _mm_setzero_ps(), signBit = _mm_set1_ps(-0.0f);
    const __m128 ax = _mm_andnot_ps(signBit, x), ay = _mm_andnot_ps(signBit, y);
    const __m128 steep = _mm_cmpgt_ps(ay, ax);
    const __m128 t = _mm_div_ps(_mm_min_ps(ax, ay), _mm_max_ps(ax, ay));
    const __m128 t2 = _mm_mul_ps(t, t);
    __m128 q = _mm_set1_ps(0.0028662257f);
    for (float c : {-0.0161657367f, 0.0429096138f, -0.0752896400f, 0.1065626393f, -0.1420889944f, 0.1999355085f,
                    -0.3333314528f, 1.0f})
        q = _mm_add_ps(_mm_set1_ps(c), _mm_mul_ps(t2, q));
    __m128 p = _mm_mul_ps(t, q);
    auto select = [](__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); };
    p = select(steep, _mm_sub_ps(_mm_set1_ps(1.57079633f), p), p);
    p = select(_mm_cmplt_ps(x, zero), _mm_sub_ps(_mm_set1_ps(3.14159265f), p), p);
    const __m128 half = _mm_mul_ps(_mm_set1_ps(0.5f), p);
    const __m128 a = select(_mm_cmplt_ps(y, zero), _mm_sub_ps(_mm_set1_ps(6.2832f), half), half);
    const __m128 v = _mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(255.0f / 6.2832f)), _mm_set1_ps(0.5f));
    const __m128i whole = _mm_cvttps_epi32(v);
    const __m128 frac = _mm_sub_ps(v, _mm_cvtepi32_ps(whole));
    __m128 unsure = _mm_or_ps(_mm_cmpeq_ps(x, zero), _mm_cmpeq_ps(y, zero));
    unsure = _mm_or_ps(unsure, _mm_cmpunord_ps(x, y));
    unsure = _mm_or_ps(unsure, _mm_cmpnge_ps(t, _mm_set1_ps(1e-4f)));
    unsure = _mm_or_ps(unsure, _mm_cmpnle_ps(t, _mm_set1_ps(1.0f)));
    unsure = _mm_or_ps(unsure, _mm_cmplt_ps(frac, _mm_set1_ps(1e-3f)));
    unsure = _mm_or_ps(unsure, _mm_cmpgt_ps(frac, _mm_set1_ps(1.0f - 1e-3f)));
    const __m128i bytes = _mm_and_si128(whole, _mm_set1_epi32(0xff));
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(bytes, bytes), _mm_setzero_si128());
    const int four = _mm_cvtsi128_si32(packed);
    std::memcpy(codes, &four, 4);
    return _mm_movemask_ps(unsure);
}
#endif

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

// The polynomial gives the code for all but the inputs approximateCode flags; for
// those the exact computation decides.
void tanbyte2Row(const float* ys, const float* xs, unsigned char* codes, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const int unsure = approximateCodes4(ys + i, xs + i, codes + i);
        if (unsure == 0) continue;
        for (int lane = 0; lane < 4; ++lane)
            if (unsure & (1 << lane)) codes[i + lane] = tanbyte2(ys[i + lane], xs[i + lane]);
    }
#endif
    for (; i < n; ++i) {
        const int code = approximateCode(ys[i], xs[i]);
        codes[i] = code >= 0 ? static_cast<unsigned char>(code) : tanbyte2(ys[i], xs[i]);
    }
}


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
    std::vector<float> xs(static_cast<size_t>(W)), ys(static_cast<size_t>(W));
    std::vector<float> columnCos(static_cast<size_t>(gw)), columnSin(static_cast<size_t>(gw));
    for (int r = 0; r < H; ++r) {
        unsigned char* out = directions + static_cast<size_t>(r) * W;
        const int i = mirrored(r, H, B);
        const GridSample row = gridSample(ry, i, gh);
        if (i == H - 1 || !row.inside) {
            std::fill(out, out + W, tanbyte2(-0.0f, 0.0f));
            continue;
        }
        const float* c0 = cosines.data() + static_cast<size_t>(row.index) * gw;
        const float* s0 = sines.data() + static_cast<size_t>(row.index) * gw;
        for (int j = 0; j < gw; ++j) {
            columnCos[j] = lerp(c0[j], c0[j + gw], row.frac);
            columnSin[j] = lerp(s0[j], s0[j + gw], row.frac);
        }
        for (int k = 0; k < W; ++k) {
            const GridSample& c = columns[k];
            float cu = 0.0f, su = 0.0f;
            if (c.inside) {
                cu = lerp(columnCos[c.index], columnCos[c.index + 1], c.frac);
                su = lerp(columnSin[c.index], columnSin[c.index + 1], c.frac);
            }
            xs[k] = cu;
            ys[k] = -su;
        }
        tanbyte2Row(ys.data(), xs.data(), out, W);
    }
}

void filterJain(const int16_t* gx, const int16_t* gy, unsigned char* directions, int W, int H, int B) {
    if (W <= 0 || H <= 0 || B <= 0) return;
    std::vector<float> angles(static_cast<size_t>(W / B) * (H / B));
    DirBlockJain(angles.data(), gx, gy, W, H, B);
    SmoothBlockJain(angles.data(), directions, W, H, B);
}

}  // namespace osk
