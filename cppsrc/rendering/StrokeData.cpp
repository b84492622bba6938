/*
 * Averages a stroke's two colours per byte with truncation, for example 200 and 101 giving 150,
 * and sets alpha to opaque.
 */
#include "rendering/StrokeData.h"

namespace osk {

uint32_t StrokeData::avgColor() const {
    const uint32_t c2 = (static_cast<uint32_t>(startColor.c2) + endColor.c2) >> 1;
    const uint32_t c1 = (static_cast<uint32_t>(startColor.c1) + endColor.c1) >> 1;
    const uint32_t c0 = (static_cast<uint32_t>(startColor.c0) + endColor.c0) >> 1;
    return 0xFF000000u | c2 << 16 | c1 << 8 | c0;
}

}  // namespace osk
