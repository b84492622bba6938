/*
 * Checks each stage of osk feature extraction against the scalar versions in featref, and then the
 * whole feature map. The stages are Gaussian smoothing, Sobel differences, block orientations and
 * their direction codes, bilinear resize, Canny edges, thinning and the colour split. Hand-worked
 * cases trace their expected numbers in comments. Every random input comes from a fixed seed, so
 * any failure reproduces. Stage tests pass raw W×H row-major planes, while the map tests go
 * through extract, which runs the full pipeline.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "FeatureReference.h"
#include "image/ColorUtils.h"
#include "image/FeatureExtraction.h"
#include "support/TestSupport.h"

using featref::Bytes;
using featref::Floats;
using featref::Shorts;
using osk::ImageRGBA;

namespace {

// Fills a W×H plane with values uniform in 0..maxValue from a seeded generator, so the same
// arguments always give the same plane; a zero W or H gives an empty plane.
Bytes randomPlane(int W, int H, uint32_t seed, int maxValue = 255) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(0, maxValue);
    Bytes p(static_cast<size_t>(W) * H);
    for (auto& v : p) v = static_cast<unsigned char>(d(rng));
    return p;
}

// A grey picture whose smoothness makes gradients, edges and orientations vary:
// blurred noise plus a few hard shapes.
ImageRGBA makeStructuredImage(int W, int H, uint32_t seed) {
    // Draws the disc centre, the radius and both sine frequencies first, then two values per
    // pixel, so the picture depends only on W, H and seed.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(0.0, 1.0);
    const double cx = W * d(rng), cy = H * d(rng), r = std::max(W, H) * (0.2 + 0.3 * d(rng));
    const double fx = 0.05 + 0.3 * d(rng), fy = 0.05 + 0.3 * d(rng);
    ImageRGBA image(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double v = 128 + 60 * std::sin(x * fx + y * fy * 0.5) + 30 * d(rng);
            // Inside the disc the value is folded (128 becomes 191), so the disc boundary is a
            // hard step rather than a smooth change.
            if (std::hypot(x - cx, y - cy) < r) v = 255 - v * 0.5;
            // A flat block of 20 in the right half of rows below H / 3 gives straight edges with
            // no gradient inside.
            if (x > W / 2 && y < H / 3) v = 20;
            const auto g = static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
            const auto tint = static_cast<uint32_t>(std::clamp(v * 0.7 + 40 * d(rng), 0.0, 255.0));
            // Packs opaque alpha, g in bits 16-23, the noisy tint in bits 8-15 and 255 - g in the
            // low byte, so all three colour bytes follow the pattern.
            image.at(x, y) = 0xff000000u | g << 16 | tint << 8 | (255 - g);
        }
    return image;
}

// Reports only the number of differing pixels and the first one, as x and row, instead of one
// failure per pixel; the size assertions return first, so the loop never reads past b's pixels.
void expectSameImage(const ImageRGBA& a, const ImageRGBA& b) {
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    size_t differences = 0, first = 0;
    for (size_t i = 0; i < a.pixelCount(); ++i)
        if (a.pixels[i] != b.pixels[i] && differences++ == 0) first = i;
    EXPECT_EQ(differences, 0u) << "first at x " << first % a.width << " row " << first / a.width << ": "
                               << std::hex << a.pixels[first] << " vs " << b.pixels[first];
}

// Runs the full osk pipeline into a fresh map; the callback returns true at every step, though
// ReportsProgressInOrder shows the return value is ignored.
ImageRGBA extract(const ImageRGBA& source) {
    ImageRGBA map;
    osk::extractFeatures(source, map, [](int) { return true; });
    return map;
}

// Sizes around the block and border limits: tiny, thin, below and above 33, odd.
const std::vector<std::pair<int, int>> kSizes = {{1, 1},  {2, 3},   {4, 4},   {5, 5},  {7, 50},
                                                 {40, 33}, {33, 40}, {16, 16}, {31, 17}, {97, 61}};

}  // namespace

TEST(FeatureGaussian, UniformAndStepPlanes) {
    // Uniform: kernel sum 159 * v / 159 = v everywhere.
    Bytes uniform(9 * 7, 200), out(uniform.size());
    osk::gaussianFilter(uniform.data(), out.data(), 9, 7);
    EXPECT_EQ(out, uniform);
    // Single bright pixel: inside gets 255 * 15 / 159 = 24 at the centre, the border is untouched.
    Bytes dot(9 * 9, 0);
    dot[4 * 9 + 4] = 255;
    dot[80] = 77;  // on the two-pixel border: kept
    out.assign(dot.size(), 0);
    osk::gaussianFilter(dot.data(), out.data(), 9, 9);
    EXPECT_EQ(out[4 * 9 + 4], 255 * 15 / 159);
    // Pixel (2, 2) is two steps diagonally from the dot, so it takes the corner weight 2: 255 * 2
    // / 159 = 3 after truncation.
    EXPECT_EQ(out[2 * 9 + 2], 255 * 2 / 159);
    EXPECT_EQ(out[80], 77);
    // The reference copies the frame too, so the whole plane must match, not just the interior.
    EXPECT_EQ(out, featref::gaussianFilter(dot, 9, 9));
}

TEST(FeatureGaussian, MatchesReferenceOnRandomPlanes) {
    for (auto [W, H] : kSizes) {
        // The seed mixes both sizes so each shape gets its own plane.
        const Bytes src = randomPlane(W, H, static_cast<uint32_t>(W * 131 + H));
        Bytes out(src.size());
        osk::gaussianFilter(src.data(), out.data(), W, H);
        EXPECT_EQ(out, featref::gaussianFilter(src, W, H)) << W << "x" << H;
        Bytes repeated = src;
        // Ten in-place osk passes must equal ten reference passes, each of which reads only the
        // previous pass's complete output.
        osk::repeatGaussian(repeated.data(), W, H, 10);
        EXPECT_EQ(repeated, featref::repeatGaussian(src, W, H, 10)) << W << "x" << H;
    }
}

TEST(FeatureGaussian, RepeatedPassesKeepTheTwoPixelFrame) {
    const int W = 12, H = 10;
    const Bytes src = randomPlane(W, H, 7);
    Bytes plane = src;
    osk::repeatGaussian(plane.data(), W, H, 10);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (x < 2 || y < 2 || x >= W - 2 || y >= H - 2) {
                // No pass writes a pixel within two of any edge, so these keep the original random
                // values even after ten passes.
                EXPECT_EQ(plane[y * W + x], src[y * W + x]);
            }
}

TEST(FeatureSobel, DifferencesAcrossTheStepAndZeroBorder) {
    // Plane rows run top-down: the lower half of the plane is bright.
    const int W = 6, H = 6;
    Bytes p(W * H, 0);
    for (int y = 3; y < H; ++y)
        for (int x = 0; x < W; ++x) p[y * W + x] = 100;
    Shorts gx(p.size()), gy(p.size());
    osk::sobel_x(p.data(), gx.data(), W, H);
    osk::sobel_y(p.data(), gy.data(), W, H);
    // Row 2 takes row 1's zero minus row 3's weighted sum 100 + 200 + 100.
    EXPECT_EQ(gx[2 * W + 2], -400);  // upper dark minus lower bright
    EXPECT_EQ(gx[3 * W + 2], -400);
    // Rows 0 and 2 are both dark, so row 1 sees no difference.
    EXPECT_EQ(gx[1 * W + 2], 0);
    // Every column is constant, so the left-minus-right difference is zero everywhere.
    for (int16_t v : gy) EXPECT_EQ(v, 0);
    // Left half bright: sobel_y is left minus right.
    Bytes q(W * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 3; ++x) q[y * W + x] = 50;
    osk::sobel_y(q.data(), gy.data(), W, H);
    // At x = 2 the left column 1 is 50 and the right column 3 is 0: 50 + 100 + 50 = 200; at x = 4
    // both neighbouring columns are dark.
    EXPECT_EQ(gy[2 * W + 2], 200);
    EXPECT_EQ(gy[2 * W + 3], 200);
    EXPECT_EQ(gy[2 * W + 4], 0);
    for (int x = 0; x < W; ++x) EXPECT_EQ(gy[x], 0) << "first row is border";
    for (int y = 0; y < H; ++y) EXPECT_EQ(gy[y * W + W - 1], 0) << "last column is border";
}

TEST(FeatureSobel, MatchesReferenceOnRandomPlanes) {
    for (auto [W, H] : kSizes) {
        const Bytes src = randomPlane(W, H, static_cast<uint32_t>(W + 17 * H));
        Shorts gx(src.size()), gy(src.size());
        osk::sobel_x(src.data(), gx.data(), W, H);
        osk::sobel_y(src.data(), gy.data(), W, H);
        EXPECT_EQ(gx, featref::sobel_x(src, W, H)) << W << "x" << H;
        EXPECT_EQ(gy, featref::sobel_y(src, W, H)) << W << "x" << H;
    }
}

TEST(FeatureDirections, TanbyteCodes) {
    struct Case {
        float y, x;
        int code;
    };
    // Each case gives y, x and the expected code; the comments show the halved angle a in radians,
    // and the code is round(a / 6.2832 * 255).
    const Case cases[] = {
        {-0.0f, 1.0f, 0},     // doubled angle 0: along +x
        {0.0f, -1.0f, 64},    // doubled angle pi: half of it is a quarter turn
        {1.0f, 0.0f, 64},     // x = 0, y > 0: 1.5708
        {-1.0f, 0.0f, 191},   // x = 0, y < 0: 4.7124
        {-0.0f, 0.0f, 191},   // where no grid value reaches
        {0.0f, 0.0f, 191},
        {-1.0f, -0.0f, 191},
        {1.0f, 1.0f, 16},     // a = pi/8 -> 15.94
        {-1.0f, 1.0f, 239},   // a = -pi/8 + 6.2832 -> 239.06
        {-1e-30f, -1.0f, 191}, // just below pi: a = -pi/2 + 6.2832 -> 191.25
    };
    for (const Case& c : cases) {
        EXPECT_EQ(osk::tanbyte2(c.y, c.x), c.code) << c.y << ", " << c.x;
        EXPECT_EQ(osk::tanbyte2(c.y, c.x), featref::tanbyte2(c.y, c.x));
    }
    EXPECT_EQ(osk::tanbyte2(std::nanf(""), 1.0f), 0);  // no crash on NaN
    // Codes of an orientation only cover 0..64 and 191..255.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    // Halving atan2's range (-pi, pi] keeps angles within a quarter turn of zero, and negative
    // ones are shifted up by a full turn, so codes 65..190 can never occur.
    for (int i = 0; i < 100000; ++i) {
        const int code = osk::tanbyte2(d(rng), d(rng));
        EXPECT_TRUE(code <= 64 || code >= 191) << code;
    }
}

TEST(FeatureDirections, FastCodesEqualExactCodes) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> exponent(-40.0f, 30.0f);
    std::vector<float> ys, xs;
    // Only records the pair; all comparisons run after the list is built, so the batch call sees
    // every input in one array.
    auto check = [&](float y, float x) {
        ys.push_back(y);
        xs.push_back(x);
    };
    // Two million pairs in the unit square cover ordinary angles.
    for (int i = 0; i < 2000000; ++i) check(unit(rng), unit(rng));
    for (int i = 0; i < 500000; ++i)  // every magnitude, down to denormals
        check(unit(rng) * std::pow(10.0f, exponent(rng)), unit(rng) * std::pow(10.0f, exponent(rng)));
    // Right on the rounding boundaries and the axes.
    for (int code = 0; code < 256; ++code)
        for (float dv : {-1e-4f, -1e-6f, 0.0f, 1e-6f, 1e-4f}) {
            // Puts the halved angle within ±1e-4 of the midpoint between code and code + 1, where
            // rounding flips; theta is the doubled angle, wrapped negative for the upper half so
            // that sin and cos point at it.
            const double a = (code + 0.5 + dv) / 255.0 * 6.2832;
            const double theta = a < 3.1416 ? 2 * a : 2 * (a - 6.2832);
            check(static_cast<float>(std::sin(theta)), static_cast<float>(std::cos(theta)));
        }
    // Signed zeros, tiny values and infinity on each axis exercise the x == 0 branch and the sign
    // of atan2 at its seams.
    for (float y : {0.0f, -0.0f, 1e-30f, -1e-30f, 1.0f, -1.0f})
        for (float x : {0.0f, -0.0f, 1e-30f, -1e-30f, 1.0f, -1.0f, std::numeric_limits<float>::infinity()}) check(y, x);
    check(std::nanf(""), 1.0f);
    std::vector<unsigned char> codes(ys.size());
    // A single call over every value; the loop below compares each code with the scalar function,
    // counting all mismatches but printing at most five.
    osk::tanbyte2Row(ys.data(), xs.data(), codes.data(), static_cast<int>(ys.size()));
    size_t differences = 0;
    for (size_t i = 0; i < ys.size(); ++i)
        if (codes[i] != osk::tanbyte2(ys[i], xs[i]) && differences++ < 5) ADD_FAILURE() << "y " << ys[i] << " x " << xs[i];
    // One value at a time takes the scalar path.
    for (size_t i = 0; i < ys.size(); i += 7) {
        unsigned char code;
        osk::tanbyte2Row(&ys[i], &xs[i], &code, 1);
        if (code != osk::tanbyte2(ys[i], xs[i]) && differences++ < 5) ADD_FAILURE() << "y " << ys[i] << " x " << xs[i];
    }
    EXPECT_EQ(differences, 0u);
}

TEST(FeatureDirections, ResizeInterpolatesInsideAndZeroesTheBorder) {
    // 4 x 4 grid to 8 x 8: ratio 0.5; only source cells 1..2 (exclusive of the last) are used.
    Floats grid(16);
    for (int i = 0; i < 16; ++i) grid[i] = static_cast<float>(i);
    Floats out(64, -1.0f);
    osk::resize(grid.data(), out.data(), 4, 4, 8, 8);
    EXPECT_EQ(out, featref::resize(grid, 4, 4, 8, 8));
    EXPECT_EQ(out[2 * 8 + 2], grid[1 * 4 + 1]);                 // exactly on (1, 1)
    EXPECT_FLOAT_EQ(out[3 * 8 + 3], (5 + 6 + 9 + 10) / 4.0f);  // middle of the cell
    EXPECT_EQ(out[1 * 8 + 3], 0.0f);                            // source row 0
    EXPECT_EQ(out[3 * 8 + 6], 0.0f);                            // source column 3 = last
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[7 * 8 + i], 0.0f) << "last row";
    // A constant grid stays exactly constant where it is interpolated.
    Floats ones(25, 1.0f), up(41 * 37);
    osk::resize(ones.data(), up.data(), 5, 5, 41, 37);
    // Bilinear weights over four equal values give exactly 1, and samples outside the usable cells
    // stay 0, so no third value may appear.
    for (float v : up) EXPECT_TRUE(v == 0.0f || v == 1.0f) << v;
    // Random grids, odd sizes.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    // The empty 0 × 0 grid gives a ratio of 0 and every source index 0, so nothing is
    // interpolated: the output must be all zeros without the source ever being read.
    for (auto [sw, sh, dw, dh] : std::vector<std::array<int, 4>>{{3, 5, 50, 81}, {7, 2, 113, 40}, {0, 0, 9, 9}}) {
        Floats src(static_cast<size_t>(sw) * sh);
        for (auto& v : src) v = d(rng);
        Floats dst(static_cast<size_t>(dw) * dh);
        osk::resize(src.data(), dst.data(), sw, sh, dw, dh);
        EXPECT_EQ(dst, featref::resize(src, sw, sh, dw, dh));
    }
}

TEST(FeatureDirections, BlockAnglesOfOrientedGradients) {
    const int W = 40, H = 40;  // 2 x 2 grid; only the centre (8, 8) is inside the plane bounds
    Shorts gx(W * H, 0), gy(W * H, 0);
    for (auto& v : gx) v = 10;
    Floats angles(4, -9.0f);
    // With B = 16 the half-width is 8, so in a 40 × 40 plane centres run at 8 and 24 on each axis
    // and all four cells are computed, each from a 17 × 17 window.
    osk::DirBlockJain(angles.data(), gx.data(), gy.data(), W, H, 16);
    EXPECT_EQ(angles[0], 0.0f);  // Vx > 0, Vy = 0
    EXPECT_EQ(angles[3], 0.0f);  // centre (24, 24): 24 < 40 - 8
    for (auto& v : gy) v = 10;   // gx = gy: Vx = 0, Vy > 0
    osk::DirBlockJain(angles.data(), gx.data(), gy.data(), W, H, 16);
    EXPECT_FLOAT_EQ(angles[0], static_cast<float>(M_PI / 2));
    // Only cells whose centre lies before W - 8 are computed.
    const int W2 = 32, H2 = 32;
    Shorts a(W2 * H2, 5), b(W2 * H2, -5);
    Floats grid(4, -9.0f);
    // In 32 × 32 a centre must be below 24, so only (8, 8) runs; the other three cells must still
    // be reset from -9 to 0.
    osk::DirBlockJain(grid.data(), a.data(), b.data(), W2, H2, 16);
    // gx = 5, gy = -5 makes every 2 * a * b equal -50 and every a * a - b * b equal 0, so the
    // angle is -pi/2.
    EXPECT_FLOAT_EQ(grid[0], static_cast<float>(-M_PI / 2));
    EXPECT_EQ(grid[1], 0.0f);
    EXPECT_EQ(grid[2], 0.0f);
    EXPECT_EQ(grid[3], 0.0f);
}

TEST(FeatureDirections, MatchReferenceOnRandomGradients) {
    for (auto [W, H] : std::vector<std::pair<int, int>>{{1, 1}, {7, 50}, {40, 33}, {33, 40}, {97, 61}, {150, 129}}) {
        const Bytes plane = randomPlane(W, H, static_cast<uint32_t>(W * H));
        Bytes smooth = featref::repeatGaussian(plane, W, H, 3);
        const Shorts gx = featref::sobel_x(smooth, W, H), gy = featref::sobel_y(smooth, W, H);
        Bytes dirs(plane.size());
        // filterJain must equal the two reference steps chained: block angles, then smoothed
        // per-pixel direction codes.
        osk::filterJain(gx.data(), gy.data(), dirs.data(), W, H, 16);
        EXPECT_EQ(dirs, featref::smoothBlockJain(featref::dirBlockJain(gx, gy, W, H, 16), W, H, 16)) << W << "x" << H;
    }
}

TEST(FeatureEdges, CannyMarksTheStepAndNeverTheBorder) {
    const int W = 12, H = 12;
    Bytes p(W * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 6; x < W; ++x) p[y * W + x] = 255;
    // Filled with 7, so any pixel the detector fails to write shows up as neither 0 nor 255.
    Bytes edges(p.size(), 7);
    osk::cannyEdgeDetector(p.data(), edges.data(), W, H);
    EXPECT_EQ(edges, featref::cannyEdgeDetector(p, W, H));
    int count = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const unsigned char e = edges[y * W + x];
            EXPECT_TRUE(e == 0 || e == 255);
            if (x == 0 || y == 0 || x == W - 1 || y == H - 1) {
                EXPECT_EQ(e, 0);
            }
            if (e) {
                ++count;
                // The step between columns 5 and 6 spreads after smoothing; marks must stay in
                // columns 4..7 around it.
                EXPECT_GE(x, 4);
                EXPECT_LE(x, 7);
            }
        }
    EXPECT_GT(count, 0);
    // A flat plane has zero gradient, and magnitude 0 never passes the threshold.
    Bytes flat(p.size(), 90);
    osk::cannyEdgeDetector(flat.data(), edges.data(), W, H);
    EXPECT_EQ(std::count(edges.begin(), edges.end(), 255), 0);
}

TEST(FeatureEdges, CannyMatchesReferenceOnRandomPlanes) {
    for (auto [W, H] : kSizes) {
        // Coarse noise gives strong gradients in every direction.
        const Bytes src = randomPlane(W, H, static_cast<uint32_t>(3 * W + H));
        Bytes edges(src.size());
        osk::cannyEdgeDetector(src.data(), edges.data(), W, H);
        EXPECT_EQ(edges, featref::cannyEdgeDetector(src, W, H)) << W << "x" << H;
    }
}

TEST(FeatureEdges, ThinningLeavesOnePixelLinesAndKeepsTheFrame) {
    const int W = 10, H = 10;
    Bytes e(W * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 3; x < 7; ++x) e[y * W + x] = 255;  // a 4-pixel-wide vertical bar
    Bytes expected = e;
    featref::skeleton(expected, W, H);
    osk::skeleton(e.data(), W, H);
    EXPECT_EQ(e, expected);
    // Only the interior rows are checked, and each must keep exactly one pixel of the bar.
    for (int y = 3; y < H - 3; ++y) {
        int width = 0;
        for (int x = 0; x < W; ++x) width += e[y * W + x] != 0;
        EXPECT_EQ(width, 1) << "row " << y;
    }
    // A filled plane: frame rows 0, 1, H - 1 and columns 0, 1, W - 1 are never removed.
    Bytes full(W * H, 255);
    osk::skeleton(full.data(), W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (x < 2 || y < 2 || x == W - 1 || y == H - 1) {
                EXPECT_EQ(full[y * W + x], 255) << x << "," << y;
            }
}

TEST(FeatureEdges, ThinningMatchesReferenceOnRandomBlobs) {
    for (auto [W, H] : kSizes) {
        // Thresholded smooth noise gives blobs of every shape.
        Bytes e = featref::repeatGaussian(randomPlane(W, H, static_cast<uint32_t>(W * 7 + H)), W, H, 2);
        for (auto& v : e) v = v > 127 ? 255 : 0;
        Bytes expected = e;
        featref::skeleton(expected, W, H);
        osk::skeleton(e.data(), W, H);
        EXPECT_EQ(e, expected) << W << "x" << H;
    }
}

TEST(FeatureSplit, LightnessAndHueSaturationPlanesRunTopDown) {
    ImageRGBA image(2, 2);
    image.at(0, 0) = 0xff808080u;  // bottom-left grey: L = 128 / 255, H = S = 0
    image.at(1, 0) = 0xffff0000u;  // bits 16-23 full: h = 0, s = 1, L = 0.5
    image.at(0, 1) = 0xff00ff00u;  // bits 8-15: h = 1/3
    image.at(1, 1) = 0x00000000u;  // black, alpha ignored
    Bytes l(4), hs(4);
    // The image writes both W×H planes itself; plane index i * W + x comes from image row H - 1 -
    // i.
    image.splitColorAndGray(l.data(), hs.data());
    // Plane row 0 is the image's top row (row 1).
    EXPECT_EQ(l[0], 128);
    EXPECT_EQ(hs[0], 10 * 8 + 7);  // round(31 / 3) = 10, round(7) = 7
    // Plane entry 1 is the black pixel at (1, 1).
    EXPECT_EQ(l[1], 0);
    EXPECT_EQ(hs[1], 0);
    // Entry 2 is the grey pixel at (0, 0); entry 3 is (1, 0), whose hue 0 and saturation 1 pack to
    // 7.
    EXPECT_EQ(l[2], 128);
    EXPECT_EQ(hs[2], 0);
    EXPECT_EQ(l[3], 128);
    EXPECT_EQ(hs[3], 7);
    // A noise picture then compares the whole split with the reference, which uses the same float
    // conversion and rounding.
    const ImageRGBA noise = osk_test::makeNoiseImage(23, 19, 11);
    Bytes refL, refHS, gotL(23 * 19), gotHS(23 * 19);
    featref::splitColorAndGray(noise, refL, refHS);
    noise.splitColorAndGray(gotL.data(), gotHS.data());
    EXPECT_EQ(gotL, refL);
    EXPECT_EQ(gotHS, refHS);
}

TEST(FeatureSplit, EveryColourMatchesTheFloatConversion) {
    ImageRGBA all(4096, 4096);
    // 4096 × 4096 holds each 24-bit colour exactly once, with pixel index c holding colour c.
    for (uint32_t c = 0; c < (1u << 24); ++c) all.pixels[c] = 0xff000000u | c;
    Bytes l(all.pixelCount()), hs(all.pixelCount());
    all.splitColorAndGray(l.data(), hs.data());
    size_t differences = 0;
    for (uint32_t y = 0; y < 4096; ++y)
        for (uint32_t x = 0; x < 4096; ++x) {
            const uint32_t c = all.at(static_cast<int>(x), static_cast<int>(y));
            float h, s, lf;
            osk::rgbToHsl(c, h, s, lf);
            // The planes are flipped vertically: image row y lands in plane row 4095 - y.
            const size_t at = static_cast<size_t>(4095 - y) * 4096 + x;
            // Hue is scaled to 0..31 and saturation to 0..7, packed as hue * 8 + saturation in one
            // byte.
            const int hueSat = osk::roundToInt(h * 31.0f) * 8 + osk::roundToInt(s * 7.0f);
            if ((l[at] != osk::roundToInt(lf * 255.0f) || hs[at] != hueSat) && differences++ < 5)
                ADD_FAILURE() << std::hex << c << ": " << int(l[at]) << "/" << int(hs[at]) << " vs " << hueSat;
        }
    EXPECT_EQ(differences, 0u);
}

TEST(FeatureMap, UniformImageHasNoDirectionsAndNoEdges) {
    const int W = 64, H = 48;
    ImageRGBA image(W, H);
    image.clear(0xff336699u);
    const ImageRGBA map = extract(image);
    float h, s, l;
    osk::rgbToHsl(0xff336699u, h, s, l);
    // The map's third byte is 255 minus the rounded lightness, because the pipeline inverts
    // lightness before taking gradients.
    const uint32_t inverted = 255u - static_cast<uint32_t>(osk::roundToInt(l * 255.0f));
    const uint32_t hueSat = static_cast<uint32_t>(osk::roundToInt(h * 31.0f) * 8 + osk::roundToInt(s * 7.0f));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t p = map.at(x, y);
            ASSERT_EQ(p & 0xffu, 0u) << "no magnitude, no edge";
            ASSERT_EQ((p >> 8) & 0xffu, hueSat);
            ASSERT_EQ((p >> 16) & 0xffu, inverted);
            const uint32_t dir = p >> 24;
            // Zero gradients give block angle 0, so interpolated cos/sin of 1/0 encode as 0; where
            // nothing is interpolated both are 0 and tanbyte2 returns 191.
            ASSERT_TRUE(dir == 0 || dir == 191) << dir;
        }
    // Plane row 20 (image row H - 21), column 20 lies inside the interpolated grid: code 0.
    EXPECT_EQ(map.at(20, H - 1 - 20) >> 24, 0u);
    // Column 0 reads the mirrored column 32, still inside the grid; plane row 0 reads
    // the mirrored row 32, which falls on the grid's last row: no value there.
    EXPECT_EQ(map.at(0, H - 1 - 20) >> 24, 0u);
    EXPECT_EQ(map.at(20, H - 1) >> 24, 191u);
}

TEST(FeatureMap, VerticalStepGivesAThinEdgeWithMagnitude) {
    const int W = 60, H = 50;
    ImageRGBA image(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) image.at(x, y) = x < 30 ? 0xff000000u : 0xffffffffu;
    const ImageRGBA map = extract(image);
    expectSameImage(map, featref::extractFeatures(image));
    // The line ends near the top and bottom rows are shaped by the borders; in
    // between the line is one pixel wide.
    for (int y = 6; y < H - 6; ++y) {
        int edgeCount = 0;
        for (int x = 0; x < W; ++x) {
            const uint32_t p = map.at(x, y);
            // Bit 7 of the low byte is the edge flag; the low seven bits hold half the smoothed
            // gradient magnitude.
            if (p & 0x80u) {
                ++edgeCount;
                EXPECT_NE(p & 0x7fu, 0u) << "an edge pixel carries a direction";
                EXPECT_GE(x, 27);
                EXPECT_LE(x, 32);
            }
        }
        EXPECT_EQ(edgeCount, 1) << "row " << y;
    }
    // Far from the step nothing moves.
    EXPECT_EQ(map.at(2, H / 2) & 0xffu, 0u);
}

TEST(FeatureMap, MatchesReferenceOnPicturesOfEverySize) {
    uint32_t seed = 1;
    for (auto [W, H] : kSizes) {
        // Each size gets a new seed, so the pictures differ in pattern as well as size.
        const ImageRGBA image = makeStructuredImage(W, H, seed++);
        SCOPED_TRACE(::testing::Message() << W << "x" << H);
        expectSameImage(extract(image), featref::extractFeatures(image));
    }
    const ImageRGBA noise = osk_test::makeNoiseImage(131, 77, 9);
    expectSameImage(extract(noise), featref::extractFeatures(noise));
}

TEST(FeatureMap, ReportsProgressInOrder) {
    std::vector<int> calls;
    ImageRGBA map;
    osk::extractFeatures(makeStructuredImage(20, 20, 4), map, [&](int p) {
        calls.push_back(p);
        return false;  // ignored: extraction cannot be cancelled
    });
    EXPECT_EQ(calls, (std::vector<int>{0, 5, 10, 20, 50, 60, 90, 100}));
    // The map is resized to the source's dimensions.
    EXPECT_EQ(map.width, 20u);
    EXPECT_EQ(map.height, 20u);
}

TEST(FeatureMap, EmptySourceThrowsAndLeavesTheMapAlone) {
    ImageRGBA map(3, 3);
    map.clear(0x12345678u);
    bool called = false;
    auto progress = [&](int) { return called = true; };
    // Default, zero-width and zero-height sources must each throw before the callback is first
    // invoked.
    for (const ImageRGBA& empty : {ImageRGBA(), ImageRGBA(0, 5), ImageRGBA(5, 0)}) {
        try {
            osk::extractFeatures(empty, map, progress);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Error allocating memory. Size must be greater than zero");
        }
    }
    EXPECT_FALSE(called);
    ASSERT_EQ(map.width, 3u);
    for (size_t i = 0; i < map.pixelCount(); ++i) EXPECT_EQ(map.pixels[i], 0x12345678u);
    // A failing progress callback also leaves the map untouched.
    EXPECT_THROW(osk::extractFeatures(ImageRGBA(8, 8), map, osk::ProgressCallback()), std::bad_function_call);
    // An empty std::function throws on its first call, so the map must not be resized or written
    // before the first progress report.
    EXPECT_EQ(map.width, 3u);
    EXPECT_EQ(map.pixels[0], 0x12345678u);
}
