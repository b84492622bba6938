/*
 * Checks ImageRGBA::resample in Fast quality (nearest pixel) and Good quality (bilinear), together
 * with the resampleImage, gil_resample and resampleAndExtractFeatures entry points. Coordinate
 * images store each pixel's own x and y, so the tests can read back which source pixel every
 * target pixel came from. The tests cover where nearest pixels are taken from, bounds on odd
 * sizes, exact interpolation values, corners and uniform colours, resampling in place, and refusal
 * of empty or null input. A refusal must leave the target's pixels as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "image/FeatureExtraction.h"
#include "image/Resample.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;

namespace {

// Every pixel names its own position: x in bits 0-7, y in bits 8-15, opaque.
ImageRGBA makeCoordinateImage(int width, int height) {
    // Each coordinate takes one byte, so these images work only up to 256 pixels on a side.
    ImageRGBA image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.at(x, y) = 0xff000000u | (uint32_t(y) << 8) | uint32_t(x);
    return image;
}

int sourceX(uint32_t c) { return c & 0xff; }
int sourceY(uint32_t c) { return (c >> 8) & 0xff; }

// Equal, or some channels one lower: bilinear weights are summed in floating
// point and truncated into bytes.
bool sameColourUpToTruncation(uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int g = (got >> shift) & 0xff, w = (want >> shift) & 0xff;
        // A channel may be exact or one lower, never higher. When w is 0, only 0 passes.
        if (g != w && g != w - 1) return false;
    }
    return true;
}

bool samePixels(const ImageRGBA& a, const ImageRGBA& b) {
    // && stops before memcmp when the sizes differ, so memcmp never reads past a smaller block.
    return a.width == b.width && a.height == b.height && std::memcmp(a.pixels, b.pixels, a.byteSize) == 0;
}

}  // namespace

TEST(Resample, FastPicksNearestPixelsAnchoredAtTheBottomRow) {
    const ImageRGBA source = makeCoordinateImage(9, 9);
    ImageRGBA small;
    source.resample(3, 3, osk::Fast, small);
    ASSERT_EQ(small.width, 3u);
    ASSERT_EQ(small.height, 3u);
    // Columns from the left: 0, 3, 6. Rows counted from the last row: 8, 5, 2.
    const int expectedRows[3] = {2, 5, 8};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(sourceX(small.at(x, y)), 3 * x) << x << "," << y;
            EXPECT_EQ(sourceY(small.at(x, y)), expectedRows[y]) << x << "," << y;
        }

    ImageRGBA large;
    source.resample(18, 27, osk::Fast, large);
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 18; ++x) {
            ASSERT_EQ(sourceX(large.at(x, y)), x / 2);
            // Each source row covers three target rows, counted back from the last one. Target
            // rows 24 to 26 give 8 - 0 = 8, rows 21 to 23 give 7, and rows 0 to 2 give 8 - 8 = 0.
            ASSERT_EQ(sourceY(large.at(x, y)), 8 - (26 - y) / 3);
        }
}

TEST(Resample, FastCopiesOddSizesWithoutReadingOutside) {
    for (const auto& size : {std::pair<int, int>{1, 1}, {7, 3}, {250, 1}, {1, 250}, {3, 250}}) {
        const ImageRGBA source = makeCoordinateImage(13, 11);
        ImageRGBA out;
        source.resample(size.first, size.second, osk::Fast, out);
        ASSERT_EQ(out.width, uint32_t(size.first));
        for (size_t i = 0; i < out.pixelCount(); ++i) {
            ASSERT_LT(sourceX(out.pixels[i]), 13);
            ASSERT_LT(sourceY(out.pixels[i]), 11);
        }
        // For every target size, the last target row must come from source row 10, the last of the
        // 11 rows.
        EXPECT_EQ(sourceY(out.at(0, out.height - 1)), 10);  // the top rows correspond
    }
}

TEST(Resample, GoodInterpolatesBetweenNeighbours) {
    // Red rises by 40 per column and green by 40 per row; a 5 x 5 image stretched to
    // 9 x 9 samples every half pixel, so the new pixels fall exactly between.
    ImageRGBA source(5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) source.at(x, y) = 0xff000000u | uint32_t(40 * y) << 8 | uint32_t(40 * x);
    ImageRGBA out;
    source.resample(9, 9, osk::Good, out);
    ASSERT_EQ(out.width, 9u);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(out.at(x, y), 0xff000000u | uint32_t(20 * y) << 8 | uint32_t(20 * x));
}

TEST(Resample, GoodKeepsCornersUniformColourAndRowOrder) {
    const ImageRGBA noise = osk_test::makeNoiseImage(31, 17, 3);
    for (const auto& size : {std::pair<int, int>{100, 60}, {8, 5}, {31, 17}, {2, 2}}) {
        ImageRGBA out;
        noise.resample(size.first, size.second, osk::Good, out);
        const int w = size.first - 1, h = size.second - 1;
        // The four corners map exactly onto the source corners, whether the image is enlarged,
        // reduced, kept the same size or cut to 2 x 2.
        EXPECT_EQ(out.at(0, 0), noise.at(0, 0));
        EXPECT_EQ(out.at(w, 0), noise.at(30, 0));
        EXPECT_EQ(out.at(0, h), noise.at(0, 16));
        EXPECT_EQ(out.at(w, h), noise.at(30, 16));
    }

    ImageRGBA uniform(12, 9);
    uniform.clear(0x80336699u);  // alpha is resampled like the colours
    for (const auto& size : {std::pair<int, int>{40, 3}, {5, 30}, {1, 1}}) {
        ImageRGBA out;
        uniform.resample(size.first, size.second, osk::Good, out);
        for (size_t i = 0; i < out.pixelCount(); ++i)
            ASSERT_TRUE(sameColourUpToTruncation(out.pixels[i], 0x80336699u)) << i << std::hex << out.pixels[i];
    }

    const ImageRGBA quadrants = osk_test::makeAsymmetricImage(20, 20);
    ImageRGBA out;
    quadrants.resample(40, 40, osk::Good, out);
    // At a scale of 2, target (5,5) lies near source (2.5,2.5). Checking each corner area against
    // the matching source quadrant shows that neither rows nor columns are flipped.
    EXPECT_TRUE(sameColourUpToTruncation(out.at(5, 5), quadrants.at(3, 3)));      // bottom-left
    EXPECT_TRUE(sameColourUpToTruncation(out.at(34, 5), quadrants.at(17, 3)));    // bottom-right
    EXPECT_TRUE(sameColourUpToTruncation(out.at(5, 34), quadrants.at(3, 17)));    // top-left
    EXPECT_TRUE(sameColourUpToTruncation(out.at(34, 34), quadrants.at(17, 17)));  // top-right
}

TEST(Resample, GoodStretchesAOnePixelSourceOverTheWholeTarget) {
    ImageRGBA dot(1, 1);
    dot.clear(0xff2040c0u);
    ImageRGBA out;
    dot.resample(4, 3, osk::Good, out);
    for (size_t i = 0; i < out.pixelCount(); ++i) ASSERT_EQ(out.pixels[i], 0xff2040c0u) << i;

    const ImageRGBA column = makeCoordinateImage(1, 3);  // rows 0, 1, 2
    column.resample(5, 5, osk::Good, out);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            ASSERT_EQ(sourceX(out.at(x, y)), 0);
            ASSERT_EQ(out.at(x, y) >> 24, 0xffu);
        }
    // The ends of the 5-pixel column map to the ends of the 3-row source: row 0 at the bottom and
    // row 2 at the top.
    EXPECT_EQ(sourceY(out.at(4, 0)), 0);
    EXPECT_EQ(sourceY(out.at(4, 4)), 2);
}

TEST(Resample, IntoItselfAndInPlace) {
    const ImageRGBA original = osk_test::makeNoiseImage(23, 14, 5);
    for (const osk::ResampleQuality quality : {osk::Good, osk::Fast}) {
        ImageRGBA expected, image(original);
        original.resample(40, 9, quality, expected);
        // The source and target are the same object here, and the result must still equal the
        // out-of-place resample.
        image.resample(40, 9, quality, image);
        EXPECT_TRUE(samePixels(image, expected)) << quality;
    }

    ImageRGBA image(original);
    const uint32_t* block = image.pixels;
    osk::resampleImage(image, 23, 14);
    // When the size already matches, resampleImage keeps the same pixel block.
    EXPECT_EQ(image.pixels, block);  // same size: untouched, no copy
    EXPECT_TRUE(samePixels(image, original));

    ImageRGBA fast;
    original.resample(11, 30, osk::Fast, fast);
    osk::resampleImage(image, 11, 30);
    // The result equals a Fast resample, pixel for pixel.
    EXPECT_TRUE(samePixels(image, fast));
}

TEST(Resample, EmptySourceIsRefusedWithoutTouchingTheTarget) {
    const ImageRGBA empty;
    const ImageRGBA before = osk_test::makeNoiseImage(4, 4, 1);
    for (const osk::ResampleQuality quality : {osk::Good, osk::Fast}) {
        ImageRGBA target(before);
        try {
            empty.resample(8, 8, quality, target);
            ADD_FAILURE() << "no error for quality " << quality;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Cannot resample an empty image");
        }
        // The throw comes before anything is written, so the target keeps its pixels.
        EXPECT_TRUE(samePixels(target, before));
    }
    ImageRGBA target(before);
    // gil_resample refuses the same empty source with runtime_error and also leaves the target as
    // it was.
    EXPECT_THROW(osk::gil_resample(empty, target, 3, 3), std::runtime_error);
    EXPECT_TRUE(samePixels(target, before));
}

TEST(Resample, ResampleAndExtractFeatures) {
    const ImageRGBA original = osk_test::makeAsymmetricImage(64, 48);
    // A progress callback that always returns false, passed to each extractFeatures call that
    // builds the expected result.
    const auto noProgress = [](int) { return false; };

    // Already the requested size: only the features are computed.
    auto image = std::make_shared<ImageRGBA>(original);
    // Starts at 3 x 3 and is overwritten by the extracted features.
    auto features = std::make_shared<ImageRGBA>(3, 3);
    const uint32_t* block = image->pixels;
    osk::resampleAndExtractFeatures(64, 48, image, features);
    EXPECT_EQ(image->pixels, block);
    ImageRGBA expected;
    osk::extractFeatures(original, expected, noProgress);
    EXPECT_TRUE(samePixels(*features, expected));

    // Another size: the photograph is replaced by its bilinear resampling first.
    ImageRGBA resized;
    original.resample(80, 40, osk::Good, resized);
    osk::extractFeatures(resized, expected, noProgress);
    // The shared image is replaced by its 80 x 40 Good resample, and the features are computed
    // from that replacement.
    osk::resampleAndExtractFeatures(80, 40, image, features);
    EXPECT_TRUE(samePixels(*image, resized));
    EXPECT_TRUE(samePixels(*features, expected));

    // A null image or a null features pointer is refused with invalid_argument.
    EXPECT_THROW(osk::resampleAndExtractFeatures(80, 40, nullptr, features), std::invalid_argument);
    EXPECT_THROW(osk::resampleAndExtractFeatures(80, 40, image, nullptr), std::invalid_argument);
}
