#include "image/PngDecoder.h"

#include <png.h>

#include <cstdint>
#include <cstring>

#include "image/OskaImageIO.h"

namespace osk {

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t bigEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// Chunks that may come before the pixel data without any effect on the pixels
// libvips would give. Everything else (iCCP, gAMA, cHRM, eXIf, sBIT, ...)
// is left to libvips.
bool isHarmlessChunk(const unsigned char* type) {
    static const char* const harmless[] = {"IHDR", "PLTE", "tRNS", "sRGB", "pHYs", "tEXt", "zTXt", "iTXt", "tIME", "bKGD"};
    for (const char* name : harmless)
        if (std::memcmp(type, name, 4) == 0) return true;
    return false;
}

// Walks the chunks up to the first IDAT; true when the header and every chunk
// before the pixels are ones this decoder takes.
bool isPlainPng(const unsigned char* bytes, std::size_t size) {
    if (size < 8 + 25 || std::memcmp(bytes, kSignature, 8) != 0) return false;
    if (std::memcmp(bytes + 12, "IHDR", 4) != 0 || bigEndian32(bytes + 8) != 13) return false;
    const uint32_t width = bigEndian32(bytes + 16);
    const uint32_t height = bigEndian32(bytes + 20);
    const unsigned bitDepth = bytes[24];
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide || bitDepth > 8) return false;
    if (static_cast<uint64_t>(width) * height > kPlainPngMaxPixels) return false;
    std::size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = bigEndian32(bytes + at);
        const unsigned char* type = bytes + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) return true;
        if (!isHarmlessChunk(type) || length > size - at - 12) return false;
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

}  // namespace

bool decodePlainPng(const void* data, std::size_t size, ImageRGBA& image) {
    if (!data || !isPlainPng(static_cast<const unsigned char*>(data), size)) return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    ImageRGBA decoded(static_cast<int>(png.width), static_cast<int>(png.height));
    // A negative stride stores the bottom row first, as the engine keeps it.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
    if (!png_image_finish_read(&png, nullptr, decoded.pixels, stride, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image.swap(decoded);
    return true;
}

}  // namespace osk
