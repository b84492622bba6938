#include "image/VipsImage.h"

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

#include "image/OskaImageIO.h"

namespace osk {

using vips::VImage;

void ensureVipsStarted() {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        if (VIPS_INIT("corvina") != 0) {
            failure = vips_error_buffer();
            vips_error_clear();
            return;
        }
        // Only the fuzzed loaders (JPEG, PNG, TIFF, WebP, HEIF, GIF) stay usable.
        vips_block_untrusted_set(TRUE);
        // Loaders read straight from the caller's memory; a cached operation
        // would outlive that memory.
        vips_cache_set_max(0);
    });
    if (!failure.empty()) throw std::runtime_error("Cannot start the image library: " + failure);
}

void decodeWithVips(const void* data, size_t size, ImageRGBA& image) {
    ensureVipsStarted();
    // Sequential access makes the loader read only the header here; pixels are
    // decoded when CreateImageRGBAFromVips pulls them.
    VImage picture = VImage::new_from_buffer(data, size, "",
                                             VImage::option()
                                                 ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                                 ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    if (picture.width() > static_cast<int>(kMaxImageSide) || picture.height() > static_cast<int>(kMaxImageSide))
        throw vips::VError("image too large");
    CreateImageRGBAFromVips(image, picture);
}

namespace {

VImage toSrgbRgba8(VImage picture) {
    if (picture.get_typeof(VIPS_META_ICC_NAME) != 0) {
        try {
            picture = picture.icc_transform("srgb", VImage::option()->set("embedded", true));
        } catch (const vips::VError&) {
            // A damaged profile: fall back to the picture's nominal colour space.
            vips_error_clear();
        }
    }
    picture = picture.colourspace(VIPS_INTERPRETATION_sRGB);
    if (picture.format() != VIPS_FORMAT_UCHAR) picture = picture.cast(VIPS_FORMAT_UCHAR);
    if (picture.bands() == 3) return picture.bandjoin_const({255});
    if (picture.bands() > 4) return picture.extract_band(0, VImage::option()->set("n", 4));
    if (picture.bands() < 3) throw vips::VError("unexpected band count");
    return picture;
}

// Receives decoded strips top to bottom and stores them bottom row first.
int storeRowsBottomUp(VipsRegion* region, VipsRect* area, void* target) {
    auto* image = static_cast<ImageRGBA*>(target);
    const size_t rowBytes = static_cast<size_t>(area->width) * 4;
    for (int y = area->top; y < area->top + area->height; ++y) {
        std::memcpy(image->row(static_cast<int>(image->height) - 1 - y) + area->left,
                    VIPS_REGION_ADDR(region, area->left, y), rowBytes);
    }
    return 0;
}

}  // namespace

void CreateImageRGBAFromVips(ImageRGBA& image, VImage picture) {
    picture = toSrgbRgba8(picture.autorot());
    ImageRGBA converted(picture.width(), picture.height());
    if (vips_sink_disc(picture.get_image(), storeRowsBottomUp, &converted) != 0) throw vips::VError();
    image.swap(converted);
}

VImage CreateVipsFromImageRGBA(const ImageRGBA& image) {
    VImage bottomUp = VImage::new_from_memory(image.pixels, image.byteSize, static_cast<int>(image.width),
                                              static_cast<int>(image.height), 4, VIPS_FORMAT_UCHAR);
    return bottomUp.flip(VIPS_DIRECTION_VERTICAL);
}

}  // namespace osk
