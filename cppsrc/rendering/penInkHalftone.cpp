/*
 * Draws the two-tone thread layer and keeps the last ramp bitmap, keyed by its threshold and two
 * colours.
 */
#include "rendering/penInkHalftone.h"

#include <algorithm>

namespace osk {

namespace {

// Copies the grey into red, green and blue with full alpha.
uint32_t opaqueGrey(unsigned char grey) { return 0xFF000000u | grey * 0x010101u; }

}  // namespace

void drawTwoToneThreads(ImageRGBA& layer, double lineWidth, const PolylineSetD& threads, bool pairMode,
                        unsigned char oddGrey, unsigned char evenGrey) {
    layer.clear(0);
    const auto draw = pairMode ? drawSegments : drawPolygonSet;
    draw(layer, lineWidth, opaqueGrey(oddGrey), threads, 1, 2);
    draw(layer, lineWidth, opaqueGrey(evenGrey), threads, 0, 2);
}

const RampBitmap& PenInkRampCache::get(int threshold, uint32_t colorA, uint32_t colorB) {
    const int clamped = std::clamp(threshold, 0, 255);
    // Rebuilt only when the clamped threshold or either colour differs; a threshold of 300 is
    // keyed as 255.
    if (!ramp || ramp->threshold != clamped || ramp->colorA != colorA || ramp->colorB != colorB)
        ramp = std::make_unique<RampBitmap>(clamped, colorA, colorB);
    return *ramp;
}

}  // namespace osk
