/*
 * Decodes the PNG bytes compiled into the program into images. Each getter passes its own array
 * and size to one helper, which copies the bytes into a memory block and throws when decoding
 * fails.
 */
#include "objects/builtinPictures.h"

#include <stdexcept>

#include "image/OskaImageIO.h"

namespace osk {

namespace {

void decode(ImageRGBA& image, const unsigned char* data, std::size_t size) {
    MallocMem<void> block;
    block.copy(data, size);
    if (!oskaImageIO.memToImage(image, block)) throw std::runtime_error("Impossible to decode image");
}

}  // namespace

void getStoppedImage(ImageRGBA& image) { decode(image, stopped_data, stopped_data_size); }

void getUpdatingImage(ImageRGBA& image) { decode(image, updating_data, updating_data_size); }

void getBalloonImage(ImageRGBA& image) { decode(image, balloon_data, balloon_data_size); }

}  // namespace osk
