// Uncompressed Windows bitmaps: written as 24-bit, read back when 24 or 32-bit.
// The bitmap's bottom-up row order is the engine's own, so rows map one to one.
#pragma once

#include <cstddef>
#include <memory>

#include "image/ImageRGBA.h"
#include "image/MallocMem.h"

namespace osk {

// True when the bytes start with the bitmap signature "BM".
bool looksLikeBmp(const void* data, size_t size);

// Decodes a 24 or 32-bit uncompressed bitmap into image (replacing its contents).
// Throws std::runtime_error "Impossible to load image" for anything else, for a
// truncated file or for a side above kMaxImageSide.
void decodeBmp(const void* data, size_t size, ImageRGBA& image);

// 24-bit encoding (alpha dropped). The image must be valid.
std::shared_ptr<MallocMem<void>> encodeBmp24(const ImageRGBA& image);

}  // namespace osk
