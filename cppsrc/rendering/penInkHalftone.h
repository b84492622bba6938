// Pen-and-ink hatching: threads drawn in two grey levels into a layer, and the
// two-colour ramp through which that layer is composited: the ink colour of a
// pixel is looked up from the thread's grey and the photograph's grey.
#pragma once

#include <cstdint>
#include <memory>

#include "image/ColorUtils.h"
#include "image/ImageRGBA.h"
#include "image/LineDrawing.h"

namespace osk {

// The ramp threshold of a style's intensity setting: a higher intensity gives
// a lower threshold, so more of the ramp is foreground colour.
inline int penInkRampThreshold(unsigned char intensityRamp) { return 255 - intensityRamp; }

// Clears layer to transparent black and draws the odd threads (1, 3, 5 ...) in
// grey oddGrey and the even threads (0, 2, 4 ...) in grey evenGrey, as separate
// two-point segments in pair mode, otherwise as connected polylines. The layer
// keeps the grey values; alpha holds the coverage.
void drawTwoToneThreads(ImageRGBA& layer, double lineWidth, const PolylineSetD& threads, bool pairMode,
                        unsigned char oddGrey, unsigned char evenGrey);

// Keeps the last ramp built: building one fills a 256 x 256 image, and
// successive strokes of one style ask for the same ramp.
class PenInkRampCache {
public:
    const RampBitmap& get(int threshold, uint32_t colorA, uint32_t colorB);

private:
    std::unique_ptr<RampBitmap> ramp;
};

}  // namespace osk
