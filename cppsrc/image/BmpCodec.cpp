/*
 * Reads and writes BMP files. decodeBmp accepts only uncompressed 24- or 32-bit pixels with an
 * info header of at least 40 bytes, checks every size against the buffer before allocating, and
 * throws "Impossible to load image" on any rejection. encodeBmp24 writes a 24-bit bottom-up file
 * with a 40-byte info header, and returns an unallocated block when the image cannot be written.
 * All header fields are little-endian.
 */
#include "image/BmpCodec.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "image/OskaImageIO.h"

namespace osk {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;

// Little-endian: the bytes 0x36 0x00 read as 54.
uint16_t readU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void writeU16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void writeU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

[[noreturn]] void refuse() { throw std::runtime_error("Impossible to load image"); }

}  // namespace

bool looksLikeBmp(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return data && size >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

void decodeBmp(const void* data, size_t size, ImageRGBA& image) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Requiring at least 54 bytes means every fixed field read below, up to offset 33, lies inside
    // the buffer.
    if (!looksLikeBmp(data, size) || size < kFileHeaderSize + kInfoHeaderSize) refuse();
    const uint32_t dataOffset = readU32(bytes + 10);
    const uint32_t infoSize = readU32(bytes + 14);
    // Both sides are read as int32 first, so a negative height keeps its sign.
    const int64_t width = static_cast<int32_t>(readU32(bytes + 18));
    const int64_t signedHeight = static_cast<int32_t>(readU32(bytes + 22));
    const uint16_t planes = readU16(bytes + 26);
    const uint16_t bitsPerPixel = readU16(bytes + 28);
    const uint32_t compression = readU32(bytes + 30);

    if (infoSize < kInfoHeaderSize || planes != 1 || compression != kUncompressed) refuse();
    if (bitsPerPixel != 24 && bitsPerPixel != 32) refuse();
    // A negative height marks rows stored top-down.
    const bool topDown = signedHeight < 0;
    const int64_t height = topDown ? -signedHeight : signedHeight;
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) refuse();

    const uint64_t bytesPerPixel = bitsPerPixel / 8;
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes and are stored as
    // 12.
    const uint64_t stride = (static_cast<uint64_t>(width) * bytesPerPixel + 3) & ~uint64_t(3);
    // dataOffset <= size is tested first, so size - dataOffset cannot wrap; the whole padded pixel
    // array must then fit after the offset.
    if (dataOffset < kFileHeaderSize + infoSize || dataOffset > size ||
        stride * static_cast<uint64_t>(height) > size - dataOffset)
        refuse();

    ImageRGBA decoded(static_cast<int>(width), static_cast<int>(height));
    for (int64_t fileRow = 0; fileRow < height; ++fileRow) {
        const unsigned char* src = bytes + dataOffset + fileRow * stride;
        // Bottom-up files store the picture's bottom row first, which is image row 0; top-down
        // files fill from the last row.
        const int64_t y = topDown ? height - 1 - fileRow : fileRow;
        uint32_t* dst = decoded.row(static_cast<int>(y));
        for (int64_t x = 0; x < width; ++x, src += bytesPerPixel) {
            // Stored blue, green, red; the fourth byte of a 32-bit pixel is unused.
            dst[x] = 0xff000000u | (static_cast<uint32_t>(src[0]) << 16) | (static_cast<uint32_t>(src[1]) << 8) |
                     src[2];
        }
    }
    // The target changes only after the whole file has decoded, so a rejection leaves it as it
    // was.
    image.swap(decoded);
}

std::shared_ptr<MallocMem<void>> encodeBmp24(const ImageRGBA& image) {
    auto block = std::make_shared<MallocMem<void>>();
    const uint64_t stride = (static_cast<uint64_t>(image.width) * 3 + 3) & ~uint64_t(3);
    const uint64_t pixelBytes = stride * image.height;
    const uint64_t fileSize = kFileHeaderSize + kInfoHeaderSize + pixelBytes;
    // The file size must fit the 32-bit header field, and each side must fit a signed 32-bit
    // field.
    if (!image.isValid() || fileSize > std::numeric_limits<uint32_t>::max() ||
        image.width > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
        image.height > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return block;

    block->alloc(static_cast<unsigned long>(fileSize));
    auto* out = static_cast<unsigned char*>(block->data);
    std::memset(out, 0, static_cast<size_t>(fileSize));
    out[0] = 'B';
    out[1] = 'M';
    writeU32(out + 2, static_cast<uint32_t>(fileSize));
    writeU32(out + 10, kFileHeaderSize + kInfoHeaderSize);
    writeU32(out + 14, kInfoHeaderSize);
    writeU32(out + 18, image.width);
    writeU32(out + 22, image.height);  // positive: bottom row first, like the engine
    writeU16(out + 26, 1);
    writeU16(out + 28, 24);
    writeU32(out + 30, kUncompressed);
    writeU32(out + 34, static_cast<uint32_t>(pixelBytes));
    // 72 / 0.0254 is about 2834.6, rounded to 2835.
    writeU32(out + 38, 2835);  // 72 dpi in pixels per metre
    writeU32(out + 42, 2835);

    for (uint32_t y = 0; y < image.height; ++y) {
        unsigned char* dst = out + kFileHeaderSize + kInfoHeaderSize + y * stride;
        const auto* src = reinterpret_cast<const unsigned char*>(image.row(static_cast<int>(y)));
        for (uint32_t x = 0; x < image.width; ++x, dst += 3, src += 4) {
            // Writes bytes 2, 1 and 0 of each pixel word in memory order; the padding at the end
            // of each row stays zero from the memset.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return block;
}

}  // namespace osk
