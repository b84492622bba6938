/*
 * Exercises osk::ImageRGBA through its public members: allocation and size limits, cropping and
 * clipped copies, blending and drawing, per-pixel operations, and ownership of the pixel block on
 * copy, assignment and swap. Each pixel is a 32-bit word with alpha in the top byte and the first
 * colour channel in the lowest byte. Rectangles passed to the crop constructor and returned by
 * extent() are inclusive. The expected words below are worked out from the input pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "image/ImageRGBA.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;
using osk::Point;
using osk::Rect;

TEST(ImageRGBA, NewImageIsOpaqueBlackWithInclusiveExtent) {
    ImageRGBA image(3, 2);
    ASSERT_TRUE(image.isValid());
    // Three pixels of 4 bytes give 12 bytes per row, and two rows give 24; the inclusive extent
    // ends at width - 1 = 2 and height - 1 = 1.
    EXPECT_EQ(image.rowBytes, 12u);
    EXPECT_EQ(image.byteSize, 24u);
    for (size_t i = 0; i < image.pixelCount(); ++i) EXPECT_EQ(image.pixels[i], 0xff000000u);
    EXPECT_EQ(image.extent(), Rect<int>(0, 0, 2, 1));
}

TEST(ImageRGBA, EmptyAndInvalidSizes) {
    ImageRGBA empty;
    EXPECT_FALSE(empty.isValid());
    ImageRGBA zero(0, 5);
    EXPECT_FALSE(zero.isValid());
    EXPECT_EQ(zero.pixels, nullptr);
    ImageRGBA tooLarge;
    // 70000 x 70000 x 4 bytes is about 19.6e9 bytes; the failed allocation throws and must leave
    // the image invalid.
    EXPECT_THROW(tooLarge.setSize(70000, 70000), std::bad_alloc);
    EXPECT_FALSE(tooLarge.isValid());
}

TEST(ImageRGBA, CropKeepsRowsAndRejectsRectsOutside) {
    const ImageRGBA source = osk_test::makeNoiseImage(7, 5, 1);
    const ImageRGBA whole(source, source.extent());
    EXPECT_EQ(0, memcmp(whole.pixels, source.pixels, source.byteSize));

    const ImageRGBA part(source, Rect<int>(2, 1, 4, 3));
    ASSERT_EQ(part.width, 3u);
    ASSERT_EQ(part.height, 3u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(part.at(x, y), source.at(x + 2, y + 1));

    // Each rectangle breaks one rule: right 7 is past the last column 6, left is negative, bottom
    // 5 is past the last row 4, or left 3 is greater than right 2.
    for (const Rect<int>& bad : {Rect<int>(0, 0, 7, 4), Rect<int>(-1, 0, 3, 3), Rect<int>(0, 0, 3, 5),
                                 Rect<int>(3, 0, 2, 2)}) {
        try {
            ImageRGBA crop(source, bad);
            ADD_FAILURE() << "no throw for " << bad.left() << "," << bad.top() << "," << bad.right() << ","
                          << bad.bottom();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid rectangle");
        }
    }
}

TEST(ImageRGBA, CopyClipsOrReturnsNull) {
    const ImageRGBA source = osk_test::makeNoiseImage(20, 20, 2);
    // A rectangle with left equal to right gives null, and so does one lying wholly outside; a
    // rectangle that overlaps the edge is clipped to 15..19 by 10..19.
    EXPECT_EQ(source.copy(Rect<int>(5, 5, 5, 9)), nullptr);
    EXPECT_EQ(source.copy(Rect<int>(30, 30, 40, 40)), nullptr);
    const auto clipped = source.copy(Rect<int>(15, 10, 30, 25));
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(clipped->width, 5u);
    EXPECT_EQ(clipped->height, 10u);
    EXPECT_EQ(clipped->at(0, 0), source.at(15, 10));
}

TEST(ImageRGBA, TwoImageBlend) {
    ImageRGBA white(4, 4), black(4, 4);
    white.clear(0x80ffffffu);
    black.clear(0x10000000u);
    const ImageRGBA mid(white, black, 128, white.extent());
    // At weight 255 the first image's pixel comes back unchanged, alpha included, and at weight 0
    // the second image's pixel does.
    EXPECT_EQ(mid.at(1, 1), 0xff7f7f7fu);
    EXPECT_EQ(ImageRGBA(white, black, 255, white.extent()).at(0, 0), 0x80ffffffu);
    EXPECT_EQ(ImageRGBA(white, black, 0, white.extent()).at(0, 0), 0x10000000u);
    // A smaller second image is clipped, not read past its end.
    ImageRGBA small(2, 2);
    const auto part = white.copy(small, 128, white.extent());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->width, 2u);
}

TEST(ImageRGBA, BlendAlphaRules) {
    ImageRGBA canvas(4, 4);
    canvas.clear(0x40102030u);
    ImageRGBA overlay(3, 3);
    overlay.clear(0x00ffffffu);
    // A fully transparent overlay changes nothing, and an opaque one replaces only the colour
    // bytes while the canvas keeps its alpha 0x40.
    canvas.blend(0, 0, overlay);
    EXPECT_EQ(canvas.at(1, 1), 0x40102030u);

    overlay.clear(0xff0a0b0cu);
    canvas.blend(2, 2, overlay);  // hangs over the right and bottom edge
    EXPECT_EQ(canvas.at(3, 3), 0x400a0b0cu);
    EXPECT_EQ(canvas.at(2, 2), 0x400a0b0cu);
    EXPECT_EQ(canvas.at(1, 1), 0x40102030u);

    canvas.blend(-2, -2, overlay);  // only overlay pixel (2,2) lands at (0,0)
    EXPECT_EQ(canvas.at(0, 0), 0x400a0b0cu);
    EXPECT_EQ(canvas.at(1, 0), 0x40102030u);
}

TEST(ImageRGBA, DrawClipsAndReportsChangedRect) {
    ImageRGBA canvas(5, 5);
    ImageRGBA stamp(3, 3);
    stamp.clear(0x11223344u);
    Rect<int> changed;
    // The 3 x 3 stamp at (-1,3) would cover x -1..1 and y 3..5; clipping to the 5 x 5 canvas
    // leaves x 0..1 and y 3..4, which is the rectangle reported. The stamp's own alpha 0x11 is
    // copied as well.
    canvas.draw(stamp, Point<int>(-1, 3), changed);
    EXPECT_EQ(changed, Rect<int>(0, 3, 1, 4));
    EXPECT_EQ(canvas.at(1, 4), 0x11223344u);
    EXPECT_EQ(canvas.at(2, 4), 0xff000000u);
    Rect<int> untouched(Rect<int>::Empty);
    // A stamp placed wholly past the right edge leaves the rectangle Empty, as it was initialised.
    canvas.draw(stamp, Point<int>(5, 0), untouched);
    EXPECT_FALSE(untouched.isValid());
}

TEST(ImageRGBA, PixelOperations) {
    ImageRGBA image(2, 1);
    image.at(0, 0) = 0x80302010u;
    image.at(1, 0) = 0xff0000ffu;
    ImageRGBA grey(image);
    // Grey is the mean of the three colour bytes with alpha set opaque: (0x10 + 0x20 + 0x30) / 3 =
    // 0x20 and 0xff / 3 = 0x55.
    grey.toGrayScale();
    EXPECT_EQ(grey.at(0, 0), 0xff202020u);
    EXPECT_EQ(grey.at(1, 0), 0xff555555u);
    ImageRGBA mask(image);
    // The colour comes from the argument and its alpha 0xaa is ignored; the new alpha 0x10 equals
    // the source pixel's lowest byte.
    mask.grayToAlpha(0xaa123456u);
    EXPECT_EQ(mask.at(0, 0), 0x10123456u);
    ImageRGBA neg(image);
    neg.negative();
    // Each colour byte is inverted and alpha is kept: 0x302010 becomes 0xcfdfef.
    EXPECT_EQ(neg.at(0, 0), 0x80cfdfefu);
    neg.setAlpha(7);
    EXPECT_EQ(neg.at(1, 0), 0x07ffff00u);
    neg.setColor(0x00010203u);
    EXPECT_EQ(neg.at(1, 0), 0x07010203u);
    // Channel by channel (0x10 + 0xff) / 2 rounds to 0x88, (0x20 + 0) / 2 = 0x10 and (0x30 + 0) /
    // 2 = 0x18, while alpha comes out 0xff rather than the mean of 0x80 and 0xff.
    EXPECT_EQ(image.averageColor(), 0xff181088u);
}

TEST(ImageRGBA, CombineChannelsRunsTopDownAndFlipRestores) {
    const int w = 3, h = 4;
    std::vector<unsigned char> r(w * h), g(w * h, 1), b(w * h, 2), a(w * h, 255);
    for (int i = 0; i < h; ++i)
        for (int x = 0; x < w; ++x) r[i * w + x] = static_cast<unsigned char>(i);
    ImageRGBA image(w, h);
    image.combineChannels(r.data(), g.data(), b.data(), a.data());
    // Plane row i becomes image row h - 1 - i: red holds the plane row number, so image row h - 1
    // gets 0 and row 0 gets 3.
    EXPECT_EQ(image.at(0, h - 1), 0xff020100u);  // plane row 0 -> last image row
    EXPECT_EQ(image.at(2, 0), 0xff020103u);
    ImageRGBA flipped(image);
    flipped.flipVertical();
    EXPECT_EQ(flipped.at(0, 0), 0xff020100u);
    flipped.flipVertical();
    EXPECT_EQ(0, memcmp(flipped.pixels, image.pixels, image.byteSize));
}

TEST(ImageRGBA, CopiesOwnTheirBlockAndMatchEveryByte) {
    const ImageRGBA source = osk_test::makeNoiseImage(5, 3, 4);
    const ImageRGBA constructed(source);
    ImageRGBA assigned(9, 9);
    assigned = source;
    for (const ImageRGBA* copy : {&constructed, static_cast<const ImageRGBA*>(&assigned)}) {
        ASSERT_TRUE(copy->isValid());
        EXPECT_EQ(copy->width, 5u);
        EXPECT_EQ(copy->height, 3u);
        EXPECT_EQ(copy->byteSize, source.byteSize);
        // Both the copy constructor and assignment allocate their own block, so the pointers
        // differ while the bytes match.
        EXPECT_NE(copy->pixels, source.pixels);
        EXPECT_EQ(std::memcmp(copy->pixels, source.pixels, source.byteSize), 0);
    }
    const ImageRGBA empty;
    const ImageRGBA fromEmpty(empty);
    EXPECT_FALSE(fromEmpty.isValid());
}

TEST(ImageRGBA, AssignmentFromEmptyFreesAndSwapMovesBlocks) {
    ImageRGBA a(4, 4), b;
    a = b;
    EXPECT_FALSE(a.isValid());
    EXPECT_EQ(a.pixels, nullptr);
    ImageRGBA c(2, 3);
    uint32_t* block = c.pixels;
    // Swapping exchanges the blocks without copying: a takes c's pointer and height, and c is left
    // with a's empty state.
    a.swap(c);
    EXPECT_EQ(a.pixels, block);
    EXPECT_EQ(a.height, 3u);
    EXPECT_FALSE(c.isValid());
}

TEST(ImageRGBA, MarqueeAndCopyAlpha) {
    ImageRGBA image(4, 3);
    image.drawMarquee(0xffffffffu);
    EXPECT_EQ(image.at(0, 1), 0xffffffffu);
    EXPECT_EQ(image.at(3, 2), 0xffffffffu);
    EXPECT_EQ(image.at(1, 1), 0xff000000u);
    ImageRGBA alphaSource(4, 3);
    alphaSource.clear(0x12000000u);
    // Only the alpha byte is taken from the source; the white border colour drawn by drawMarquee
    // stays.
    image.copyAlpha(alphaSource);
    EXPECT_EQ(image.at(1, 1), 0x12000000u);
    EXPECT_EQ(image.at(0, 0), 0x12ffffffu);
}
