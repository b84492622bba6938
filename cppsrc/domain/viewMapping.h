// Conversion between the canvas's view coordinates (pixels of the zoomed canvas,
// origin at its top-left corner, y growing downwards) and image coordinates (row 0
// is the picture's bottom row).
#pragma once

#include "algo/Point.h"

namespace osk {

struct ViewMapping {
    float zoom = 1.0f;
    int imageHeight = 0;
    bool flipped = true;  // view rows run opposite to the image's rows

    // Image row y shows on flipped view row H - 1 - y, so rows 0 .. H - 1 fill the
    // canvas exactly. Results saturate at the int range.
    Point<int> toView(const Point<int>& p) const;
    Point<int> toImage(const Point<int>& p) const;
    // Both corners; when flipped, top and bottom change places so that top <= bottom
    // again. A rectangle that is not valid (Empty) stays Empty.
    Rect<int> toView(const Rect<int>& r) const;
    Rect<int> toImage(const Rect<int>& r) const;
};

}  // namespace osk
