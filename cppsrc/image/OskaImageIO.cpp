/*
 * Converts between ImageRGBA and encoded pictures. The OskaImageIO methods choose between the
 * platform codec, whose stubs here always fail, and the libvips layer; with the platform-first
 * flags set, the platform codec is tried first and libvips then decides. Decoding tries a BMP
 * signature first, then libpng for plain PNGs, then libvips, into a temporary that is swapped into
 * the target only on success. Encoding copies the libvips output buffer into a MallocMem, and
 * saving writes that block through replaceFile. The raw stream is a 12-byte header of width,
 * height and byte count followed by the pixels, and reading checks the header before it allocates.
 */
#include "image/OskaImageIO.h"

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>

#include "image/BmpCodec.h"
#include "image/FileReplace.h"
#include "image/PngDecoder.h"
#include "image/VipsImage.h"

// Defined outside the namespace to match the extern declaration. Its constexpr default constructor
// lets it be constant-initialized.
osk::OskaImageIO oskaImageIO;

namespace osk {

using vips::VImage;

namespace {

constexpr const char* kLoadError = "Impossible to load image";

}  // namespace

// Only value is mapped; jpegQuality and pngCompression play no part. Example: a PNG format (value
// 3) gives codec 13.
int translateEncodingFormat(EncodingFormat format) {
    switch (format.value) {
        case EncodingFormat::JPEG: return 2;
        case EncodingFormat::TIFF: return 18;
        case EncodingFormat::PNG: return 13;
        case EncodingFormat::BMP: return 0;
        default: throw std::runtime_error("Invalid Encoding Format");
    }
}

// The formats returned keep the default quality (0) and compression (-1).
EncodingFormat translateEncodingFormat(int codecNumber) {
    switch (codecNumber) {
        case 2: return EncodingFormat{EncodingFormat::JPEG};
        case 18: return EncodingFormat{EncodingFormat::TIFF};
        case 13: return EncodingFormat{EncodingFormat::PNG};
        case 0: return EncodingFormat{EncodingFormat::BMP};
        default: throw std::runtime_error("Invalid Encoding Format");
    }
}

// ImageRGBA's constructor from an encoded file in memory.
ImageRGBA::ImageRGBA(const MallocMem<void>& encoded) {
    // The fresh temporary meets memToImage's empty-image precondition. If decoding throws, no
    // object is made; a false return leaves the new image empty.
    ImageRGBA decoded;
    oskaImageIO.memToImage(decoded, encoded);
    swap(decoded);
}

// ---- Dispatch --------------------------------------------------------------

bool OskaImageIO::loadImage(const std::string& path, ImageRGBA& image) const {
    // With platformFirstOnLoad set, backend is ignored and libvips runs whenever the platform
    // codec fails.
    if (platformFirstOnLoad) return loadImage_QT(path, image) || loadImage_Vips(path, image);
    switch (backend) {
        case Platform: return loadImage_QT(path, image);
        case Vips: return loadImage_Vips(path, image);
        default: return false;
    }
}

bool OskaImageIO::saveImage(const std::string& path, const ImageRGBA& image, EncodingFormat format) const {
    if (platformFirstOnSave) return saveImage_QT(path, image, format) || saveImage_Vips(path, image, format);
    switch (backend) {
        case Platform: return saveImage_QT(path, image, format);
        case Vips: return saveImage_Vips(path, image, format);
        default: return false;
    }
}

bool OskaImageIO::memToImage(ImageRGBA& image, const MallocMem<void>& block) const {
    // Unlike loadImage, exceptions from the libvips layer pass through to the caller.
    if (platformFirstOnLoad) return memToImage_QT(image, block) || memToImage_Vips(image, block);
    switch (backend) {
        case Platform: return memToImage_QT(image, block);
        case Vips: return memToImage_Vips(image, block);
        default: return false;
    }
}

// There is no platform-first fallback here: only backend decides, and an unknown backend gives an
// empty block.
std::shared_ptr<MallocMem<void>> OskaImageIO::imageToMem(const ImageRGBA& image, EncodingFormat format) const {
    switch (backend) {
        case Platform: return imageToMem_QT(image, format);
        case Vips: return imageToMem_Vips(image, format);
        default: return std::make_shared<MallocMem<void>>();
    }
}

bool OskaImageIO::loadImage_QT(const std::string&, ImageRGBA&) const { return false; }
bool OskaImageIO::saveImage_QT(const std::string&, const ImageRGBA&, EncodingFormat) const { return false; }
bool OskaImageIO::memToImage_QT(ImageRGBA&, const MallocMem<void>&) const { return false; }
std::shared_ptr<MallocMem<void>> OskaImageIO::imageToMem_QT(const ImageRGBA&, EncodingFormat) const {
    return std::make_shared<MallocMem<void>>();
}

// ---- libvips layer -----------------------------------------------------------

bool memToImage_Vips(ImageRGBA& image, const void* data, size_t size) {
    // The target must start empty; it is only written by the swap at the end.
    if (image.width != 0 || image.height != 0) throw std::runtime_error("The image must be empty");
    if (!data || size == 0) throw std::runtime_error(kLoadError);
    ImageRGBA decoded;
    // decodePlainPng returns false for anything it does not take, so those inputs fall through to
    // libvips. Errors from decodeBmp pass through unchanged, while only libvips errors become
    // kLoadError.
    if (looksLikeBmp(data, size)) {
        decodeBmp(data, size, decoded);
    } else if (!decodePlainPng(data, size, decoded)) {
        try {
            decodeWithVips(data, size, decoded);
        } catch (const vips::VError&) {
            // Clears libvips' error buffer so the message does not carry over into a later call.
            vips_error_clear();
            throw std::runtime_error(kLoadError);
        }
    }
    if (decoded.width == 0 || decoded.height == 0) throw std::runtime_error("Impossible to decode image");
    image.swap(decoded);
    return true;
}

bool memToImage_Vips(ImageRGBA& image, const MallocMem<void>& block) {
    return memToImage_Vips(image, block.data, block.size);
}

namespace {

// Tests the top byte of each pixel word for 0xFF; an image with no pixels counts as opaque.
bool isOpaque(const ImageRGBA& image) {
    const uint32_t* pixel = image.pixels;
    const uint32_t* end = pixel + image.pixelCount();
    for (; pixel != end; ++pixel)
        if ((*pixel >> 24) != 0xFFu) return false;
    return true;
}

}  // namespace

std::shared_ptr<MallocMem<void>> imageToMem_Vips(const ImageRGBA& image, EncodingFormat format) {
    // Called only so that unknown formats throw; the codec number is discarded.
    translateEncodingFormat(format);  // refuses unknown formats
    // BMP is encoded before the validity check and without libvips.
    if (format.value == EncodingFormat::BMP) return encodeBmp24(image);

    auto block = std::make_shared<MallocMem<void>>();
    // An invalid image gives an empty block before libvips is started.
    if (!image.isValid()) return block;
    ensureVipsStarted();
    void* bytes = nullptr;
    size_t size = 0;
    try {
        const VImage picture = CreateVipsFromImageRGBA(image);
        // An alpha band that is opaque everywhere (every painting) is not written.
        const VImage colours = picture.extract_band(0, VImage::option()->set("n", 3));
        // The alpha band is kept only when at least one pixel is not fully opaque.
        const VImage written = isOpaque(image) ? colours : picture;
        switch (format.value) {
            case EncodingFormat::JPEG: {
                // JPEG has no alpha: the colour bands are kept as they are.
                auto options = VImage::option();
                // Example: 150 is clamped to 100, and 0 or a negative value keeps the default.
                if (format.jpegQuality > 0) options->set("Q", std::clamp(format.jpegQuality, 1, 100));
                colours.write_to_buffer(".jpg", &bytes, &size, options);
                break;
            }
            // TIFF is always LZW-compressed; jpegQuality and pngCompression play no part.
            case EncodingFormat::TIFF:
                written.write_to_buffer(".tif", &bytes, &size,
                                        VImage::option()->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW));
                break;
            // Only PNG reaches here, because BMP returned earlier and unknown formats threw.
            default: {
                auto options = VImage::option();
                // Example: 12 is clamped to 9, and -1 keeps the default.
                if (format.pngCompression >= 0) options->set("compression", std::clamp(format.pngCompression, 0, 9));
                written.write_to_buffer(".png", &bytes, &size, options);
                break;
            }
        }
    } catch (const vips::VError&) {
        // A failed encoding gives an empty block rather than an exception.
        vips_error_clear();
        return block;
    }
    // Frees the libvips buffer with g_free when the scope ends, also when copy throws because size
    // is zero.
    const std::unique_ptr<void, decltype(&g_free)> encoded(bytes, &g_free);
    block->copy(bytes, size);
    return block;
}

bool saveImage_Vips(const std::string& path, const ImageRGBA& image, EncodingFormat format) {
    try {
        // Encode completely first, and replace the file only once the new one is on disk:
        // a failed encoding or a full disk leaves an existing painting untouched.
        const auto block = imageToMem_Vips(image, format);
        // An empty block means encoding failed.
        if (!block->data || block->size == 0) return false;
        return replaceFile(path, [&block](std::ostream& out) {
            return static_cast<bool>(out.write(static_cast<const char*>(block->data),
                                               static_cast<std::streamsize>(block->size)));
        });
    } catch (...) {
        // Catches the invalid-format throw and allocation errors as well.
        return false;
    }
}

bool loadImage_Vips(const std::string& path, ImageRGBA& image) {
    try {
        MallocMem<void> bytes;
        // Throws for a missing or empty file; everything is caught below.
        bytes.read(path);
        ImageRGBA decoded;
        memToImage_Vips(decoded, bytes);
        image.swap(decoded);
        return image.isValid();
    } catch (...) {
        return false;
    }
}

// ---- Raw image stream ----------------------------------------------------------

namespace {

// False when a seekable stream holds fewer than count bytes after the read
// position; streams that cannot seek are given the benefit of the doubt.
bool streamHolds(std::istream& stream, uint64_t count) {
    const std::streampos here = stream.tellg();
    // A stream that cannot report its position is assumed to hold enough bytes.
    if (here == std::streampos(-1)) return true;
    stream.seekg(0, std::ios::end);
    const std::streampos end = stream.tellg();
    // Clears any failbit left by the seek to the end so the seek back and the later read can work.
    stream.clear();
    stream.seekg(here);
    if (end == std::streampos(-1)) return true;
    // Example: 100 bytes left with a count of 120 gives false.
    return static_cast<uint64_t>(end - here) >= count;
}

}  // namespace

bool writeRawImage(std::ostream& stream, uint32_t width, uint32_t height, const void* pixels, uint32_t byteCount) {
    // Written in host byte order with no check that byteCount matches width * height * 4.
    const uint32_t header[3] = {width, height, byteCount};
    stream.write(reinterpret_cast<const char*>(header), sizeof header);
    stream.write(static_cast<const char*>(pixels), byteCount);
    return static_cast<bool>(stream);
}

bool readRawImage(std::istream& stream, uint32_t& width, uint32_t& height, uint32_t*& pixels, uint32_t& byteCount) {
    uint32_t header[3];
    if (!stream.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    const uint32_t w = header[0], h = header[1], count = header[2];
    if (w < 1 || w > kMaxImageSide || h < 1 || h > kMaxImageSide) return false;
    // The product is taken in 64 bits; example: 2 x 3 pixels need exactly 24 bytes.
    if (static_cast<uint64_t>(count) != static_cast<uint64_t>(w) * h * 4) return false;
    // Checked before malloc, so a bogus count allocates nothing.
    if (!streamHolds(stream, count)) return false;

    void* block = std::malloc(count);
    // Running out of memory throws instead of returning false.
    if (!block) throw std::bad_alloc();
    if (!stream.read(static_cast<char*>(block), count)) {
        // The output parameters are assigned only after the whole block has been read.
        std::free(block);
        return false;
    }
    width = w;
    height = h;
    byteCount = count;
    pixels = static_cast<uint32_t*>(block);
    return true;
}

bool writeRawRGBAImage(std::ostream& stream, const ImageRGBA& image) {
    // An invalid image would make a record that no reader accepts.
    if (!image.isValid()) return false;
    return writeRawImage(stream, image.width, image.height, image.pixels, image.byteSize);
}

bool readRawRGBAImage(std::istream& stream, ImageRGBA& image) {
    uint32_t width = 0, height = 0, byteCount = 0;
    uint32_t* pixels = nullptr;
    if (!readRawImage(stream, width, height, pixels, byteCount)) return false;
    // width * 4 is the row stride of tightly packed rows.
    ImageRGBA loaded(width, height, width * 4, byteCount, pixels);
    // The swap means image changes only after a complete read.
    image.swap(loaded);
    return true;
}

}  // namespace osk
