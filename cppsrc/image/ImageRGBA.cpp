/*
 * Implements ImageRGBA, whose pixels are one malloc block owned by the image. Every allocation
 * goes through allocatePixels, which first swaps the old block out and frees it, then adopts a new
 * block through the five-field constructor. The rest works in place on the 0xAABBGGRR words:
 * channel edits, cropping and blending into new images, clipped copies and alpha blending of
 * overlays. isValid holds the layout rule the other methods rely on: rows are packed, so rowBytes
 * is width * 4 and byteSize is height * rowBytes.
 */
#include "image/ImageRGBA.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "image/AlphaRuns.h"

namespace osk {

namespace {

// The pixel word is 0xAABBGGRR, so red is the lowest byte and alpha the highest.
inline uint32_t red(uint32_t c) { return c & 0xffu; }
inline uint32_t green(uint32_t c) { return (c >> 8) & 0xffu; }
inline uint32_t blue(uint32_t c) { return (c >> 16) & 0xffu; }
inline uint32_t alpha(uint32_t c) { return c >> 24; }

// Rect bounds are inclusive, so a 10 x 5 image accepts right up to 9 and bottom up to 4; inverted
// rectangles are refused.
bool rectInside(const Rect<int>& rect, const ImageRGBA& image) {
    return rect.left() >= 0 && rect.top() >= 0 && rect.right() <= static_cast<int>(image.width) - 1 &&
           rect.bottom() <= static_cast<int>(image.height) - 1 && rect.right() >= rect.left() &&
           rect.bottom() >= rect.top();
}

// Gives image a new block of w x h pixels whose content is left undefined, for
// callers that write every pixel anyway; the checks and failures of setSize.
void allocatePixels(ImageRGBA& image, int w, int h) {
    {
        // The old block is freed before the new one is allocated.
        ImageRGBA old;
        // The local takes the old block and frees it when it leaves scope, so if the allocation
        // below throws, image is left empty rather than holding stale fields.
        image.swap(old);
    }
    if (w <= 0 || h <= 0) return;
    // The product is formed in 64 bits and limited to 32 bits because byteSize is a uint32_t; for
    // example 40000 x 40000 pixels needs 6.4e9 bytes and throws bad_alloc.
    const uint64_t bytes = static_cast<uint64_t>(w) * 4u * static_cast<uint64_t>(h);
    if (bytes > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    void* block = std::malloc(static_cast<size_t>(bytes));
    if (!block) throw std::bad_alloc();
    // The block is adopted and swapped in; sized then holds only the empty fields, and freeing its
    // null pointer does nothing.
    ImageRGBA sized(static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(w) * 4u,
                    static_cast<uint32_t>(bytes), static_cast<uint32_t*>(block));
    image.swap(sized);
}

}  // namespace

ImageRGBA::ImageRGBA(int w, int h) { setSize(w, h); }

ImageRGBA::ImageRGBA(uint32_t w, uint32_t h, uint32_t rb, uint32_t bs, uint32_t* px)
    : width(w), height(h), rowBytes(rb), byteSize(bs), pixels(px) {}

// The in-class initializers leave this image empty before operator= runs, so its allocatePixels
// has nothing stale to free.
ImageRGBA::ImageRGBA(const ImageRGBA& other) { *this = other; }

ImageRGBA::ImageRGBA(const ImageRGBA& source, const Rect<int>& rect) {
    if (!rectInside(rect, source)) throw std::runtime_error("Invalid rectangle");
    // Inclusive bounds: a rect from 2 to 5 gives a width of 4.
    allocatePixels(*this, rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    for (uint32_t i = 0; i < height; ++i)
        std::memcpy(row(static_cast<int>(i)), source.row(rect.top() + static_cast<int>(i)) + rect.left(), rowBytes);
}

ImageRGBA::ImageRGBA(const ImageRGBA& a, const ImageRGBA& b, unsigned char alphaValue, const Rect<int>& rect) {
    // Only a is checked; b is read at the same coordinates.
    if (!rectInside(rect, a)) throw std::runtime_error("Invalid rectangle");
    allocatePixels(*this, rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    // The weights add up to 255 but the shift divides by 256, so a mix of two reds of 255 at alpha
    // 128 gives (255*128 + 255*127) >> 8 = 254. The two extreme alphas copy the words as they are,
    // alpha included, while mixed values write opaque alpha.
    const uint32_t wa = alphaValue, wb = 255u - alphaValue;
    for (uint32_t i = 0; i < height; ++i) {
        const int y = rect.top() + static_cast<int>(i);
        const uint32_t* pa = a.row(y) + rect.left();
        const uint32_t* pb = b.row(y) + rect.left();
        uint32_t* out = row(static_cast<int>(i));
        if (alphaValue == 255) {
            std::memcpy(out, pa, rowBytes);
        } else if (alphaValue == 0) {
            std::memcpy(out, pb, rowBytes);
        } else {
            for (uint32_t j = 0; j < width; ++j) {
                const uint32_t r = (red(pa[j]) * wa + red(pb[j]) * wb) >> 8;
                const uint32_t g = (green(pa[j]) * wa + green(pb[j]) * wb) >> 8;
                const uint32_t bl = (blue(pa[j]) * wa + blue(pb[j]) * wb) >> 8;
                out[j] = 0xff000000u | (bl << 16) | (g << 8) | r;
            }
        }
    }
}

ImageRGBA::~ImageRGBA() { release(); }

void ImageRGBA::release() {
    std::free(pixels);
    pixels = nullptr;
    // Zeroed fields make isValid false and pixelCount 0, so the per-pixel loops do nothing on a
    // released image.
    width = height = rowBytes = byteSize = 0;
}

ImageRGBA& ImageRGBA::operator=(const ImageRGBA& other) {
    // Without this check allocatePixels would free the very block that memcpy is about to read.
    if (this == &other) return *this;
    if (other.isValid()) {
        // Every byte is copied over, so the block is not cleared first.
        allocatePixels(*this, static_cast<int>(other.width), static_cast<int>(other.height));
        std::memcpy(pixels, other.pixels, byteSize);
    } else {
        release();
    }
    return *this;
}

void ImageRGBA::setSize(int w, int h) {
    allocatePixels(*this, w, h);
    // Sizes of 0 or less leave an empty image; otherwise every pixel starts as opaque black.
    clear(0xff000000u);
}

void ImageRGBA::swapFields(uint32_t& w, uint32_t& h, uint32_t& rb, uint32_t& bs, uint32_t*& px) {
    std::swap(width, w);
    std::swap(height, h);
    std::swap(rowBytes, rb);
    std::swap(byteSize, bs);
    std::swap(pixels, px);
}

void ImageRGBA::swap(ImageRGBA& other) {
    swapFields(other.width, other.height, other.rowBytes, other.byteSize, other.pixels);
}

bool ImageRGBA::isValid() const {
    // The 32-bit products also reject an adopted block whose rows are padded or whose size does
    // not match its dimensions.
    return pixels != nullptr && width != 0 && height != 0 && rowBytes == width * 4u && byteSize == height * rowBytes;
}

void ImageRGBA::clear(uint32_t color) {
    const size_t n = pixelCount();
    // Treating the pixels as one flat run of width * height words is valid only because rows carry
    // no padding.
    for (size_t i = 0; i < n; ++i) pixels[i] = color;
}

void ImageRGBA::setAlpha(unsigned char a) {
    const size_t n = pixelCount();
    const uint32_t bits = static_cast<uint32_t>(a) << 24;
    for (size_t i = 0; i < n; ++i) pixels[i] = (pixels[i] & 0x00ffffffu) | bits;
}

void ImageRGBA::setColor(uint32_t color) {
    const size_t n = pixelCount();
    const uint32_t bits = color & 0x00ffffffu;
    for (size_t i = 0; i < n; ++i) pixels[i] = (pixels[i] & 0xff000000u) | bits;
}

void ImageRGBA::negative() {
    const size_t n = pixelCount();
    // The XOR inverts the three colour bytes and keeps alpha: 0xff102030 becomes 0xffefdfcf.
    for (size_t i = 0; i < n; ++i) pixels[i] ^= 0x00ffffffu;
}

void ImageRGBA::toGrayScale() {
    const size_t n = pixelCount();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = pixels[i];
        // Integer mean, truncated: red 10, green 20, blue 31 give 20; alpha is forced to 255.
        const uint32_t g = (red(c) + green(c) + blue(c)) / 3;
        pixels[i] = 0xff000000u | (g << 16) | (g << 8) | g;
    }
}

void ImageRGBA::grayToAlpha(uint32_t color) {
    const size_t n = pixelCount();
    const uint32_t bits = color & 0x00ffffffu;
    // The red byte is taken as the grey level and becomes alpha, and the colour bytes are all
    // replaced by those of color.
    for (size_t i = 0; i < n; ++i) pixels[i] = (red(pixels[i]) << 24) | bits;
}

void ImageRGBA::copyAlpha(const ImageRGBA& source) {
    // Only the overlap of the two sizes is touched, with both images aligned at row 0 and column
    // 0.
    const uint32_t rows = std::min(height, source.height);
    const uint32_t cols = std::min(width, source.width);
    for (uint32_t y = 0; y < rows; ++y) {
        uint32_t* d = row(static_cast<int>(y));
        const uint32_t* s = source.row(static_cast<int>(y));
        for (uint32_t x = 0; x < cols; ++x) d[x] = (d[x] & 0x00ffffffu) | (s[x] & 0xff000000u);
    }
}

void ImageRGBA::flipVertical() {
    // For an odd height the middle row stays where it is.
    for (uint32_t i = 0; i < height / 2; ++i) {
        uint32_t* a = row(static_cast<int>(i));
        uint32_t* b = row(static_cast<int>(height - 1 - i));
        std::swap_ranges(a, a + width, b);
    }
}

void ImageRGBA::drawMarquee(uint32_t color) {
    // The guard matters: on an empty image height - 1 would wrap to a huge row index.
    if (!isValid()) return;
    for (uint32_t x = 0; x < width; ++x) {
        at(static_cast<int>(x), 0) = color;
        at(static_cast<int>(x), static_cast<int>(height) - 1) = color;
    }
    for (uint32_t y = 0; y < height; ++y) {
        at(0, static_cast<int>(y)) = color;
        at(static_cast<int>(width) - 1, static_cast<int>(y)) = color;
    }
}

uint32_t ImageRGBA::averageColor() const {
    const size_t n = pixelCount();
    if (n == 0) return 0xff000000u;
    double r = 0.0, g = 0.0, b = 0.0;
    for (size_t i = 0; i < n; ++i) {
        r += red(pixels[i]) / 255.0;
        g += green(pixels[i]) / 255.0;
        b += blue(pixels[i]) / 255.0;
    }
    // Each channel is summed in 0..1 units and scaled back; three pixels with red 0, 0 and 255 sum
    // to 1.0, giving 1.0 / 3 * 255 = 85.
    const auto channel = [n](double sum) { return static_cast<uint32_t>(roundToInt(sum / n * 255.0)); };
    return 0xff000000u | (channel(b) << 16) | (channel(g) << 8) | channel(r);
}

void ImageRGBA::combineChannels(const unsigned char* r, const unsigned char* g, const unsigned char* b,
                                const unsigned char* a) {
    for (uint32_t i = 0; i < height; ++i) {
        const size_t planeRow = static_cast<size_t>(i) * width;
        // Plane row 0 lands on the last image row.
        uint32_t* out = row(static_cast<int>(height - 1 - i));
        for (uint32_t x = 0; x < width; ++x) {
            const size_t k = planeRow + x;
            out[x] = static_cast<uint32_t>(r[k]) | (static_cast<uint32_t>(g[k]) << 8) |
                     (static_cast<uint32_t>(b[k]) << 16) | (static_cast<uint32_t>(a[k]) << 24);
        }
    }
}

void ImageRGBA::draw(const ImageRGBA& source, const Point<int>& at) {
    Rect<int> ignored;
    draw(source, at, ignored);
}

void ImageRGBA::draw(const ImageRGBA& source, const Point<int>& at, Rect<int>& changed) {
    // The sums in long long cannot overflow when at lies near the int limits.
    const long long sw = source.width, sh = source.height, dw = width, dh = height;
    if (sw == 0 || sh == 0) return;
    if (at.x >= dw || at.y >= dh || at.x + sw < 0 || at.y + sh < 0) return;
    // A negative position skips the source's first columns or rows: a 10-wide source at x = -3 on
    // an 8-wide image gives skipX 3, dx 0 and cols min(7, 8) = 7.
    const long long skipX = at.x < 0 ? -static_cast<long long>(at.x) : 0;
    const long long skipY = at.y < 0 ? -static_cast<long long>(at.y) : 0;
    const long long dx = at.x + skipX, dy = at.y + skipY;
    const long long cols = std::min(sw - skipX, dw - dx);
    const long long rows = std::min(sh - skipY, dh - dy);
    if (cols < 1 || rows < 1) return;
    for (long long i = 0; i < rows; ++i)
        std::memcpy(row(static_cast<int>(dy + i)) + dx, source.row(static_cast<int>(skipY + i)) + skipX,
                    static_cast<size_t>(cols) * 4u);
    // changed is written only when something was copied, in inclusive destination coordinates; on
    // every early return it keeps its previous value.
    changed = Rect<int>(static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(dx + cols - 1),
                        static_cast<int>(dy + rows - 1));
}

void ImageRGBA::blend(int x, int y, const ImageRGBA& overlay) {
    const LayerOverlap part = layerOverlap(width, height, x, y, overlay.width, overlay.height);
    if (part.empty()) return;
    // The overlap is in overlay coordinates, rows from firstRow up to but not including lastRow,
    // shifted by (x, y) into this image.
    for (long long oy = part.firstRow; oy < part.lastRow; ++oy) {
        const uint32_t* src = overlay.row(static_cast<int>(oy));
        uint32_t* dst = row(static_cast<int>(y + oy));
        // Transparent overlay pixels leave the image as it is.
        forEachCoveredRun(src, static_cast<size_t>(part.firstCol), static_cast<size_t>(part.lastCol),
                          [src, dst, x](size_t first, size_t last) {
                              for (size_t ox = first; ox < last; ++ox) {
                                  const uint32_t o = src[ox];
                                  const uint32_t a = alpha(o), na = 255u - a;
                                  uint32_t& out = dst[x + static_cast<long long>(ox)];
                                  const uint32_t d = out;
                                  // Division by 255 makes alpha 255 copy the overlay exactly; red
                                  // 255 at alpha 128 over red 0 gives 128. The destination alpha
                                  // is kept.
                                  const uint32_t r = (red(o) * a + red(d) * na) / 255u;
                                  const uint32_t g = (green(o) * a + green(d) * na) / 255u;
                                  const uint32_t b = (blue(o) * a + blue(d) * na) / 255u;
                                  out = (d & 0xff000000u) | (b << 16) | (g << 8) | r;
                              }
                          });
    }
}

std::shared_ptr<ImageRGBA> ImageRGBA::copy(const Rect<int>& rect) const {
    // A rect whose right equals left or bottom equals top counts as empty here, so a
    // one-pixel-wide or one-pixel-tall rect gives nullptr.
    if (rect.right() == rect.left() || rect.bottom() == rect.top()) return nullptr;
    // After clipping to the extent, a negative width or height means no overlap at all.
    const Rect<int> r = rect.intersection(extent());
    if (r.right() - r.left() < 0 || r.bottom() - r.top() < 0) return nullptr;
    return std::make_shared<ImageRGBA>(*this, r);
}

std::shared_ptr<ImageRGBA> ImageRGBA::copy(const ImageRGBA& other, unsigned char alphaValue,
                                           const Rect<int>& rect) const {
    if (rect.right() == rect.left() || rect.bottom() == rect.top()) return nullptr;
    // Clipped to both images so a smaller second image is never read past its end.
    const Rect<int> r = rect.intersection(extent()).intersection(other.extent());
    if (r.right() - r.left() < 0 || r.bottom() - r.top() < 0) return nullptr;
    return std::make_shared<ImageRGBA>(*this, other, alphaValue, r);
}

}  // namespace osk
