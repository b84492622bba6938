// Image files and encodings: formats, pixel layout, colour handling, bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <vips/vips8>

#include "image/BmpCodec.h"
#include "image/OskaImageIO.h"
#include "image/VipsImage.h"
#include "support/TestSupport.h"

using osk::EncodingFormat;
using osk::ImageRGBA;
using osk::MallocMem;
using vips::VImage;

namespace {

using Bytes = std::shared_ptr<MallocMem<void>>;

// Copies the bytes into a fresh MallocMem held by a shared pointer, so the source buffer can be
// freed afterwards.
Bytes bytesOf(const void* data, size_t size) {
    auto block = std::make_shared<MallocMem<void>>();
    block->copy(data, size);
    return block;
}

// Encodes a vips picture with a vips saver (bypassing our encoder), e.g. ".png".
Bytes encodeWithVips(const VImage& picture, const char* suffix, vips::VOption* options = nullptr) {
    void* data = nullptr;
    size_t size = 0;
    // vips allocates the encoded buffer with glib; it is copied into our own block and then
    // released with g_free.
    picture.write_to_buffer(suffix, &data, &size, options);
    Bytes block = bytesOf(data, size);
    g_free(data);
    return block;
}

// A 32 x 16 picture given top row first, as files store it, in four
// quadrants: top-left red (half transparent when there is alpha), top-right
// green, bottom-left blue, bottom-right white.
VImage topDownMarkerPicture(int bands) {
    const int width = 32, height = 16;
    // Pixels are interleaved as R, G, B, and A when there are four bands. colours is indexed [row
    // half][column half]: y * 2 / 16 is 0 for rows 0..7 and 1 for rows 8..15.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * bands);
    const unsigned char colours[2][2][4] = {{{255, 0, 0, 128}, {0, 255, 0, 255}},
                                            {{0, 0, 255, 255}, {255, 255, 255, 255}}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(&pixels[(static_cast<size_t>(y) * width + x) * bands],
                        colours[y * 2 / height][x * 2 / width], static_cast<size_t>(bands));
    // new_from_memory wraps the vector without copying, and copy_memory gives the picture its own
    // pixels before the vector is destroyed at return.
    return VImage::new_from_memory(pixels.data(), pixels.size(), width, height, bands, VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .copy_memory();
}

// Index 0 is the lowest byte (red in the engine's words) and index 3 the alpha byte.
int channel(uint32_t word, int index) { return static_cast<int>((word >> (8 * index)) & 0xff); }

void expectNear(uint32_t actual, uint32_t expected, int tolerance) {
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(channel(actual, c), channel(expected, c), tolerance)
            << std::hex << "actual 0x" << actual << " expected 0x" << expected << " channel " << c;
}

ImageRGBA decode(const Bytes& block) {
    ImageRGBA image;
    // A decode failure is recorded with EXPECT, so the test goes on with whatever the image holds.
    EXPECT_TRUE(oskaImageIO.memToImage(image, *block));
    return image;
}

}  // namespace

TEST(OskaImageIOFormats, TranslatesFormatNumbersBothWays) {
    // Each pair holds an engine constant and the number it translates to; the test checks the
    // mapping in both directions.
    const int pairs[][2] = {{EncodingFormat::JPEG, 2}, {EncodingFormat::TIFF, 18}, {EncodingFormat::PNG, 13},
                            {EncodingFormat::BMP, 0}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(osk::translateEncodingFormat(EncodingFormat{pair[0]}), pair[1]);
        EXPECT_EQ(osk::translateEncodingFormat(pair[1]).value, pair[0]);
    }
    for (int bad : {0, 5, -1}) {
        EXPECT_THROW(
            {
                try {
                    osk::translateEncodingFormat(EncodingFormat{bad});
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "Invalid Encoding Format");
                    // The exception is rethrown so that EXPECT_THROW also sees it after the
                    // message check.
                    throw;
                }
            },
            std::runtime_error);
    }
    // The number 1 has no mapping in the reverse direction and throws too.
    EXPECT_THROW(osk::translateEncodingFormat(1), std::runtime_error);
}

// A coloured, asymmetric picture survives every writable format: exactly for
// the lossless ones, within JPEG's loss otherwise (and JPEG drops alpha).
TEST(OskaImageIOFormats, RoundTripKeepsOrientationAndChannels) {
    ImageRGBA original = osk_test::makeAsymmetricImage(40, 30);
    original.at(39, 29) = 0x80123456u;  // a half-transparent top-right pixel

    struct Case {
        int format;
        int tolerance;
        bool keepsAlpha;
    };
    for (const Case& c : {Case{EncodingFormat::PNG, 0, true}, Case{EncodingFormat::TIFF, 0, true},
                          Case{EncodingFormat::BMP, 0, false}, Case{EncodingFormat::JPEG, 24, false}}) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        const auto block = oskaImageIO.imageToMem(original, EncodingFormat{c.format});
        ASSERT_TRUE(block && block->data && block->size > 0);
        ImageRGBA expected(original);
        // BMP and JPEG keep no alpha, so the expected pixels are made opaque, including the
        // half-transparent one.
        if (!c.keepsAlpha) expected.setAlpha(255);
        const ImageRGBA decoded = decode(block);
        if (c.tolerance == 0) {
            ASSERT_EQ(decoded.width, expected.width);
            ASSERT_EQ(decoded.height, expected.height);
            // Lossless formats must return every byte exactly, orientation and channel order
            // included.
            EXPECT_EQ(0, std::memcmp(decoded.pixels, expected.pixels, expected.byteSize));
        } else {
            // Compare away from the quadrant borders, where JPEG blurs colours.
            for (auto [x, y] : {std::pair{5, 5}, std::pair{35, 5}, std::pair{5, 25}, std::pair{35, 25}})
                expectNear(decoded.at(x, y), expected.at(x, y), c.tolerance);
        }
    }
}

TEST(OskaImageIOFormats, SavesAndLoadsFiles) {
    osk_test::TempDir dir;
    const ImageRGBA original = osk_test::makeAsymmetricImage(16, 12);
    for (int format : {EncodingFormat::TIFF, EncodingFormat::PNG, EncodingFormat::BMP, EncodingFormat::JPEG}) {
        const std::string path = dir.file("painting" + std::to_string(format));
        ASSERT_TRUE(oskaImageIO.saveImage(path, original, EncodingFormat{format}));
        ImageRGBA loaded(3, 3);  // loading replaces whatever the target held
        ASSERT_TRUE(oskaImageIO.loadImage(path, loaded));
        EXPECT_EQ(loaded.width, 16u);
        EXPECT_EQ(loaded.height, 12u);
        // One pixel far from the origin shows the picture was not flipped or mirrored; 24 is the
        // JPEG tolerance.
        expectNear(loaded.at(12, 9), original.at(12, 9), format == EncodingFormat::JPEG ? 24 : 0);
    }
}

TEST(OskaImageIOFormats, JpegHasNoAlphaAndPngKeepsIt) {
    ImageRGBA image(8, 8);
    image.clear(0x40102030u);
    const VImage jpeg = VImage::new_from_buffer(oskaImageIO.imageToMem(image, EncodingFormat{1})->data,
                                                oskaImageIO.imageToMem(image, EncodingFormat{1})->size, "");
    // EncodingFormat{1} decodes with three bands: no alpha is stored even though the picture is
    // translucent at 0x40.
    EXPECT_EQ(jpeg.bands(), 3);
    for (int format : {EncodingFormat::PNG, EncodingFormat::TIFF}) {
        const auto block = oskaImageIO.imageToMem(image, EncodingFormat{format});
        const VImage picture = VImage::new_from_buffer(block->data, block->size, "");
        // Alpha 0x40 forces a fourth band, and the samples stay 8-bit.
        EXPECT_EQ(picture.bands(), 4);
        EXPECT_EQ(picture.format(), VIPS_FORMAT_UCHAR);
    }
}

TEST(OskaImageIOFormats, OpaquePicturesAreWrittenWithoutAlphaAndSettingsApply) {
    const ImageRGBA opaque = osk_test::makeAsymmetricImage(64, 48);
    for (int format : {EncodingFormat::PNG, EncodingFormat::TIFF}) {
        const auto block = oskaImageIO.imageToMem(opaque, EncodingFormat{format});
        // Opaque pictures lose their alpha band on writing, yet reading back gives alpha 255 and
        // identical bytes.
        EXPECT_EQ(VImage::new_from_buffer(block->data, block->size, "").bands(), 3);
        ImageRGBA back;
        ASSERT_TRUE(oskaImageIO.memToImage(back, *block));
        EXPECT_EQ(std::memcmp(back.pixels, opaque.pixels, opaque.byteSize), 0);
    }

    const ImageRGBA noise = osk_test::makeNoiseImage(64, 48, 5);
    EncodingFormat low{EncodingFormat::JPEG}, high{EncodingFormat::JPEG};
    low.jpegQuality = 20;
    high.jpegQuality = 98;
    // Noise compresses badly, so quality 20 must give a smaller file than quality 98.
    EXPECT_LT(oskaImageIO.imageToMem(noise, low)->size, oskaImageIO.imageToMem(noise, high)->size);

    EncodingFormat fast{EncodingFormat::PNG};
    // Compression level 0 stores the data larger than the default does, and it must still decode
    // to the same pixels.
    fast.pngCompression = 0;
    const auto stored = oskaImageIO.imageToMem(opaque, fast);
    EXPECT_GT(stored->size, oskaImageIO.imageToMem(opaque, EncodingFormat{EncodingFormat::PNG})->size);
    ImageRGBA back;
    ASSERT_TRUE(oskaImageIO.memToImage(back, *stored));
    EXPECT_EQ(std::memcmp(back.pixels, opaque.pixels, opaque.byteSize), 0);
}

TEST(OskaImageIOFormats, BadFormatOrImageFailsWithoutWriting) {
    osk_test::TempDir dir;
    const ImageRGBA image = osk_test::makeAsymmetricImage(4, 4);
    // An invalid format number and an empty image both make saveImage return false, and neither
    // leaves a file behind, as the failed opens show.
    EXPECT_FALSE(oskaImageIO.saveImage(dir.file("zero"), image, EncodingFormat{0}));
    EXPECT_FALSE(oskaImageIO.saveImage(dir.file("empty.png"), ImageRGBA(), EncodingFormat{3}));
    EXPECT_FALSE(std::ifstream(dir.file("zero")).good());
    EXPECT_FALSE(std::ifstream(dir.file("empty.png")).good());
    // imageToMem throws for format 7, but for an empty image it returns an empty block for every
    // valid number 1 to 4.
    EXPECT_THROW(oskaImageIO.imageToMem(image, EncodingFormat{7}), std::runtime_error);
    for (int format : {1, 2, 3, 4}) EXPECT_EQ(oskaImageIO.imageToMem(ImageRGBA(), EncodingFormat{format})->size, 0u);
}

// Files written by other programs run top row first: the file's top-left
// pixel must land in the engine's last row.
TEST(OskaImageIODecoding, TopLeftOfFileIsFirstPixelOfLastRow) {
    struct Case {
        const char* suffix;
        int bands;
        int tolerance;
    };
    // WebP is written lossless and JPEG at quality 95; GIF is given three bands. Only JPEG gets a
    // tolerance.
    for (const Case& c : {Case{".png", 4, 0}, Case{".tif", 4, 0}, Case{".webp", 4, 0}, Case{".gif", 3, 0},
                          Case{".jpg", 3, 24}}) {
        SCOPED_TRACE(c.suffix);
        vips::VOption* options = nullptr;
        if (std::string(c.suffix) == ".webp") options = VImage::option()->set("lossless", true);
        if (std::string(c.suffix) == ".jpg") options = VImage::option()->set("Q", 95);
        const ImageRGBA image = decode(encodeWithVips(topDownMarkerPicture(c.bands), c.suffix, options));
        ASSERT_EQ(image.width, 32u);
        ASSERT_EQ(image.height, 16u);
        // Rows count from the bottom, so the file's top-left pixel is at (0,15). Red sits in the
        // low byte, and alpha 0x80 applies only to four-band files.
        expectNear(image.at(0, 15), c.bands == 4 ? 0x800000ffu : 0xff0000ffu, c.tolerance);  // red, top-left
        expectNear(image.at(31, 15), 0xff00ff00u, c.tolerance);                               // green, top-right
        expectNear(image.at(0, 0), 0xffff0000u, c.tolerance);                                 // blue, bottom-left
        expectNear(image.at(31, 0), 0xffffffffu, c.tolerance);
    }
}

TEST(OskaImageIODecoding, ConstructorFromMemoryDecodes) {
    const ImageRGBA original = osk_test::makeAsymmetricImage(10, 6);
    const auto block = oskaImageIO.imageToMem(original, EncodingFormat{3});
    // The constructor that takes a memory block decodes it the same way memToImage does.
    const ImageRGBA decoded(*block);
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(0, std::memcmp(decoded.pixels, original.pixels, original.byteSize));
}

// Phones store pictures sideways with an orientation tag: they must come in upright.
// Phones store pictures sideways with an orientation tag: they must come in upright.
TEST(OskaImageIODecoding, AppliesExifOrientation) {
    // Orientation 6: the stored picture must be turned 90 degrees clockwise.
    VImage stored = topDownMarkerPicture(3);
    // With orientation 6 the 32 x 16 stored picture must come in as 16 x 32.
    stored.set(VIPS_META_ORIENTATION, 6);
    const ImageRGBA image = decode(encodeWithVips(stored, ".jpg", VImage::option()->set("Q", 95)));
    ASSERT_EQ(image.width, 16u);
    ASSERT_EQ(image.height, 32u);
    // After the turn the stored top-left (red) is the top-right, the stored
    // bottom-left (blue) the top-left and the stored top-right (green) the bottom-right.
    expectNear(image.at(15, 31), 0xff0000ffu, 24);
    expectNear(image.at(0, 31), 0xffff0000u, 24);
    expectNear(image.at(15, 0), 0xff00ff00u, 24);
}

TEST(OskaImageIODecoding, GreyAndSixteenBitBecomeEightBitRgba) {
    // Grey with alpha, 8 bits: grey 200 at the top-left, alpha 100.
    std::vector<unsigned char> grey = {200, 100, 50, 255, 10, 255, 90, 255};
    const VImage greyPicture =
        VImage::new_from_memory(grey.data(), grey.size(), 2, 2, 2, VIPS_FORMAT_UCHAR).copy(
            VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
    ImageRGBA image = decode(encodeWithVips(greyPicture, ".png"));
    // The file's top-left pixel is at engine row 1: grey 200 = 0xc8 fills all three colour bytes
    // and alpha 100 = 0x64.
    EXPECT_EQ(image.at(0, 1), 0x64c8c8c8u);
    // Engine (1,0) is the file's bottom-right pixel, grey 90 = 0x5a, opaque.
    EXPECT_EQ(image.at(1, 0), 0xff5a5a5au);

    // 16-bit RGB with alpha: the top byte of each sample survives.
    std::vector<uint16_t> deep = {0xff00, 0x8000, 0x0100, 0x8000, 0, 0, 0, 0xffff};
    const VImage deepPicture =
        VImage::new_from_memory(deep.data(), deep.size() * 2, 2, 1, 4, VIPS_FORMAT_USHORT)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
    for (const char* suffix : {".png", ".tif"}) {
        SCOPED_TRACE(suffix);
        image = decode(encodeWithVips(deepPicture, suffix));
        ASSERT_EQ(image.width, 2u);
        expectNear(image.at(0, 0), 0x800180ffu, 1);
        expectNear(image.at(1, 0), 0xff000000u, 1);
    }
}

// Pictures stored in another colour space come back in sRGB numbers: a
// Display P3 PNG and a CMYK JPEG made from known sRGB colours.
TEST(OskaImageIODecoding, ConvertsEmbeddedProfileToSrgb) {
    // Pixel 0 is pure red and pixel 1 is (200,120,40), which the engine stores as 0xff2878c8.
    std::vector<unsigned char> colours = {255, 0, 0, 200, 120, 40};
    const VImage srgb = VImage::new_from_memory(colours.data(), colours.size(), 2, 1, 3, VIPS_FORMAT_UCHAR);
    struct Case {
        const char* profile;
        const char* suffix;
        int tolerance;
    };
    for (const Case& c : {Case{"p3", ".png", 3}, Case{"cmyk", ".jpg", 16}}) {
        SCOPED_TRACE(c.profile);
        // icc_transform converts the sRGB numbers into the target profile's numbers and attaches
        // that profile; the assert confirms the file will carry it.
        const VImage stored = srgb.icc_transform(c.profile, VImage::option()->set("input_profile", "srgb"));
        ASSERT_NE(stored.get_typeof(VIPS_META_ICC_NAME), 0u);
        // The tolerance allows 3 for the lossless P3 PNG and 16 for the CMYK JPEG.
        const ImageRGBA image = decode(encodeWithVips(stored, c.suffix, VImage::option()->set("Q", 100)));
        if (std::string(c.profile) == "p3") expectNear(image.at(0, 0), 0xff0000ffu, c.tolerance);
        expectNear(image.at(1, 0), 0xff2878c8u, c.tolerance);
    }
}

TEST(OskaImageIODecoding, HeifAndAvifFixturesLoadUpright) {
    for (const char* name : {"marker.heic", "marker.avif"}) {
        SCOPED_TRACE(name);
        ImageRGBA image;
        ASSERT_TRUE(oskaImageIO.loadImage(osk_test::testDataPath(std::string("images/") + name), image));
        ASSERT_EQ(image.width, 64u);
        ASSERT_EQ(image.height, 48u);
        // Top-left quadrant red, bottom-left blue (made by tests/data/images/make_images.py).
        expectNear(image.at(8, 40), 0xff0000ffu, 48);
        expectNear(image.at(8, 8), 0xffff0000u, 48);
    }
}

TEST(OskaImageIODecoding, RefusesNonEmptyTarget) {
    const auto block = oskaImageIO.imageToMem(osk_test::makeAsymmetricImage(4, 4), EncodingFormat{3});
    ImageRGBA target(2, 2);
    try {
        // Decoding into a target that already holds pixels throws, and the target keeps its 2 x 2
        // size.
        oskaImageIO.memToImage(target, *block);
        FAIL() << "decoded into a non-empty image";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The image must be empty");
    }
    EXPECT_EQ(target.width, 2u);
}

TEST(OskaImageIOBadInput, MemToImageThrowsAndLoadImageFails) {
    const auto png = oskaImageIO.imageToMem(osk_test::makeAsymmetricImage(32, 32), EncodingFormat{3});
    const auto jpeg = oskaImageIO.imageToMem(osk_test::makeAsymmetricImage(32, 32), EncodingFormat{1});
    const auto bmp = oskaImageIO.imageToMem(osk_test::makeAsymmetricImage(32, 32), EncodingFormat{4});
    const std::string text = "this is not a picture at all";
    const unsigned char svg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>";

    std::vector<std::pair<std::string, Bytes>> cases;
    cases.emplace_back("text", bytesOf(text.data(), text.size()));
    cases.emplace_back("svg (blocked loader)", bytesOf(svg, sizeof svg - 1));
    // Each cut leaves a valid file signature followed by too few bytes, so the check has to happen
    // inside the decoders and not only on the header.
    cases.emplace_back("png cut", bytesOf(png->data, png->size / 2));
    cases.emplace_back("png header only", bytesOf(png->data, 40));
    cases.emplace_back("jpeg cut", bytesOf(jpeg->data, jpeg->size / 2));
    cases.emplace_back("bmp cut", bytesOf(bmp->data, bmp->size - 10));
    cases.emplace_back("bmp header only", bytesOf(bmp->data, 30));

    osk_test::TempDir dir;
    for (const auto& [name, block] : cases) {
        SCOPED_TRACE(name);
        ImageRGBA image;
        try {
            // memToImage reports bad bytes by throwing this message and leaves the image invalid;
            // loadImage, given the same bytes from a file, returns false instead.
            oskaImageIO.memToImage(image, *block);
            ADD_FAILURE() << "decoded bad bytes";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Impossible to load image");
        }
        EXPECT_FALSE(image.isValid());
        block->write(dir.file("bad"));
        ImageRGBA loaded;
        EXPECT_FALSE(oskaImageIO.loadImage(dir.file("bad"), loaded));
    }
    MallocMem<void> empty;
    ImageRGBA image;
    // An empty block throws as well.
    EXPECT_THROW(oskaImageIO.memToImage(image, empty), std::runtime_error);

    // An empty file and a missing path make loadImage return false.
    std::ofstream(dir.file("empty")).close();
    EXPECT_FALSE(oskaImageIO.loadImage(dir.file("empty"), image));
    EXPECT_FALSE(oskaImageIO.loadImage(dir.file("missing.png"), image));
}

// Pictures larger than 20000 pixels on a side are refused from their header,
// before the decoder allocates the pixels.
TEST(OskaImageIOBadInput, RefusesOversizedPictures) {
    struct Case {
        int width, height;
        bool accepted;
    };
    // 20001 pixels in either dimension is refused and 20000 is accepted, for both PNG and JPEG.
    for (const Case& c : {Case{20001, 2, false}, Case{2, 20001, false}, Case{20000, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const VImage picture = VImage::black(c.width, c.height, VImage::option()->set("bands", 3))
                                   .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                                   .cast(VIPS_FORMAT_UCHAR);
        for (const char* suffix : {".png", ".jpg"}) {
            const Bytes block = encodeWithVips(picture, suffix);
            ImageRGBA image;
            if (c.accepted) {
                EXPECT_TRUE(oskaImageIO.memToImage(image, *block));
                EXPECT_EQ(image.width, static_cast<uint32_t>(c.width));
            } else {
                EXPECT_THROW(oskaImageIO.memToImage(image, *block), std::runtime_error);
            }
        }
    }
}

TEST(OskaImageIOBadInput, BmpReaderChecksHeader) {
    const auto bmp = oskaImageIO.imageToMem(osk_test::makeAsymmetricImage(5, 3), EncodingFormat{4});
    // The offsets follow the standard BMP header: 10 is the pixel data offset, 18 the width, 22
    // the height, 28 the bits per pixel and 30 the compression, all little-endian.
    auto* header = static_cast<unsigned char*>(bmp->data);
    // The whole encoded file is copied and then patched; at() throws if a patch would fall past
    // the end.
    auto patched = [&](size_t offset, const std::vector<unsigned char>& bytes) {
        std::vector<unsigned char> copy(header, header + bmp->size);
        for (size_t i = 0; i < bytes.size(); ++i) copy.at(offset + i) = bytes[i];
        return copy;
    };
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> cases = {
        {"8 bits per pixel", patched(28, {8, 0})},
        {"compressed", patched(30, {1, 0, 0, 0})},
        {"zero width", patched(18, {0, 0, 0, 0})},
        {"huge height", patched(22, {0x22, 0x4e, 0, 0})},  // 20002
        {"lowest height", patched(22, {0, 0, 0, 0x80})},
        {"data offset past end", patched(10, {0xff, 0xff, 0xff, 0x7f})},
        {"data offset inside header", patched(10, {2, 0, 0, 0})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ImageRGBA image;
        EXPECT_THROW(osk::decodeBmp(bytes.data(), bytes.size(), image), std::runtime_error);
        EXPECT_FALSE(image.isValid());
    }
    // Rows stored top-down (negative height) are read in the right order.
    const auto topDown = patched(22, {0xfd, 0xff, 0xff, 0xff});  // -3
    ImageRGBA flipped;
    osk::decodeBmp(topDown.data(), topDown.size(), flipped);
    ImageRGBA expected = osk_test::makeAsymmetricImage(5, 3);
    expected.flipVertical();
    EXPECT_EQ(0, std::memcmp(flipped.pixels, expected.pixels, expected.byteSize));
}

TEST(OskaImageIODispatch, BackendsAndPlatformCodec) {
    const ImageRGBA image = osk_test::makeAsymmetricImage(4, 4);
    const auto png = oskaImageIO.imageToMem(image, EncodingFormat{3});

    osk::OskaImageIO io;
    // A fresh OskaImageIO uses the Vips backend and tries the platform codec first on both load
    // and save.
    EXPECT_EQ(io.backend, osk::OskaImageIO::Vips);
    EXPECT_TRUE(io.platformFirstOnLoad && io.platformFirstOnSave);

    io.platformFirstOnLoad = io.platformFirstOnSave = false;
    // Without a platform codec, decoding returns false instead of throwing and encoding returns an
    // empty block; the unknown backend 7 does the same.
    io.backend = osk::OskaImageIO::Platform;  // no platform codec here: everything fails
    ImageRGBA target;
    EXPECT_FALSE(io.memToImage(target, *png));
    EXPECT_EQ(io.imageToMem(image, EncodingFormat{3})->size, 0u);
    io.backend = 7;
    EXPECT_FALSE(io.memToImage(target, *png));
    EXPECT_EQ(io.imageToMem(image, EncodingFormat{3})->size, 0u);
    io.backend = osk::OskaImageIO::Vips;
    // Switching back to Vips decodes the same bytes, so the earlier failures came from the backend
    // alone.
    EXPECT_TRUE(io.memToImage(target, *png));
}

TEST(OskaImageIORawStream, RoundTripsSeveralImages) {
    const ImageRGBA photo = osk_test::makeNoiseImage(7, 5, 1);
    const ImageRGBA painting = osk_test::makeAsymmetricImage(3, 9);
    std::stringstream stream;
    ASSERT_TRUE(osk::writeRawRGBAImage(stream, photo));
    ASSERT_TRUE(osk::writeRawRGBAImage(stream, painting));
    // Each image takes a 12-byte header (width, height and byte count as 32-bit words) plus its
    // pixel bytes.
    EXPECT_EQ(stream.str().size(), 12u + photo.byteSize + 12u + painting.byteSize);

    ImageRGBA first(2, 2), second;
    // The first read replaces the 2 x 2 image that `first` held with the 7 x 5 one.
    ASSERT_TRUE(osk::readRawRGBAImage(stream, first));
    ASSERT_TRUE(osk::readRawRGBAImage(stream, second));
    ASSERT_EQ(first.width, 7u);
    ASSERT_EQ(second.height, 9u);
    EXPECT_EQ(first.rowBytes, 28u);
    EXPECT_EQ(0, std::memcmp(first.pixels, photo.pixels, photo.byteSize));
    EXPECT_EQ(0, std::memcmp(second.pixels, painting.pixels, painting.byteSize));
    // At the end of the stream the read fails and leaves `second` as it was.
    EXPECT_FALSE(osk::readRawRGBAImage(stream, second));  // end of stream
    EXPECT_EQ(second.height, 9u);

    std::stringstream nothing;
    // An empty image writes nothing at all, not even a header.
    EXPECT_FALSE(osk::writeRawRGBAImage(nothing, ImageRGBA()));
    EXPECT_TRUE(nothing.str().empty());
}

// Bad headers are refused before the pixel block is allocated: a header
// claiming 20000 x 20000 pixels over a few bytes must not reserve 1.6 GB.
TEST(OskaImageIORawStream, RefusesBadHeaders) {
    auto stream = [](uint32_t width, uint32_t height, uint32_t count, size_t payload) {
        // Builds a native-endian header of width, height and byte count, followed by `payload`
        // bytes of 0x7f.
        std::string bytes(12 + payload, '\x7f');
        const uint32_t header[3] = {width, height, count};
        std::memcpy(bytes.data(), header, sizeof header);
        return bytes;
    };
    // 40000 x 40000 x 4 = 6,400,000,000 wraps in 32 bits to 2,105,032,704, so the stored count
    // matches the wrapped product; only a check done in wider arithmetic refuses it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"count disagrees", stream(2, 2, 15, 16)},
        {"count overflows 32 bits", stream(40000, 40000, 40000u * 40000u * 4u, 16)},
        {"zero width", stream(0, 2, 0, 16)},
        {"zero height", stream(2, 0, 0, 16)},
        {"too wide", stream(20001, 1, 80004, 80004)},
        {"too high", stream(1, 20001, 80004, 80004)},
        {"payload missing", stream(20000, 20000, 1600000000u, 64)},
        {"payload cut", stream(2, 2, 16, 15)},
        {"header cut", stream(2, 2, 16, 0).substr(0, 10)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::istringstream in(bytes);
        ImageRGBA image = osk_test::makeAsymmetricImage(2, 2);
        EXPECT_FALSE(osk::readRawRGBAImage(in, image));
        EXPECT_EQ(image.width, 2u);  // untouched
        // The (0,0) word of the untouched image must still be there after every refused read.
        EXPECT_EQ(image.at(0, 0), 0xff204080u);
    }
    // 20000 x 1 pixels with a matching 80000-byte count and payload is the largest size accepted.
    std::istringstream largest(stream(20000, 1, 80000, 80000));
    ImageRGBA image;
    EXPECT_TRUE(osk::readRawRGBAImage(largest, image));
}
