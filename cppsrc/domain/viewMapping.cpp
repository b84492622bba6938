/*
 * Converts points by scaling with zoom and, when flipped, mirroring rows about imageHeight;
 * rectangles convert both corners.
 */
#include "domain/viewMapping.h"

#include <utility>

#include "rendering/PaintEngine.h"

namespace osk {

namespace {

// Flipping is done in double: the far side of the int range has no mirror image in int.
double flipRow(const ViewMapping& m, double y) { return m.flipped ? m.imageHeight - 1.0 - y : y; }

template <typename Convert>
Rect<int> convertCorners(const ViewMapping& m, const Rect<int>& r, Convert convert) {
    if (!r.isValid()) return Rect<int>(Rect<int>::Empty);
    Rect<int> out(convert(r.topLeft), convert(r.bottomRight));
    // Mirroring reverses the row order, so the converted top corner lands below the converted
    // bottom one.
    if (m.flipped) std::swap(out.top(), out.bottom());
    return out;
}

}  // namespace

Point<int> ViewMapping::toView(const Point<int>& p) const {
    // Mirrors before scaling: with imageHeight 100 and zoom 2, image row 0 becomes row 99, then
    // view row 198.
    return Point<int>(roundSaturated(p.x * static_cast<double>(zoom)),
                      roundSaturated(flipRow(*this, p.y) * static_cast<double>(zoom)));
}

Point<int> ViewMapping::toImage(const Point<int>& p) const {
    const double scale = 1.0 / static_cast<double>(zoom);
    // Scales and rounds before mirroring, so view row 198 at zoom 2 gives 99, then image row 0.
    return Point<int>(roundSaturated(p.x * scale), roundSaturated(flipRow(*this, roundSaturated(p.y * scale))));
}

Rect<int> ViewMapping::toView(const Rect<int>& r) const {
    return convertCorners(*this, r, [this](const Point<int>& p) { return toView(p); });
}

Rect<int> ViewMapping::toImage(const Rect<int>& r) const {
    return convertCorners(*this, r, [this](const Point<int>& p) { return toImage(p); });
}

}  // namespace osk
