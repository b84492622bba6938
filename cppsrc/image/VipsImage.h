// The libvips side of image files: start-up, and conversion between vips
// images (top row first, any layout) and ImageRGBA (8-bit RGBA, bottom row first).
#pragma once

#include <cstddef>

#include <vips/vips8>

#include "image/ImageRGBA.h"

namespace osk {

// Starts libvips once per process (thread-safe): untrusted loaders blocked and
// the operation cache off (decoders read caller-owned memory). Throws
// std::runtime_error when the library cannot start.
void ensureVipsStarted();

// Decodes an encoded picture held in memory; the bytes must outlive the call
// only. Refuses pictures with a side above kMaxImageSide after reading just the
// header. Throws vips::VError on failure.
void decodeWithVips(const void* data, size_t size, ImageRGBA& image);

// Converts picture to upright 8-bit sRGB RGBA (alpha kept, opaque otherwise)
// and copies it into image, bottom row first, replacing its contents.
void CreateImageRGBAFromVips(ImageRGBA& image, vips::VImage picture);

// A 4-band sRGB view of image, top row first. It reads image's pixel block
// without copying it: image must outlive every use of the view.
vips::VImage CreateVipsFromImageRGBA(const ImageRGBA& image);

}  // namespace osk
