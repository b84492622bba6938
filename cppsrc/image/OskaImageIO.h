// Image files and encodings: every conversion between an ImageRGBA and an
// encoded picture (files, database blobs) goes through the global oskaImageIO.
//
// Decoding is done by libvips with its untrusted loaders blocked (JPEG, PNG,
// TIFF, WebP, HEIF/AVIF and GIF remain), plus our own BMP codec. Decoded
// pictures come out upright (EXIF orientation applied), in sRGB, as 8-bit
// R,G,B,A words with row 0 the picture's bottom row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "image/ImageRGBA.h"
#include "image/MallocMem.h"

namespace osk {

// Encoding of a saved picture or blob; the numbers are stored and passed around.
struct EncodingFormat {
    static constexpr int JPEG = 1;
    static constexpr int TIFF = 2;
    static constexpr int PNG = 3;
    static constexpr int BMP = 4;

    int value = 0;
    // JPEG quality from 1 to 100; 0 keeps the image library's default (75).
    int jpegQuality = 0;
    // PNG zlib level from 0 (fastest) to 9 (smallest); -1 keeps the default (6).
    int pngCompression = -1;
};

// The classic codec numbers of the formats (JPEG 2, TIFF 18, PNG 13, BMP 0),
// used wherever a format number is exchanged with older data.
// Both directions throw std::runtime_error "Invalid Encoding Format" for other values.
int translateEncodingFormat(EncodingFormat format);
EncodingFormat translateEncodingFormat(int codecNumber);

// Largest width or height we decode; larger pictures are refused before any
// pixel is decoded (decompression bombs).
constexpr uint32_t kMaxImageSide = 20000;

class OskaImageIO {
public:
    enum Backend { Platform = 0, Vips = 1 };

    int backend = Vips;
    bool platformFirstOnLoad = true;
    bool platformFirstOnSave = true;

    constexpr OskaImageIO() = default;

    // File-level calls: every error becomes false.
    bool loadImage(const std::string& path, ImageRGBA& image) const;
    bool saveImage(const std::string& path, const ImageRGBA& image, EncodingFormat format) const;

    // Decodes into an empty image. Throws std::runtime_error with
    // "The image must be empty", "Impossible to load image" or "Impossible to decode image".
    bool memToImage(ImageRGBA& image, const MallocMem<void>& block) const;
    // An empty block when encoding fails; "Invalid Encoding Format" for a bad format.
    std::shared_ptr<MallocMem<void>> imageToMem(const ImageRGBA& image, EncodingFormat format) const;

    // The platform codec: there is none on this platform, so these report failure.
    bool loadImage_QT(const std::string& path, ImageRGBA& image) const;
    bool saveImage_QT(const std::string& path, const ImageRGBA& image, EncodingFormat format) const;
    bool memToImage_QT(ImageRGBA& image, const MallocMem<void>& block) const;
    std::shared_ptr<MallocMem<void>> imageToMem_QT(const ImageRGBA& image, EncodingFormat format) const;
};

// The libvips layer (BMP through our own codec).
bool loadImage_Vips(const std::string& path, ImageRGBA& image);
bool saveImage_Vips(const std::string& path, const ImageRGBA& image, EncodingFormat format);
bool memToImage_Vips(ImageRGBA& image, const MallocMem<void>& block);
bool memToImage_Vips(ImageRGBA& image, const void* data, size_t size);
std::shared_ptr<MallocMem<void>> imageToMem_Vips(const ImageRGBA& image, EncodingFormat format);

// Raw image stream of workspace files: width, height, byte count (32-bit, host
// order), then the pixel block. Reading refuses a bad header before it allocates.
bool writeRawImage(std::ostream& stream, uint32_t width, uint32_t height, const void* pixels, uint32_t byteCount);
// On success pixels is a malloc block of byteCount bytes owned by the caller.
bool readRawImage(std::istream& stream, uint32_t& width, uint32_t& height, uint32_t*& pixels, uint32_t& byteCount);
bool writeRawRGBAImage(std::ostream& stream, const ImageRGBA& image);
// Replaces the image's contents on success; leaves it untouched otherwise.
bool readRawRGBAImage(std::istream& stream, ImageRGBA& image);

}  // namespace osk

// The process-wide image loader (platform codec first, then libvips).
extern osk::OskaImageIO oskaImageIO;

namespace osk {
using ::oskaImageIO;
}
