// The small PNG pictures the database keeps (brushes, textures, sample photos)
// are decoded with libpng alone: for pictures of this size, setting up a
// libvips pipeline costs several times the decoding itself, and start-up
// decodes a few hundred of them.
#pragma once

#include <cstddef>

#include "image/ImageRGBA.h"

namespace osk {

// Decodes data into image (row 0 the bottom row) and returns true when data is
// a plain PNG: at most 8 bits per sample, at most kPlainPngMaxPixels pixels, no
// side above kMaxImageSide, and no chunk that could change its colours or
// orientation (colour profile, gamma, chromaticities, EXIF). Returns false and
// leaves image alone for anything else, a damaged or truncated file included,
// so the caller's general decoder gives the answer then.
bool decodePlainPng(const void* data, std::size_t size, ImageRGBA& image);

constexpr std::size_t kPlainPngMaxPixels = 1024 * 1024;

}  // namespace osk
