// The libpng decoder for small plain PNGs must give exactly what libvips gives,
// and must hand every other PNG back to libvips.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <vips/vips8>

#include "image/PngDecoder.h"
#include "image/VipsImage.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;
using vips::VImage;

namespace {

// Encodes a picture to PNG bytes through libvips, passing any encoder settings in options. libvips
// allocates the buffer, so it is copied into the vector and then released with g_free, and the
// caller owns only the vector.
std::vector<unsigned char> pngOf(const VImage& picture, vips::VOption* options = nullptr) {
    void* data = nullptr;
    size_t size = 0;
    picture.write_to_buffer(".png", &data, &size, options);
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    g_free(data);
    return bytes;
}

// Noise with a few flat areas, so that palettes and filters see both.
VImage testPicture(int width, int height, int bands) {
    // libvips has to be running before a VImage can be built from an ImageRGBA.
    osk::ensureVipsStarted();
    const ImageRGBA noise = osk_test::makeNoiseImage(width, height, 7);
    VImage picture = osk::CreateVipsFromImageRGBA(noise).copy_memory();
    // Paints one solid colour over the rectangle at the origin that is width/2 wide and height/3
    // tall. For 37 x 23 that is 18 x 7 pixels.
    picture.draw_rect({10, 200, 30, 255}, 0, 0, width / 2, height / 3, VImage::option()->set("fill", true));
    // One band: the first channel alone, marked as black and white so that the PNG is written as
    // grey.
    if (bands == 1) return picture.extract_band(0).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
    // Two bands: the first channel as grey, joined with band 3, which is the alpha of the RGBA
    // noise.
    if (bands == 2) return picture.extract_band(0).bandjoin(picture.extract_band(3))
                           .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
    // Three or four bands: the first n bands, so asking for 3 drops the alpha.
    return picture.extract_band(0, VImage::option()->set("n", bands));
}

ImageRGBA viaVips(const std::vector<unsigned char>& png) {
    ImageRGBA image;
    // The libvips decode is the reference that every fast decode must match byte for byte.
    osk::decodeWithVips(png.data(), png.size(), image);
    return image;
}

void expectSamePixels(const ImageRGBA& actual, const ImageRGBA& expected) {
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    // The sizes are asserted first, so memcmp only runs when both images have the same dimensions.
    EXPECT_EQ(0, std::memcmp(actual.pixels, expected.pixels, expected.byteSize));
}

}  // namespace

TEST(PngDecoder, PlainPngsDecodeAsLibvipsDecodesThem) {
    struct Case {
        const char* name;
        int bands;
        vips::VOption* options;
    };
    const Case cases[] = {
        {"RGBA", 4, nullptr},
        {"RGB", 3, nullptr},
        {"grey", 1, nullptr},
        {"grey with alpha", 2, nullptr},
        {"palette", 4, VImage::option()->set("palette", true)},
        {"interlaced", 4, VImage::option()->set("interlace", true)},
        {"four bits", 1, VImage::option()->set("bitdepth", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An odd 37 x 23 size means a four-bit row of 37 pixels ends halfway through a byte.
        const std::vector<unsigned char> png = pngOf(testPicture(37, 23, c.bands), c.options);
        ImageRGBA fast;
        // ASSERT stops this case as soon as the fast decoder refuses a picture, so it is never
        // compared against an empty decode.
        ASSERT_TRUE(osk::decodePlainPng(png.data(), png.size(), fast));
        expectSamePixels(fast, viaVips(png));
    }
}

TEST(PngDecoder, LeavesOtherPicturesToLibvips) {
    const VImage rgb = testPicture(20, 10, 3);
    VImage withProfile = rgb.icc_transform("p3", VImage::option()->set("input_profile", "srgb"));
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // Unsigned 16-bit samples marked as RGB16, so the PNG is written with sixteen bits per
    // channel.
    std::vector<unsigned char> deep = pngOf(rgb.cast(VIPS_FORMAT_USHORT).copy(
        VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16)));
    std::vector<unsigned char> truncated = pngOf(rgb);
    // Cutting off the last 30 bytes removes the end of the file.
    truncated.resize(truncated.size() - 30);
    const Case cases[] = {
        {"sixteen bits", deep},
        {"colour profile", pngOf(withProfile)},
        {"too many pixels", pngOf(testPicture(1025, 1024, 1))},
        {"truncated", truncated},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRGBA image;
        // A refused decode must also leave the target image invalid, not half filled.
        EXPECT_FALSE(osk::decodePlainPng(c.bytes.data(), c.bytes.size(), image));
        EXPECT_FALSE(image.isValid());
    }
}

TEST(PngDecoder, GammaChunkGoesToLibvips) {
    std::vector<unsigned char> png = pngOf(testPicture(8, 8, 3));
    // Insert a gAMA chunk (gamma 1/2.2, CRC included) right after IHDR.
    const unsigned char gama[] = {0, 0, 0, 4, 'g', 'A', 'M', 'A', 0, 0, 0xb1, 0x8f, 0x0b, 0xfc, 0x61, 0x05};
    // Offset 33 is the 8-byte signature plus the whole IHDR chunk: 4 length bytes, 4 type bytes,
    // 13 data bytes and a 4-byte CRC.
    png.insert(png.begin() + 33, std::begin(gama), std::end(gama));
    ImageRGBA image;
    EXPECT_FALSE(osk::decodePlainPng(png.data(), png.size(), image));
    // libvips still decodes the file, so the gAMA chunk itself is what the fast decoder refuses,
    // not a damaged file.
    EXPECT_TRUE(viaVips(png).isValid());
}
