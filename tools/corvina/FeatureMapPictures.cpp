/*
 * Decodes packed feature-map words and turns them into pictures a person can view. Each picture
 * maker goes through mapPicture, which decodes every word with decodeFeature and maps the sample
 * to one pixel, so every output keeps the map's size and pixel order. The magnitude, orientation
 * and glyph pictures first scan the map with maxHalfMagnitude, so brightness or opacity is
 * relative to the strongest pixel. directionGlyphPicture then draws line segments on a grid over
 * its dimmed base.
 */
#include "FeatureMapPictures.h"

#include <algorithm>
#include <cmath>

#include "algo/Point.h"
#include "image/ColorUtils.h"
#include "image/LineDrawing.h"

namespace corvina {

namespace {

// One full turn in radians (2π).
constexpr double kTurn = 6.283185307179586;
// Red in the low byte, as in the pixel words colour() builds: r 0xFF, g 0xE0, b 0x40. Each glyph
// adds its own alpha in the top byte.
constexpr uint32_t kGlyphColour = 0x40E0FFu;  // yellow, without alpha

uint32_t grey(int v) {
    // Clamped to 0..255 and repeated in all three colour bytes, so the result is the same
    // whichever byte order a reader assumes.
    const auto g = static_cast<uint32_t>(std::clamp(v, 0, 255));
    return 0xff000000u | (g << 16) | (g << 8) | g;
}

// Applies pixelFor(sample) to every pixel of the map.
template <typename PixelFor>
osk::ImageRGBA mapPicture(const osk::ImageRGBA& featureMap, PixelFor pixelFor) {
    osk::ImageRGBA picture(static_cast<int>(featureMap.width), static_cast<int>(featureMap.height));
    for (std::size_t i = 0; i < featureMap.pixelCount(); ++i)
        picture.pixels[i] = pixelFor(decodeFeature(featureMap.pixels[i]));
    return picture;
}

// Brightness that keeps weak but present directions visible.
double strength(int halfMagnitude, int maxHalf) {
    // The square root lifts weak values: halfMagnitude 16 of a maximum 64 gives sqrt(0.25) = 0.5
    // rather than 0.25.
    return maxHalf > 0 ? std::sqrt(static_cast<double>(halfMagnitude) / maxHalf) : 0.0;
}

}  // namespace

// Example: 0x20B05A85 gives direction 32 (an eighth of a turn), invertedLightness 176, hue 11 and
// saturation 2 from 0x5A, edge set by 0x80, and halfMagnitude 5.
FeatureSample decodeFeature(uint32_t word) {
    FeatureSample s;
    s.direction = static_cast<uint8_t>(word >> 24);
    s.invertedLightness = static_cast<uint8_t>(word >> 16);
    s.hue = static_cast<uint8_t>((word >> 11) & 0x1fu);
    s.saturation = static_cast<uint8_t>((word >> 8) & 0x07u);
    s.edge = (word & 0x80u) != 0;
    s.halfMagnitude = static_cast<uint8_t>(word & 0x7fu);
    return s;
}

int maxHalfMagnitude(const osk::ImageRGBA& featureMap) {
    int best = 0;
    for (std::size_t i = 0; i < featureMap.pixelCount(); ++i)
        best = std::max(best, static_cast<int>(featureMap.pixels[i] & 0x7fu));
    return best;
}

osk::ImageRGBA lightnessPicture(const osk::ImageRGBA& featureMap) {
    return mapPicture(featureMap, [](const FeatureSample& s) { return grey(255 - s.invertedLightness); });
}

osk::ImageRGBA edgesPicture(const osk::ImageRGBA& featureMap) {
    return mapPicture(featureMap, [](const FeatureSample& s) { return grey(s.edge ? 255 : 0); });
}

osk::ImageRGBA magnitudePicture(const osk::ImageRGBA& featureMap) {
    const int maxHalf = maxHalfMagnitude(featureMap);
    return mapPicture(featureMap, [maxHalf](const FeatureSample& s) {
        // Stretched so the strongest pixel is white: with a maximum of 50, halfMagnitude 20
        // becomes 20 * 255 / 50 = 102.
        return grey(maxHalf > 0 ? osk::roundToInt(s.halfMagnitude * 255.0 / maxHalf) : 0);
    });
}

osk::ImageRGBA hueSaturationPicture(const osk::ImageRGBA& featureMap) {
    return mapPicture(featureMap, [](const FeatureSample& s) {
        // Packed as the colour utilities read it, so the photograph's hues come back.
        unsigned char r, g, b;
        // Hue and saturation codes are scaled to 0..1 by their largest codes, 31 and 7, and
        // lightness is fixed, so only those two features vary.
        osk::hslToRgb(s.hue / 31.0f, s.saturation / 7.0f, 0.5f, r, g, b);
        return 0xff000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    });
}

osk::ImageRGBA orientationPicture(const osk::ImageRGBA& featureMap) {
    const int maxHalf = maxHalfMagnitude(featureMap);
    return mapPicture(featureMap, [maxHalf](const FeatureSample& s) {
        // Pixels without a direction are opaque black.
        if (s.halfMagnitude == 0) return 0xff000000u;
        // An orientation repeats after half a turn (128 codes).
        const float hue = static_cast<float>(s.direction % 128) / 128.0f;
        // Lightness reaches at most 0.5, at the strongest pixel, so colours run from black to full
        // saturation and never wash out towards white.
        const float light = static_cast<float>(0.5 * strength(s.halfMagnitude, maxHalf));
        unsigned char r, g, b;
        osk::hslToRgb(hue, 1.0f, light, r, g, b);
        return 0xff000000u | (uint32_t(b) << 16) | (uint32_t(g) << 8) | r;  // red in the red byte
    });
}

int defaultGlyphSpacing(const osk::ImageRGBA& featureMap) {
    const int side = static_cast<int>(std::min(featureMap.width, featureMap.height));
    // Example: a 1920 x 1080 map gives 1080 / 48 = 22; any shorter side under 384 gets the minimum
    // of 8.
    return std::max(8, side / 48);
}

osk::ImageRGBA directionGlyphPicture(const osk::ImageRGBA& featureMap, int spacing) {
    // A spacing of 0 would never advance the grid loops below, so the value is raised to at least
    // 2.
    spacing = std::max(spacing, 2);
    osk::ImageRGBA picture = mapPicture(featureMap, [](const FeatureSample& s) {
        // The lightness is dimmed to 45% so the yellow glyphs stand out.
        return grey(static_cast<int>((255 - s.invertedLightness) * 0.45));
    });
    if (!picture.isValid()) return picture;

    const int maxHalf = maxHalfMagnitude(featureMap);
    // Each glyph spans 90% of its cell, so neighbours do not touch. Spacing 22 gives 9.9 pixels
    // each side of the centre and a width of 2.75.
    const double halfLength = 0.45 * spacing;
    const double lineWidth = std::max(1.0, spacing / 8.0);
    // Cells start half a spacing in, so each glyph sits centred on the one pixel it samples.
    for (uint32_t cy = static_cast<uint32_t>(spacing / 2); cy < featureMap.height; cy += static_cast<uint32_t>(spacing))
        for (uint32_t cx = static_cast<uint32_t>(spacing / 2); cx < featureMap.width;
             cx += static_cast<uint32_t>(spacing)) {
            const FeatureSample s = decodeFeature(featureMap.at(static_cast<int>(cx), static_cast<int>(cy)));
            if (s.halfMagnitude == 0) continue;
            // Code 0 runs along +x and code 64 along -y (towards row 0).
            const double angle = s.direction * kTurn / 256.0;
            // y is negated because rows grow downwards: code 64 gives angle π/2, dx ≈ 0 and dy =
            // -halfLength, a vertical segment.
            const double dx = std::cos(angle) * halfLength, dy = -std::sin(angle) * halfLength;
            // The +0.5 puts the segment's centre in the middle of the sampled pixel.
            const double x = cx + 0.5, y = cy + 0.5;
            // Opacity runs from 0.35 for the weakest directions to 1.0 (alpha 255) at the
            // strongest pixel.
            const double opacity = 0.35 + 0.65 * strength(s.halfMagnitude, maxHalf);
            const auto alpha = static_cast<uint32_t>(osk::roundToInt(255 * opacity));
            osk::drawLine(picture, lineWidth, alpha << 24 | kGlyphColour, osk::Point<double>(x - dx, y - dy),
                          osk::Point<double>(x + dx, y + dy));
        }
    return picture;
}

}  // namespace corvina
