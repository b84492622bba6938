// Changing the pixel size of an image: the filtered (bilinear) and the
// nearest-neighbour method behind ImageRGBA::resample, and the conveniences
// built on them.
#pragma once

#include "image/ImageRGBA.h"

namespace osk {

// Sizes target to width x height and fills it from source by bilinear
// resampling; the corner pixels of target sample the corner pixels of source.
// Throws std::runtime_error "Cannot resample an empty image" when source has no
// pixels and the target does. target may be source itself.
void gil_resample(const ImageRGBA& source, ImageRGBA& target, int width, int height);

// Replaces image by its nearest-neighbour resampling when its size differs from
// width x height; otherwise leaves it untouched.
void resampleImage(ImageRGBA& image, int width, int height);

// Brings a photograph to width x height (bilinear, only when its size differs)
// and replaces *featureMap by the photograph's feature map. Throws
// std::invalid_argument for a null pointer; the images are unchanged then.
void resampleAndExtractFeatures(int width, int height, const ImageRGBAPtr& image, const ImageRGBAPtr& featureMap);

}  // namespace osk
