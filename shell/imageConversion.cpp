/*
 * Converts between engine images, stored bottom row first, and top-down QImages by copying each
 * row as 32-bit words. The upright helper does the row flip once and takes the row copy as a
 * parameter, so the variant that keeps alpha and the opaque variant share it. The static assertion
 * limits these byte-for-byte copies to little-endian machines.
 */
#include "imageConversion.h"

#include <QtGlobal>
#include <cstring>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "engine words are read as R,G,B,A bytes");

namespace {

template <typename CopyRow>
QImage upright(const osk::ImageRGBA& image, QImage::Format format, CopyRow copyRow) {
    if (!image.isValid()) return QImage();
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    QImage picture(width, height, format);
    // A null QImage here means the picture could not be allocated, and it is returned as is.
    if (picture.isNull()) return picture;
    for (int y = 0; y < height; ++y)
        copyRow(reinterpret_cast<uint32_t*>(picture.scanLine(y)), image.row(height - 1 - y), width);
    return picture;
}

}  // namespace

QImage createQImageFromImageRGBA(const osk::ImageRGBA& image) {
    return upright(image, QImage::Format_RGBA8888, [](uint32_t* to, const uint32_t* from, int width) {
        std::memcpy(to, from, static_cast<size_t>(width) * 4);
    });
}

QImage createOpaqueQImageFromImageRGBA(const osk::ImageRGBA& image) {
    // The words are R,G,B,A in memory, so alpha is the word's top byte.
    return upright(image, QImage::Format_RGBX8888, [](uint32_t* to, const uint32_t* from, int width) {
        // Setting the top byte fills the X byte of Format_RGBX8888, so any alpha the engine stored
        // is replaced by 255.
        for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
    });
}

// Row y is copied to scan line y, for images already stored top-down.
QImage createQImageFromTopDownImageRGBA(const osk::ImageRGBA& image) {
    if (!image.isValid()) return QImage();
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    QImage picture(width, height, QImage::Format_RGBA8888);
    if (picture.isNull()) return picture;
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), image.row(y), static_cast<size_t>(width) * 4);
    return picture;
}

bool createImageRGBAFromQImage(const QImage& picture, osk::ImageRGBA& image) {
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return false;
    // Any source format is first converted to RGBA8888, so the rows can be copied as they are.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) return false;
    const int width = rgba.width(), height = rgba.height();
    osk::ImageRGBA converted(width, height);
    for (int y = 0; y < height; ++y)
        std::memcpy(converted.row(height - 1 - y), rgba.constScanLine(y), static_cast<size_t>(width) * 4);
    // The target is swapped in only after every row has been copied, so on a false return it keeps
    // its old contents.
    image.swap(converted);
    return true;
}
