// The one raster type of the engine: 32-bit pixels in one malloc block.
//
// Pixel word: 0xAABBGGRR as a number, so the bytes in memory run R, G, B, A.
// Row 0 is the picture's bottom row; rows follow each other without padding.
#pragma once

#include <cstdint>
#include <memory>

#include "algo/Point.h"
#include "image/MallocMem.h"

namespace osk {

struct RampBitmap;

// Quality of ImageRGBA::resample: filtered (bilinear) or nearest neighbour.
enum ResampleQuality { Good = 0, Fast = 1 };

class ImageRGBA {
public:
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowBytes = 0;
    uint32_t byteSize = 0;
    uint32_t* pixels = nullptr;

    ImageRGBA() = default;
    ImageRGBA(int width, int height);
    // Adopts the block as is; the image owns it from now on.
    ImageRGBA(uint32_t width, uint32_t height, uint32_t rowBytes, uint32_t byteSize, uint32_t* pixels);
    ImageRGBA(const ImageRGBA& other);
    // Crop; throws "Invalid rectangle" when rect is not inside source.extent().
    ImageRGBA(const ImageRGBA& source, const Rect<int>& rect);
    // Blend of the same rectangle of two equally sized images; throws "Invalid rectangle"
    // when rect is not inside a.extent().
    ImageRGBA(const ImageRGBA& a, const ImageRGBA& b, unsigned char alpha, const Rect<int>& rect);
    // Decodes an encoded image file held in memory (image files).
    explicit ImageRGBA(const MallocMem<void>& encoded);
    ~ImageRGBA();

    ImageRGBA& operator=(const ImageRGBA& other);

    void setSize(int width, int height);
    void swapFields(uint32_t& width, uint32_t& height, uint32_t& rowBytes, uint32_t& byteSize, uint32_t*& pixels);
    void swap(ImageRGBA& other);
    bool isValid() const;
    Rect<int> extent() const { return Rect<int>(0, 0, static_cast<int>(width) - 1, static_cast<int>(height) - 1); }

    uint32_t* row(int y) { return pixels + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels + static_cast<size_t>(y) * width; }
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    size_t pixelCount() const { return static_cast<size_t>(width) * height; }

    void clear(uint32_t color);
    void setAlpha(unsigned char alpha);
    void setColor(uint32_t color);
    void negative();
    void toGrayScale();
    void grayToAlpha(uint32_t color);
    void copyAlpha(const ImageRGBA& source);
    void flipVertical();
    void drawMarquee(uint32_t color);
    uint32_t averageColor() const;
    // Planes run top-down: plane row i goes to image row height - 1 - i.
    void combineChannels(const unsigned char* r, const unsigned char* g, const unsigned char* b,
                         const unsigned char* a);

    void draw(const ImageRGBA& source, const Point<int>& at);
    void draw(const ImageRGBA& source, const Point<int>& at, Rect<int>& changed);
    void blend(int x, int y, const ImageRGBA& overlay);

    std::shared_ptr<ImageRGBA> copy(const Rect<int>& rect) const;
    std::shared_ptr<ImageRGBA> copy(const ImageRGBA& other, unsigned char alpha, const Rect<int>& rect) const;

    // Colour blends of a layer whose top-left lands at (x, y) (colour utilities).
    void blendColor(int x, int y, const ImageRGBA& layer);
    void blendBrightness(int x, int y, const ImageRGBA& layer);
    void blendPenInk(const RampBitmap& ramp, int x, int y, const ImageRGBA& layer, const ImageRGBA& photo);

    // Lightness and packed hue/saturation planes, top-down (feature extraction).
    void splitColorAndGray(unsigned char* lightnessPlane, unsigned char* hueSatPlane) const;

    // Sizes destination to width x height and fills it (resampling).
    void resample(int width, int height, ResampleQuality quality, ImageRGBA& destination) const;
    void goodResample(ImageRGBA& target) const;
    void fastResample(ImageRGBA& target) const;

private:
    void release();
};

using ImageRGBAPtr = std::shared_ptr<ImageRGBA>;

}  // namespace osk
