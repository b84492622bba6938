// Styles, strokes and pixel comparisons for the bristle and pen-and-ink tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "algo/PointsSequence.h"
#include "image/ImageRGBA.h"
#include "objects/style.h"
#include "rendering/StrokeData.h"
#include "support/StrokeFixtures.h"

namespace osk_test {

// A bristle style of the given thread type without colour variation, so that
// stroke colours come out exactly.
inline osk::Style bristleStyle(osk::BristleBrush::Type type, double width = 12.0, int length = 59) {
    osk::Style style;
    style.settings.basic.brushMode = osk::BrushMode(osk::BrushMode::Bristle);
    style.settings.advanced.bristleBrushType = osk::BristleBrush(type);
    style.settings.basic.renderWidth = width;
    style.settings.basic.lineLength = length;
    style.settings.color.satVar = style.settings.color.hueVar = style.settings.color.lightVar = 0;
    return style;
}

inline void enablePenAndInk(osk::Style& style, uint32_t fore, uint32_t back, unsigned char intensityRamp) {
    // Sets the bit at position PenAndInk and leaves every other flag as it was.
    style.settings.basic.flags |= 1 << osk::StyleFlag::PenAndInk;
    style.settings.color.foreColor = fore;
    style.settings.color.backColor = back;
    // The ink threshold, the same value the ramp slider edits.
    style.settings.intensityRamp = intensityRamp;
}

inline osk::StrokeData strokeOf(uint32_t start, uint32_t end) { return makeStrokeData(start, end); }

inline std::shared_ptr<osk::PointsSequence<int>> curveOf(std::initializer_list<std::pair<int, int>> points) {
    // Points are added in list order, which sets the direction the curve is drawn.
    auto curve = std::make_shared<osk::PointsSequence<int>>();
    for (const auto& p : points) curve->add(osk::Point<int>(p.first, p.second));
    return curve;
}

// Pixel counts from compareImages.
struct PixelChanges {
    long inside = 0;   // changed pixels within the rectangle
    long outside = 0;  // changed pixels outside it
};

// Walks over the size of after, so before must be at least as large. The rectangle's right and
// bottom edges count as inside. An invalid rectangle puts every changed pixel outside.
inline PixelChanges compareImages(const osk::ImageRGBA& before, const osk::ImageRGBA& after, const osk::Rect<int>& rect) {
    PixelChanges changes;
    const bool valid = rect.isValid();
    for (int y = 0; y < static_cast<int>(after.height); ++y)
        for (int x = 0; x < static_cast<int>(after.width); ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            const bool in = valid && x >= rect.left() && x <= rect.right() && y >= rect.top() && y <= rect.bottom();
            ++(in ? changes.inside : changes.outside);
        }
    return changes;
}

}  // namespace osk_test
