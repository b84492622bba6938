// Colour arithmetic shared by the renderers and the content library: HSL
// conversion, colour interpolation, the HSL blend modes and the pen-and-ink
// blend through a two-colour ramp.
//
// The HSL functions name the channels by bit position: R is bits 16-23,
// G bits 8-15, B bits 0-7 and alpha bits 24-31. Every function reads and
// writes those positions, so a colour keeps its layout through a round trip.
// HSL components are floats in [0, 1]; a full turn of hue is 1.
#pragma once

#include <cstdint>
#include <vector>

#include "image/ImageRGBA.h"

namespace osk {

void rgbToHsl(uint32_t colour, float& h, float& s, float& l);
// r, g and b are meant for bits 16-23, 8-15 and 0-7.
void hslToRgb(float h, float s, float l, unsigned char& r, unsigned char& g, unsigned char& b);
unsigned char hue_to_color(float t, float p, float q);

// Every channel, alpha included, is round(a * t + b * (1 - t)); t = 1 gives a.
uint32_t interpColor(uint32_t a, uint32_t b, double t);

// "Color Only": the source's hue and saturation at the destination's lightness.
uint32_t blendColor(uint32_t dst, uint32_t src);
// "Brightness Only": the destination's hue and saturation at the source's lightness.
uint32_t blendBrightness(uint32_t dst, uint32_t src);

// Lookup table of the pen-and-ink blend: a 256-entry colour line running from
// colorA through a ramp to colorB, spread over a 256 x 256 image whose pixel
// (x, row r) is line[(r + x) / 2].
struct RampBitmap {
    int threshold;
    uint32_t colorA;
    uint32_t colorB;
    ImageRGBA image;

    // threshold is clamped to 0..255, the range the line can hold.
    RampBitmap(int threshold, uint32_t colorA, uint32_t colorB);
};

// Ink colour from the ramp at (grey of the photo pixel, bits 0-7 of src),
// composited with src's alpha.
uint32_t blendPenInk(const RampBitmap& ramp, uint32_t dst, uint32_t src, uint32_t photo);

// out := in with bits 0-7 and 16-23 exchanged in every colour (converts a list
// between the pixel-word layout and the stored-colour layout). in and out may
// be the same list.
void swapColors(const std::vector<uint32_t>& in, std::vector<uint32_t>& out);

}  // namespace osk
