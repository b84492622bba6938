/*
 * Checks the three built-in pictures that decode into an empty ImageRGBA. Each must come out at
 * its fixed size and of its kind: overlays with clear rounded corners and a see-through plate, or
 * a fully opaque picture. A loader must also refuse an image that already holds pixels, with a
 * message and no change to the image.
 */
#include <gtest/gtest.h>

#include <functional>

#include "image/ImageRGBA.h"
#include "objects/builtinPictures.h"
#include "support/ExpectError.h"

namespace {

using osk::ImageRGBA;

uint32_t alphaAt(const ImageRGBA& image, int x, int y) { return image.at(x, y) >> 24; }

// Each case pairs a loader with its expected width, height and whether it is an overlay or an
// opaque picture.
TEST(BuiltinPicturesTest, DecodeAtTheirSizesAndKinds) {
    struct Case {
        const char* what;
        std::function<void(ImageRGBA&)> load;
        uint32_t width, height;
        bool overlay;
    };
    const Case cases[] = {
        {"stopped", osk::getStoppedImage, 288, 104, true},
        {"updating", osk::getUpdatingImage, 220, 118, true},
        {"balloon", osk::getBalloonImage, 180, 188, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageRGBA image;
        c.load(image);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
        if (c.overlay) {
            // A notice on a rounded plate: clear corners, a plate that lets the sample show through.
            EXPECT_EQ(alphaAt(image, 0, 0), 0u);
            EXPECT_EQ(alphaAt(image, w - 1, h - 1), 0u);
            EXPECT_GT(alphaAt(image, w / 2, h / 2), 150u);
            // Column 12 lies on the plate edge, whose alpha must stay below 255 so the sample
            // shows through.
            EXPECT_LT(alphaAt(image, 12, h / 2), 255u);
        } else {
            for (size_t i = 0; i < image.pixelCount(); ++i) ASSERT_EQ(image.pixels[i] >> 24, 255u) << "pixel " << i;
            // The centre and the bottom row must differ, so the picture holds more than one
            // colour.
            EXPECT_NE(image.at(w / 2, h / 2), image.at(w / 2, h - 1)) << "more than one colour";
        }
    }
}

TEST(BuiltinPicturesTest, RefuseToOverwriteAPicture) {
    ImageRGBA image(2, 2);
    // A 2 x 2 image already holds pixels, so loading is refused and the width stays 2.
    osk_test::expectMessage([&] { osk::getBalloonImage(image); }, "The image must be empty");
    EXPECT_EQ(image.width, 2u);
}

}  // namespace
