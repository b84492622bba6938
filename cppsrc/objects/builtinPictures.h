// Pictures compiled into the program, as PNG files: the two notices laid over
// an unfinished style preview and the sample picture of the colour-mix setting.
// The bytes are drawn by scripts/make-builtin-pictures.py.
#pragma once

#include <cstddef>

#include "image/ImageRGBA.h"

namespace osk {

extern const unsigned char stopped_data[];  // 288 x 104 RGBA: the preview is paused
extern const std::size_t stopped_data_size;
extern const unsigned char updating_data[];  // 220 x 118 RGBA: the preview is being painted
extern const std::size_t updating_data_size;
extern const unsigned char balloon_data[];  // 180 x 188 RGB: a colourful sample picture
extern const std::size_t balloon_data_size;

// Each decodes its picture into an empty image.
void getStoppedImage(ImageRGBA& image);
void getUpdatingImage(ImageRGBA& image);
void getBalloonImage(ImageRGBA& image);

}  // namespace osk
