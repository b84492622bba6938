// Edge map: simplified Canny detector and Zhang-Suen thinning.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/FeatureExtraction.h"
#include "image/MallocMem.h"

namespace osk {

namespace {

// Which neighbour pair lies across the gradient (g vertical, h horizontal difference).
enum class Across { LeftRight, UpperRightLowerLeft, LowerUpper, LowerRightUpperLeft };

Across gradientSector(int g, int h) {
    if (g == 0) return h != 0 ? Across::LowerUpper : Across::LeftRight;
    const float degreesPerRadian = 57.29577951308232f;
    float t;
    if (g < 0 && h > 0)
        t = 180.0f - std::atan(static_cast<float>(h) / static_cast<float>(-g)) * degreesPerRadian;
    else if (h < 0 && g > 0)
        t = 180.0f - std::atan(static_cast<float>(-h) / static_cast<float>(g)) * degreesPerRadian;
    else
        t = std::atan(static_cast<float>(h) / static_cast<float>(g)) * degreesPerRadian;
    if (t < 22.5f) return Across::LeftRight;
    if (t < 67.5f) return Across::UpperRightLowerLeft;
    if (t < 112.5f) return Across::LowerUpper;
    if (t < 157.5f) return Across::LowerRightUpperLeft;
    return Across::LeftRight;
}

// Neighbourhood code of a pixel: bit i set when P(i + 2) is non-zero, P2 being the
// upper neighbour and the others following clockwise.
inline unsigned neighbourhood(const unsigned char* p, size_t w) {
    const unsigned char* up = p - w;
    const unsigned char* down = p + w;
    return (up[0] != 0) | (up[1] != 0) << 1 | (p[1] != 0) << 2 | (down[1] != 0) << 3 | (down[0] != 0) << 4 |
           (down[-1] != 0) << 5 | (p[-1] != 0) << 6 | (up[-1] != 0) << 7;
}

// For every neighbourhood code: bit 0 when the centre is removed by the first
// thinning sub-pass, bit 1 when by the second.
std::array<unsigned char, 256> makeThinningTable() {
    std::array<unsigned char, 256> table{};
    for (unsigned code = 0; code < 256; ++code) {
        bool p[8];
        int b = 0;
        for (int i = 0; i < 8; ++i) b += p[i] = (code >> i) & 1;
        int a = 0;
        for (int i = 0; i < 8; ++i) a += !p[i] && p[(i + 1) % 8];
        if (b < 2 || b > 6 || a != 1) continue;
        const bool p2 = p[0], p4 = p[2], p6 = p[4], p8 = p[6];
        if (!(p2 && p4 && p6) && !(p4 && p6 && p8)) table[code] |= 1;
        if (!(p2 && p4 && p8) && !(p2 && p6 && p8)) table[code] |= 2;
    }
    return table;
}

const std::array<unsigned char, 256> thinningTable = makeThinningTable();

}  // namespace

void cannyEdgeDetector(const unsigned char* plane, unsigned char* edges, int W, int H) {
    if (W <= 0 || H <= 0) return;
    const size_t w = static_cast<size_t>(W);
    std::memset(edges, 0, w * static_cast<size_t>(H));
    if (W < 3 || H < 3) return;
    MallocMem<unsigned char> smoothed;
    smoothed.alloc(w * static_cast<size_t>(H));
    gaussianFilter(plane, smoothed.data, W, H);
    std::vector<unsigned char> magnitude(w);
    for (int y = 1; y < H - 1; ++y) {
        const unsigned char* u = smoothed.data + (y - 1) * w;
        const unsigned char* c = u + w;
        const unsigned char* d = c + w;
        for (int x = 1; x < W - 1; ++x) {
            const int g = (u[x - 1] + 2 * u[x] + u[x + 1]) - (d[x - 1] + 2 * d[x] + d[x + 1]);
            const int h = (u[x - 1] + 2 * c[x - 1] + d[x - 1]) - (u[x + 1] + 2 * c[x + 1] + d[x + 1]);
            const int m = std::abs(g) + std::abs(h);
            magnitude[x] = static_cast<unsigned char>(m > 255 ? 255 : m);
        }
        // Only strong gradients can be edges; the direction is needed for those alone.
        unsigned char* out = edges + y * w;
        for (int x = 1; x < W - 1; ++x) {
            const int m = magnitude[x];
            if (m <= 127) continue;
            const int g = (u[x - 1] + 2 * u[x] + u[x + 1]) - (d[x - 1] + 2 * d[x] + d[x + 1]);
            const int h = (u[x - 1] + 2 * c[x - 1] + d[x - 1]) - (u[x + 1] + 2 * c[x + 1] + d[x + 1]);
            int a, b;
            switch (gradientSector(g, h)) {
                case Across::UpperRightLowerLeft: a = u[x + 1], b = d[x - 1]; break;
                case Across::LowerUpper: a = d[x], b = u[x]; break;
                case Across::LowerRightUpperLeft: a = d[x + 1], b = u[x - 1]; break;
                default: a = c[x - 1], b = c[x + 1]; break;
            }
            if (m >= a && m >= b) out[x] = 255;
        }
    }
}

void skeleton(unsigned char* edges, int W, int H) {
    // Thinned pixels: 2 <= x <= W - 2 and 2 <= y <= H - 2.
    if (W < 4 || H < 4) return;
    const size_t w = static_cast<size_t>(W);
    auto thinnable = [&](size_t i) {
        const size_t x = i % w, y = i / w;
        return x >= 2 && x <= w - 2 && y >= 2 && y <= static_cast<size_t>(H) - 2;
    };
    // A pixel needs a look in a sub-pass only when its neighbourhood changed since it
    // was last examined by that sub-pass: flags bit 0 / bit 1 mark the pending looks,
    // and a pixel is listed while either is set.
    std::vector<unsigned char> pending(w * static_cast<size_t>(H), 0);
    std::vector<size_t> listed, next, removed;
    for (int y = 2; y <= H - 2; ++y) {
        for (int x = 2; x <= W - 2; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (edges[i] && neighbourhood(edges + i, w) != 0xff) {
                pending[i] = 3;
                listed.push_back(i);
            }
        }
    }
    for (;;) {
        size_t cleared = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const unsigned char bit = static_cast<unsigned char>(1 << pass);
            next.clear();
            removed.clear();
            for (size_t i : listed) {
                if (pending[i] & bit) {
                    pending[i] &= static_cast<unsigned char>(~bit);
                    if (thinningTable[neighbourhood(edges + i, w)] & bit) {
                        removed.push_back(i);
                        pending[i] = 0;
                        continue;
                    }
                }
                if (pending[i]) next.push_back(i);
            }
            for (size_t i : removed) edges[i] = 0;
            for (size_t i : removed) {
                const size_t around[8] = {i - w - 1, i - w, i - w + 1, i - 1, i + 1, i + w - 1, i + w, i + w + 1};
                for (size_t q : around) {
                    if (!edges[q] || !thinnable(q)) continue;
                    if (!pending[q]) next.push_back(q);
                    pending[q] = 3;
                }
            }
            cleared += removed.size();
            listed.swap(next);
        }
        if (cleared == 0) break;
    }
}

}  // namespace osk
