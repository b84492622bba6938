#include "image/Resample.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <boost/gil.hpp>
#include <boost/gil/extension/numeric/resample.hpp>
#include <boost/gil/extension/numeric/sampler.hpp>

#include "image/FeatureExtraction.h"

namespace osk {

namespace {

// Every channel is treated alike, so the byte order does not matter.
boost::gil::rgba8c_view_t constView(const ImageRGBA& image) {
    return boost::gil::interleaved_view(image.width, image.height,
                                        reinterpret_cast<const boost::gil::rgba8_pixel_t*>(image.pixels),
                                        image.rowBytes);
}

boost::gil::rgba8_view_t mutableView(ImageRGBA& image) {
    return boost::gil::interleaved_view(image.width, image.height,
                                        reinterpret_cast<boost::gil::rgba8_pixel_t*>(image.pixels), image.rowBytes);
}

void requirePixels(const ImageRGBA& source) {
    if (!source.isValid()) throw std::runtime_error("Cannot resample an empty image");
}

// GIL's resize_view stretches a one-pixel-wide (or -high) source over the span
// 0..1, so half the target would sample beyond the source and keep its fill.
// Here such a dimension maps every target pixel onto the one source pixel;
// other dimensions keep resize_view's mapping (centres coincide, corners land
// on corners).
void resizeThinSource(const boost::gil::rgba8c_view_t& src, const boost::gil::rgba8_view_t& dst) {
    using boost::gil::matrix3x2;
    const auto span = [](std::ptrdiff_t n) { return std::max<double>(static_cast<double>(n - 1), 1.0); };
    const double srcW = src.width() > 1 ? span(src.width()) : 0.0;
    const double srcH = src.height() > 1 ? span(src.height()) : 0.0;
    const double dstW = span(dst.width()), dstH = span(dst.height());
    const matrix3x2<double> mapping = matrix3x2<double>::get_translate(-dstW / 2.0, -dstH / 2.0) *
                                      matrix3x2<double>::get_scale(srcW / dstW, srcH / dstH) *
                                      matrix3x2<double>::get_translate(srcW / 2.0, srcH / 2.0);
    boost::gil::resample_pixels(src, dst, mapping, boost::gil::bilinear_sampler());
}

}  // namespace

void gil_resample(const ImageRGBA& source, ImageRGBA& target, int width, int height) {
    ImageRGBA result(width, height);
    if (result.isValid()) {
        requirePixels(source);
        const auto src = constView(source);
        const auto dst = mutableView(result);
        if (source.width > 1 && source.height > 1)
            boost::gil::resize_view(src, dst, boost::gil::bilinear_sampler());
        else
            resizeThinSource(src, dst);
    }
    target.swap(result);
}

void ImageRGBA::resample(int newWidth, int newHeight, ResampleQuality quality, ImageRGBA& destination) const {
    if (newWidth > 0 && newHeight > 0) requirePixels(*this);
    if (quality != Fast) {
        // gil_resample sizes and fills its own result; a sized block here would be
        // allocated, cleared and thrown away.
        gil_resample(*this, destination, newWidth, newHeight);
        return;
    }
    // Built aside so that resampling an image into itself reads intact pixels.
    ImageRGBA result(newWidth, newHeight);
    fastResample(result);
    destination.swap(result);
}

void ImageRGBA::goodResample(ImageRGBA& target) const {
    ImageRGBA fresh;
    gil_resample(*this, fresh, static_cast<int>(target.width), static_cast<int>(target.height));
    target.swap(fresh);
}

void ImageRGBA::fastResample(ImageRGBA& target) const {
    if (!target.isValid()) return;
    requirePixels(*this);
    const uint32_t w = width, h = height, W = target.width, H = target.height;
    const float rowStep = static_cast<float>(h) / static_cast<float>(H);
    const float colStep = static_cast<float>(w) / static_cast<float>(W);
    for (uint32_t i = 0; i < H; ++i) {
        const long sy = std::max(0L, static_cast<long>(std::floor(rowStep * static_cast<float>(i))));
        if (sy >= static_cast<long>(h)) continue;
        // Anchored at the bottom row: the last rows of both images correspond.
        const uint32_t* src = row(static_cast<int>(h - 1 - static_cast<uint32_t>(sy)));
        uint32_t* dst = target.row(static_cast<int>(H - 1 - i));
        for (uint32_t j = 0; j < W; ++j) {
            const auto sx = static_cast<uint32_t>(std::floor(colStep * static_cast<float>(j)));
            dst[j] = src[std::min(sx, w - 1)];
        }
    }
}

void resampleImage(ImageRGBA& image, int width, int height) {
    if (static_cast<long long>(image.width) == width && static_cast<long long>(image.height) == height) return;
    image.resample(width, height, Fast, image);
}

void resampleAndExtractFeatures(int width, int height, const ImageRGBAPtr& image, const ImageRGBAPtr& featureMap) {
    if (!image || !featureMap) throw std::invalid_argument("resampleAndExtractFeatures: missing image");
    if (static_cast<long long>(image->width) != width || static_cast<long long>(image->height) != height) {
        image->resample(width, height, Good, *image);
    }
    ImageRGBA features;
    extractFeatures(*image, features, [](int) { return false; });
    featureMap->swap(features);
}

}  // namespace osk
