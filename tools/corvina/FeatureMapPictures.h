// Pictures of a feature map that a person can look at. The feature map packs,
// per pixel word: direction code in bits 24-31, inverted lightness in 16-23,
// hue (upper five bits) and saturation (lower three) in 8-15, the edge flag in
// bit 7 and half the smoothed gradient magnitude in bits 0-6.
//
// Every picture has the feature map's size and row order and is opaque.
#pragma once

#include <cstdint>

#include "image/ImageRGBA.h"

namespace corvina {

struct FeatureSample {
    uint8_t direction;          // 256 codes per full turn, 0 along +x, 64 along -y
    uint8_t invertedLightness;  // 255 - lightness
    uint8_t hue;                // 0..31
    uint8_t saturation;         // 0..7
    bool edge;
    uint8_t halfMagnitude;      // 0..127; 0 means the pixel carries no direction
};

FeatureSample decodeFeature(uint32_t word);

// Largest halfMagnitude in the map (0 for an empty map).
int maxHalfMagnitude(const osk::ImageRGBA& featureMap);

// Grey lightness of the photograph.
osk::ImageRGBA lightnessPicture(const osk::ImageRGBA& featureMap);
// White thinned edges on black.
osk::ImageRGBA edgesPicture(const osk::ImageRGBA& featureMap);
// Grey smoothed gradient magnitude, stretched so the strongest pixel is white.
osk::ImageRGBA magnitudePicture(const osk::ImageRGBA& featureMap);
// The coarse hue and saturation at half lightness.
osk::ImageRGBA hueSaturationPicture(const osk::ImageRGBA& featureMap);
// Colour = orientation (red horizontal, cyan vertical, yellow-green and violet
// the two diagonals), brightness = magnitude; black where there is no direction.
osk::ImageRGBA orientationPicture(const osk::ImageRGBA& featureMap);
// Short line glyphs along the direction field on a grid of the given spacing,
// over the dimmed lightness; stronger directions are drawn more opaque.
osk::ImageRGBA directionGlyphPicture(const osk::ImageRGBA& featureMap, int spacing);
// A glyph spacing that suits a picture of this size.
int defaultGlyphSpacing(const osk::ImageRGBA& featureMap);

}  // namespace corvina
