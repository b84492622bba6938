#include "image/VipsImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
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

// Decoded strips arrive top to bottom and are stored bottom row first. The
// block is allocated when the first strip has been decoded, so a header that
// promises far more pixels than the data holds fails before the allocation.
struct BottomUpSink {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t* pixels = nullptr;
    bool outOfMemory = false;

    ~BottomUpSink() { std::free(pixels); }

    static int store(VipsRegion* region, VipsRect* area, void* self) {
        auto* sink = static_cast<BottomUpSink*>(self);
        if (!sink->pixels) {
            sink->pixels = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(sink->width) * sink->height * 4));
            if (!sink->pixels) {
                sink->outOfMemory = true;
                return -1;
            }
        }
        const size_t rowBytes = static_cast<size_t>(area->width) * 4;
        for (int y = area->top; y < area->top + area->height; ++y) {
            std::memcpy(sink->pixels + static_cast<size_t>(sink->height - 1 - y) * sink->width + area->left,
                        VIPS_REGION_ADDR(region, area->left, y), rowBytes);
        }
        return 0;
    }
};

}  // namespace

void CreateImageRGBAFromVips(ImageRGBA& image, VImage picture) {
    picture = toSrgbRgba8(picture.autorot());
    BottomUpSink sink;
    sink.width = static_cast<uint32_t>(picture.width());
    sink.height = static_cast<uint32_t>(picture.height());
    const int result = vips_sink_disc(picture.get_image(), BottomUpSink::store, &sink);
    if (sink.outOfMemory) throw std::bad_alloc();
    if (result != 0 || !sink.pixels) throw vips::VError();
    ImageRGBA converted(sink.width, sink.height, sink.width * 4, sink.width * 4 * sink.height, sink.pixels);
    sink.pixels = nullptr;
    image.swap(converted);
}

VImage CreateVipsFromImageRGBA(const ImageRGBA& image) {
    VImage bottomUp = VImage::new_from_memory(image.pixels, image.byteSize, static_cast<int>(image.width),
                                              static_cast<int>(image.height), 4, VIPS_FORMAT_UCHAR);
    // Tagged as sRGB at 72 dpi (2.835 pixels per millimetre), so savers write
    // RGB with alpha and a usual print size.
    return bottomUp.flip(VIPS_DIRECTION_VERTICAL)
        .copy(VImage::option()
                  ->set("interpretation", VIPS_INTERPRETATION_sRGB)
                  ->set("xres", 72 / 25.4)
                  ->set("yres", 72 / 25.4));
}

}  // namespace osk
