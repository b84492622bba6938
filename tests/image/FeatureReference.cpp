/*
 * Scalar versions of every feature-extraction stage, used by the tests as the oracle for the osk
 * code. Planes are W×H row-major vectors of bytes, shorts or floats, and plane row 0 is the
 * image's top row. extractFeatures chains the stages: it splits the image into lightness and
 * hue/saturation and inverts the lightness. It then takes Sobel differences, blurs their clamped
 * magnitude ten times, and turns 16-pixel block orientations into per-pixel direction codes.
 * Finally it marks and thins Canny edges and packs four bytes per pixel. Each stage returns a new
 * plane except skeleton, which thins in place.
 */
#include "FeatureReference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "algo/Point.h"
#include "image/ColorUtils.h"

namespace featref {

// Reads image rows bottom-up, so plane row i holds image row H - 1 - i. Lightness becomes 0..255,
// and hue (0..31) times 8 plus saturation (0..7) fills the other byte.
void splitColorAndGray(const osk::ImageRGBA& image, Bytes& lightness, Bytes& hueSat) {
    const int W = static_cast<int>(image.width), H = static_cast<int>(image.height);
    lightness.assign(static_cast<size_t>(W) * H, 0);
    hueSat.assign(static_cast<size_t>(W) * H, 0);
    for (int i = 0; i < H; ++i) {
        for (int x = 0; x < W; ++x) {
            float h, s, l;
            osk::rgbToHsl(image.at(x, H - 1 - i), h, s, l);
            lightness[static_cast<size_t>(i) * W + x] = static_cast<unsigned char>(osk::roundToInt(l * 255.0f));
            hueSat[static_cast<size_t>(i) * W + x] =
                static_cast<unsigned char>(osk::roundToInt(h * 31.0f) * 8 + osk::roundToInt(s * 7.0f));
        }
    }
}

// Applies a 5×5 integer kernel whose weights sum to 159, so a uniform plane is unchanged. Only src
// is read, so every output uses unblurred neighbours. The two-pixel frame is copied as is, and
// planes narrower or shorter than 5 come back as copies.
Bytes gaussianFilter(const Bytes& src, int W, int H) {
    static const int k[5][5] = {{2, 4, 5, 4, 2},
                                {4, 9, 12, 9, 4},
                                {5, 12, 15, 12, 5},
                                {4, 9, 12, 9, 4},
                                {2, 4, 5, 4, 2}};
    Bytes dst = src;
    for (int y = 2; y < H - 2; ++y) {
        for (int x = 2; x < W - 2; ++x) {
            int sum = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) sum += k[dy + 2][dx + 2] * src[(y + dy) * W + x + dx];
            dst[y * W + x] = static_cast<unsigned char>(std::min(sum / 159, 255));
        }
    }
    return dst;
}

Bytes repeatGaussian(Bytes plane, int W, int H, int passes) {
    for (int i = 0; i < passes; ++i) plane = gaussianFilter(plane, W, H);
    return plane;
}

// Takes the row above minus the row below with 1-2-1 weights. Results lie in -1020..1020, and the
// one-pixel frame stays 0.
Shorts sobel_x(const Bytes& p, int W, int H) {
    Shorts out(static_cast<size_t>(W) * H, 0);
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            auto at = [&](int dx, int dy) { return static_cast<int>(p[(y + dy) * W + x + dx]); };
            out[y * W + x] = static_cast<int16_t>((at(-1, -1) + 2 * at(0, -1) + at(1, -1)) -
                                                  (at(-1, 1) + 2 * at(0, 1) + at(1, 1)));
        }
    return out;
}

// Takes the left column minus the right column with the same weights and range as sobel_x.
Shorts sobel_y(const Bytes& p, int W, int H) {
    Shorts out(static_cast<size_t>(W) * H, 0);
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            auto at = [&](int dx, int dy) { return static_cast<int>(p[(y + dy) * W + x + dx]); };
            out[y * W + x] = static_cast<int16_t>((at(-1, -1) + 2 * at(-1, 0) + at(-1, 1)) -
                                                  (at(1, -1) + 2 * at(1, 0) + at(1, 1)));
        }
    return out;
}

// Sums the doubled-angle vector (gx² - gy², 2·gx·gy) over a (B+1)×(B+1) window centred every B
// pixels, starting at B/2, and stores its atan2, which is twice the dominant orientation. Centres
// stop before W - h and H - h, so only blocks whose window fits are computed. Those cells, and
// blocks with a zero sum, stay 0.
Floats dirBlockJain(const Shorts& gx, const Shorts& gy, int W, int H, int B) {
    const int gw = W / B, gh = H / B, h = B / 2;
    Floats angles(static_cast<size_t>(gw) * gh, 0.0f);
    for (int y = h; y < H - h; y += B)
        for (int x = h; x < W - h; x += B) {
            long long vx = 0, vy = 0;
            for (int j = y - h; j <= y + h; ++j)
                for (int i = x - h; i <= x + h; ++i) {
                    const long long a = gx[j * W + i], b = gy[j * W + i];
                    vy += 2 * a * b;
                    vx += a * a - b * b;
                }
            // Since h < B, a centre y = h + k·B gives y / B = k, the cell's row in a gw-wide grid.
            angles[(y / B) * gw + x / B] =
                (vx == 0 && vy == 0) ? 0.0f
                                     : static_cast<float>(std::atan2(static_cast<double>(vy), static_cast<double>(vx)));
        }
    return angles;
}

// Bilinear upsampling, where dst (j, i) samples src at (j·sw/dw, i·sh/dh). A sample is written
// only when its cell lies strictly inside the source (index 1..sw-2 and 1..sh-2), so ix + 1 and iy
// + 1 exist. Everything else stays 0, including the last row and column.
Floats resize(const Floats& src, int sw, int sh, int dw, int dh) {
    Floats dst(static_cast<size_t>(dw) * dh, 0.0f);
    const float ry = static_cast<float>(sh) / static_cast<float>(dh);
    const float rx = static_cast<float>(sw) / static_cast<float>(dw);
    for (int i = 0; i < dh - 1; ++i)
        for (int j = 0; j < dw - 1; ++j) {
            const float y = ry * static_cast<float>(i), x = rx * static_cast<float>(j);
            const int iy = static_cast<int>(y), ix = static_cast<int>(x);
            const float fy = y - static_cast<float>(iy), fx = x - static_cast<float>(ix);
            if (ix > 0 && ix < sw - 1 && iy > 0 && iy < sh - 1) {
                const float v00 = src[iy * sw + ix], v10 = src[iy * sw + ix + 1];
                const float v01 = src[(iy + 1) * sw + ix], v11 = src[(iy + 1) * sw + ix + 1];
                const float left = v00 + (v01 - v00) * fy;
                const float right = v10 + (v11 - v10) * fy;
                dst[i * dw + j] = left + (right - left) * fx;
            }
        }
    return dst;
}

// Halves the doubled angle back to an orientation, moves negatives up by 6.2832 and scales that
// full turn to 255. When x is 0 the angle is fixed at a quarter or three-quarter turn, so (0, 0)
// gives 191.
unsigned char tanbyte2(float y, float x) {
    float a;
    if (x != 0.0f) {
        a = 0.5f * std::atan2(y, x);
        if (a < 0.0f) a += 6.2832f;
    } else {
        a = y > 0.0f ? 1.5708f : 4.7124f;
    }
    return static_cast<unsigned char>(osk::roundToInt(a / 6.2832f * 255.0f) & 0xff);
}

// Interpolates cos and sin of the block angles rather than the angles themselves, so neighbouring
// blocks near ±π don't blend through 0. Rows and columns within B of an edge are reflected inward
// to reach interpolated values (n = 64, B = 16: 0 → 32, 60 → 36), then clamped for planes smaller
// than 2B.
Bytes smoothBlockJain(const Floats& angles, int W, int H, int B) {
    const int gw = W / B, gh = H / B;
    Floats c(angles.size()), s(angles.size());
    for (size_t i = 0; i < angles.size(); ++i) {
        c[i] = std::cos(angles[i]);
        s[i] = std::sin(angles[i]);
    }
    const Floats cu = resize(c, gw, gh, W, H), su = resize(s, gw, gh, W, H);
    auto mirror = [B](int v, int n) {
        int m = v < B ? 2 * B - v : (v > n - B ? 2 * n - 2 * B - v : v);
        return std::clamp(m, 0, n - 1);
    };
    Bytes dirs(static_cast<size_t>(W) * H);
    for (int r = 0; r < H; ++r)
        for (int k = 0; k < W; ++k) {
            const size_t at = static_cast<size_t>(mirror(r, H)) * W + mirror(k, W);
            // The sine is negated before encoding, which flips the sign of the doubled angle.
            dirs[static_cast<size_t>(r) * W + k] = tanbyte2(-su[at], cu[at]);
        }
    return dirs;
}

// Smooths once and takes the same two differences as sobel_x and sobel_y. It marks a pixel when
// the clamped |g| + |h| exceeds 127 and is at least the smoothed intensity of both neighbours
// across the chosen direction. The one-pixel frame is never marked.
Bytes cannyEdgeDetector(const Bytes& plane, int W, int H) {
    const Bytes s = gaussianFilter(plane, W, H);
    Bytes edges(static_cast<size_t>(W) * H, 0);
    const float deg = 57.29577951308232f;
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            auto at = [&](int dx, int dy) { return static_cast<int>(s[(y + dy) * W + x + dx]); };
            const int g = (at(-1, -1) + 2 * at(0, -1) + at(1, -1)) - (at(-1, 1) + 2 * at(0, 1) + at(1, 1));
            const int h = (at(-1, -1) + 2 * at(-1, 0) + at(-1, 1)) - (at(1, -1) + 2 * at(1, 0) + at(1, 1));
            const int m = std::min(std::abs(g) + std::abs(h), 255);
            // Neighbour offsets (dx, dy) of the pair across the gradient.
            int ax = -1, ay = 0, bx = 1, by = 0;  // left and right
            // t is in degrees: atan(h / g) when the signs agree, 180 minus the magnitude when they
            // differ, so t lies in [0, 180). Below 22.5 or from 157.5 up it keeps the left/right
            // pair. Example: g = h > 0 gives t = 45 and the diagonal pair.
            if (g != 0) {
                float t;
                if (g < 0 && h > 0)
                    t = 180.0f - std::atan(static_cast<float>(h) / static_cast<float>(-g)) * deg;
                else if (h < 0 && g > 0)
                    t = 180.0f - std::atan(static_cast<float>(-h) / static_cast<float>(g)) * deg;
                else
                    t = std::atan(static_cast<float>(h) / static_cast<float>(g)) * deg;
                if (t >= 22.5f && t < 67.5f) {
                    ax = 1, ay = -1, bx = -1, by = 1;  // upper-right and lower-left
                } else if (t >= 67.5f && t < 112.5f) {
                    ax = 0, ay = 1, bx = 0, by = -1;  // lower and upper
                } else if (t >= 112.5f && t < 157.5f) {
                    ax = 1, ay = 1, bx = -1, by = -1;  // lower-right and upper-left
                }
            } else if (h != 0) {
                ax = 0, ay = 1, bx = 0, by = -1;
            }
            if (m >= at(ax, ay) && m >= at(bx, by) && m > 127) edges[y * W + x] = 255;
        }
    return edges;
}

// Zhang–Suen thinning, with two sub-passes per iteration. Each sub-pass marks pixels with 2..6 set
// neighbours, exactly one 0→1 step around the ring and its own side conditions, then clears them
// together, so each decision uses one snapshot. Iterations repeat until one clears nothing. Only
// rows 2..H-2 and columns 2..W-2 are visited.
void skeleton(Bytes& e, int W, int H) {
    for (;;) {
        size_t cleared = 0;
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<size_t> marked;
            for (int y = 2; y <= H - 2; ++y)
                for (int x = 2; x <= W - 2; ++x) {
                    if (!e[y * W + x]) continue;
                    // Neighbours run clockwise from the upper one, so a counts 0→1 steps around
                    // the ring, wrapping from p[7] to p[0].
                    const bool p[8] = {e[(y - 1) * W + x] != 0,     e[(y - 1) * W + x + 1] != 0,
                                       e[y * W + x + 1] != 0,       e[(y + 1) * W + x + 1] != 0,
                                       e[(y + 1) * W + x] != 0,     e[(y + 1) * W + x - 1] != 0,
                                       e[y * W + x - 1] != 0,       e[(y - 1) * W + x - 1] != 0};
                    int b = 0, a = 0;
                    for (int i = 0; i < 8; ++i) {
                        b += p[i];
                        a += !p[i] && p[(i + 1) % 8];
                    }
                    // p[0] = P2 (upper), p[2] = P4 (right), p[4] = P6 (lower), p[6] = P8 (left)
                    const bool cond = pass == 0 ? (!(p[0] && p[2] && p[4]) && !(p[2] && p[4] && p[6]))
                                                : (!(p[0] && p[2] && p[6]) && !(p[0] && p[4] && p[6]));
                    if (b >= 2 && b <= 6 && a == 1 && cond) marked.push_back(static_cast<size_t>(y) * W + x);
                }
            for (size_t i : marked) e[i] = 0;
            cleared += marked.size();
        }
        if (cleared == 0) break;
    }
}

// Gradients and Canny both use the inverted lightness. The direction codes come from the unblurred
// gradients, while only the magnitude plane is blurred. The low byte packs half the blurred
// magnitude (0..127) and sets 0x80 on skeleton pixels. Hue/saturation, inverted lightness and
// direction codes follow, passed in that order.
osk::ImageRGBA extractFeatures(const osk::ImageRGBA& source) {
    const int W = static_cast<int>(source.width), H = static_cast<int>(source.height);
    const size_t n = static_cast<size_t>(W) * H;
    Bytes light, hueSat;
    splitColorAndGray(source, light, hueSat);
    for (auto& v : light) v = static_cast<unsigned char>(255 - v);
    const Shorts gx = sobel_x(light, W, H), gy = sobel_y(light, W, H);
    Bytes mag(n);
    // |gx| + |gy| is clamped to 255 before the blur so it fits a byte.
    for (size_t i = 0; i < n; ++i) mag[i] = static_cast<unsigned char>(std::min(std::abs(gx[i]) + std::abs(gy[i]), 255));
    mag = repeatGaussian(mag, W, H, 10);
    const Bytes dirs = smoothBlockJain(dirBlockJain(gx, gy, W, H, 16), W, H, 16);
    Bytes edges = cannyEdgeDetector(light, W, H);
    for (auto& v : edges) v = v > 128 ? 255 : 0;
    skeleton(edges, W, H);
    Bytes low(n);
    for (size_t i = 0; i < n; ++i) low[i] = static_cast<unsigned char>(edges[i] ? (mag[i] >> 1) | 0x80 : mag[i] >> 1);
    osk::ImageRGBA out(W, H);
    out.combineChannels(low.data(), hueSat.data(), light.data(), dirs.data());
    return out;
}

}  // namespace featref
