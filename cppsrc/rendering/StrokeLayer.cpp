/*
 * Provides the steps the stroke renderers share: effective sizes with pen-and-ink minimums,
 * pressure-based intensity and width, the paint colour mixed with the solid colour, brush choice,
 * colouring of a stroke layer (a gradient or a flat colour), texture and 3D relief, the clipped
 * changed area, and compositing by blend mode. paintStrokeColor and applyStrokeRelief both borrow
 * a ScratchImage, resize it to the layer and overwrite it completely with the layer's pixels
 * before use, so it carries nothing between calls.
 */
#include "rendering/StrokeLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "image/ColorUtils.h"
#include "image/SurfaceEffects.h"
#include "objects/StockBitmaps.h"
#include "objects/style.h"

namespace osk {

int effectiveLineLength(const Style& style) {
    const int length = style.settings.basic.lineLength;
    // With pen and ink, lengths 10 or 14 become 15 and 15 stays; without it, the style's length is
    // used unchanged.
    return style.penAndInkEnabled() && length <= 14 ? 15 : length;
}

double effectiveRenderWidth(const Style& style) {
    const double width = style.settings.basic.renderWidth;
    // With pen and ink, a width of 2.5 becomes 3.0; other widths pass through, NaN included.
    return style.penAndInkEnabled() && width < 3.0 ? 3.0 : width;
}

namespace {

// The light always comes from 4 degrees; the texture relief is lit from 30 degrees high.
constexpr double lightAzimuth = 0.06981317007977318;
constexpr double textureElevation = 0.5235987755982988;

// round() of a value that may be huge or not a number: clamped into [low, high] first,
// a non-number giving `fallback`.
int roundClamped(double v, int low, int high, int fallback) {
    // Clamping before rounding keeps roundToInt within int for huge or infinite values.
    if (std::isnan(v)) return fallback;
    return roundToInt(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
}

// Copies from.byteSize bytes, so to must hold at least that many; callers resize the scratch to
// the layer's size first.
void copyPixels(const ImageRGBA& from, ImageRGBA& to) { std::memcpy(to.pixels, from.pixels, from.byteSize); }

}  // namespace

ImageRGBA& ScratchImage::resize(int width, int height) {
    // The block only grows: after 100x100 (40000 bytes), a 50x80 request (16000 bytes) reuses it
    // with rowBytes 200 and byteSize 16000, while capacity stays 40000.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bytes > capacity || !img.pixels) {
        img.setSize(width, height);
        capacity = bytes;
        return img;
    }
    // The block is large enough: only the shape changes.
    img.width = static_cast<uint32_t>(width);
    img.height = static_cast<uint32_t>(height);
    img.rowBytes = img.width * 4;
    img.byteSize = img.rowBytes * img.height;
    return img;
}

int strokeIntensity(float halfPressure, unsigned char alpha) {
    // Worked case: halfPressure 0.4 gives 102; with alpha 200 that is 102 + 200 - 128 = 174. The
    // ±1024 clamp keeps the sum in int.
    const int pressed = roundClamped(255.0 * halfPressure, -1024, 1024, 0);
    return std::clamp(pressed + alpha - 128, 0, 255);
}

int strokeBrushWidth(const Style& style, const ApplySettings& settings, float pressure) {
    // Worked case: scale 2, width 4, pressure 0.5 gives 4; NaN gives 0.
    return roundClamped(static_cast<double>(settings.scale) * effectiveRenderWidth(style) * pressure, -1000000,
                        1000000, 0);
}

uint32_t strokePaintColor(const Style& style, const ApplySettings& settings, uint32_t source, RandomFP<double>* rng) {
    // With a generator, renderColor may vary from call to call; the result is then mixed with
    // solidColor by colorMix.
    const uint32_t c = rng ? style.renderColor(source, *rng) : style.renderColor(source);
    return interpColor(c, settings.solidColor, settings.colorMix);
}

UniqueID strokeBrushUID(const Style& style, RandomFP<double>* rng) {
    if (!rng) return style.brushUID();
    const std::vector<UniqueID>& list = style.settings.basic.brushes;
    if (list.empty()) return UniqueID();
    // The min keeps the index inside the list should the scaled draw reach list.size().
    const size_t i = std::min(list.size() - 1, static_cast<size_t>((*rng)() * list.size()));
    return list[i];
}

std::unique_ptr<RandomFP<double>> seededStrokeRandom(uint32_t seed) {
    auto random = std::make_unique<RandomFP<double>>();
    // A seed of 0 is replaced by RandomBase::defaultSeed; the caller owns the generator.
    random->randomize(seed == 0 ? RandomBase::defaultSeed : seed);
    return random;
}

bool curveFitsScaled(const PointsSequence<int>* curve, double scale, int maxCoordinate) {
    // Null, empty or non-finite scale all refuse; each product is computed in double, so it cannot
    // overflow.
    if (!curve || curve->empty() || !std::isfinite(scale)) return false;
    for (const Point<int>& p : *curve)
        if (std::abs(p.x * scale) > maxCoordinate || std::abs(p.y * scale) > maxCoordinate) return false;
    return true;
}

void paintStrokeColor(ImageRGBA& layer, const Point<int>& from, const Point<int>& to, const Style& style,
                      const StrokeData& strokeData, const ApplySettings& settings, ScratchImage& scratch,
                      RandomFP<double>* rng) {
    if (style.testFlag(StyleFlag::GradientBrushes)) {
        // With a generator, the start colour is drawn before the end colour.
        const uint32_t c1 = strokePaintColor(style, settings, strokeData.startColor.opaqueWord(), rng);
        const uint32_t c2 = strokePaintColor(style, settings, strokeData.endColor.opaqueWord(), rng);
        ImageRGBA& alpha = scratch.resize(layer.width, layer.height);
        // fillGradient overwrites the alpha too, so the coverage is saved first and restored by
        // copyAlpha.
        copyPixels(layer, alpha);
        fillGradient(layer, from, to, c1, c2);
        layer.copyAlpha(alpha);
    } else {
        layer.setColor(strokePaintColor(style, settings, strokeData.avgColor(), rng));
    }
}

void applyStrokeRelief(ImageRGBA& layer, const Style& style, StockBitmaps* textures, ScratchImage& scratch) {
    const BasicSettings& basic = style.settings.basic;
    if (style.testFlag(StyleFlag::TexturedBrushes)) {
        // Textured brushes need a texture set; a null texture UID falls back to the first texture,
        // and the texture scale is capped at 1.
        if (!textures) throw std::runtime_error("No textures");
        const UniqueID uid = basic.textureUID.isNull() ? textures->UidAt(0) : basic.textureUID;
        const ImageRGBAPtr texture = textures->atSize(uid, std::min(1.0, basic.textureScale));
        ImageRGBA& heights = scratch.resize(layer.width, layer.height);
        copyPixels(layer, heights);
        copyTiledToAlpha(*texture, heights);
        int thickness = roundClamped(basic.textureThickness, -1000000, 1000000, 1);
        // A NaN or non-positive thickness becomes 1.
        if (thickness <= 0) thickness = 1;
        embossUsingAlpha(lightAzimuth, textureElevation, thickness, 0, heights, layer);
    }
    // This runs after the texture relief, so the 3D relief embosses an already textured layer.
    if (style.testFlag(StyleFlag::Brushes3D)) {
        const Settings3D& relief = style.settings.settings3D;
        int elevation = roundClamped(relief.elevation, -1000000, 1000000, 0);
        if (elevation < 0) elevation = 0;
        const int width45 = relief.width45 <= 0 ? 1 : relief.width45;
        // width45 is at least 1, so the product is zero only for elevation 0, which skips the
        // relief.
        if (static_cast<long long>(elevation) * 4 * width45 != 0) {
            ImageRGBA& heights = scratch.resize(layer.width, layer.height);
            copyPixels(layer, heights);
            embossUsingAlpha(lightAzimuth, elevation * M_PI / 180.0, width45, relief.softness, heights, layer);
        }
    }
}

Rect<int> changedArea(const Rect<int>& painted, int margin, const ImageRGBA& destination) {
    if (!painted.isValid()) return Rect<int>(Rect<int>::Empty);
    // Worked case: painted 10..20 with margin 5 on an 18-pixel-wide image gives left 5 and right
    // 17; an area wholly outside the image comes out empty.
    const Rect<int> area(std::max(painted.left() - margin, 0), std::max(painted.top() - margin, 0),
                         std::min(painted.right() + margin, static_cast<int>(destination.width) - 1),
                         std::min(painted.bottom() + margin, static_cast<int>(destination.height) - 1));
    return area.left() <= area.right() && area.top() <= area.bottom() ? area : Rect<int>(Rect<int>::Empty);
}

void compositeStroke(ImageRGBA& destination, const ImageRGBA& layer, const Point<int>& origin, const Style& style,
                     bool preview) {
    // A preview ignores the colour-only and brightness-only modes and always blends normally.
    const int mode = style.settings.color.blendMode.value();
    if (!preview && mode == BlendMode::ColorOnly)
        destination.blendColor(origin.x, origin.y, layer);
    else if (!preview && mode == BlendMode::BrightnessOnly)
        destination.blendBrightness(origin.x, origin.y, layer);
    else
        destination.blend(origin.x, origin.y, layer);
}

}  // namespace osk
