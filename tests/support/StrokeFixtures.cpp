/*
 * Builds the shared inputs of stroke-rendering tests: a one-brush style with all colour variation
 * zeroed, a source image, stroke records made from packed colour words, and point sequences for
 * curves. changedRect finds the box of differing pixels between two images, and changesInside and
 * expectWithinPainting check a reported rectangle against that box or the painting's bounds.
 * PaintingFixture combines the procedural brush and texture sets with a source crop and a cleared
 * destination of the same size.
 */
#include "support/StrokeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "image/OskaImageIO.h"
#include "support/TestSupport.h"

namespace osk_test {

osk::Style makeTestStyle(const osk::UniqueID& brush, int flags) {
    osk::Style style;
    style.settings.basic.brushes = {brush};
    style.settings.basic.textureUID = osk::paperGrainTextureUID();
    style.settings.basic.flags = flags;
    style.settings.basic.renderWidth = 12.0;
    style.settings.basic.lineLength = 59;
    style.settings.basic.alpha = 255;
    osk::ColorSettings& color = style.settings.color;
    // Zeroing every variation and shift makes the colour a stroke takes from the source repeatable
    // between runs.
    color.satVar = color.hueVar = color.lightVar = 0;
    color.satShift = color.hueShift = color.lightShift = 0;
    return style;
}

osk::ImageRGBA sourcePhotoCrop(int width, int height) {
    const std::string path = sharedPhoto("coffee_600x400.png");
    osk::ImageRGBA photo;
    if (!path.empty() && oskaImageIO.loadImage(path, photo) && static_cast<int>(photo.width) >= width &&
        static_cast<int>(photo.height) >= height) {
        // Centre crop: a 600-wide photo and width 240 give left = (600 - 240) / 2 = 180, so the
        // inclusive rectangle spans columns 180 to 419.
        const int left = (static_cast<int>(photo.width) - width) / 2;
        const int top = (static_cast<int>(photo.height) - height) / 2;
        return osk::ImageRGBA(photo, osk::Rect<int>(left, top, left + width - 1, top + height - 1));
    }
    // Fallback when the photo is absent, fails to load or is smaller than asked. Red in the low
    // byte ramps across x and green ramps down y. Blue at bits 16-23 mixes both, and alpha is
    // opaque. std::max keeps a width or height of 1 from dividing by zero.
    osk::ImageRGBA synthetic(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t r = static_cast<uint32_t>(255 * x / std::max(width - 1, 1));
            const uint32_t g = static_cast<uint32_t>(255 * y / std::max(height - 1, 1));
            const uint32_t b = static_cast<uint32_t>((x * 7 + y * 13) & 0xFF);
            synthetic.at(x, y) = 0xFF000000u | b << 16 | g << 8 | r;
        }
    return synthetic;
}

osk::StrokeData makeStrokeData(uint32_t startColor, uint32_t endColor, float pressure) {
    osk::StrokeData data;
    auto bytes = [](uint32_t c) {
        osk::StrokeColor s;
        // c2, c1 and c0 take bits 16-23, 8-15 and 0-7, and the top byte is dropped.
        s.c2 = static_cast<unsigned char>(c >> 16);
        s.c1 = static_cast<unsigned char>(c >> 8);
        s.c0 = static_cast<unsigned char>(c);
        return s;
    };
    data.startColor = bytes(startColor);
    data.endColor = bytes(endColor);
    data.pressure = pressure;
    data.halfPressure = pressure * 0.5f;
    return data;
}

std::shared_ptr<osk::PointsSequence<int>> makeCurve(const std::vector<osk::Point<int>>& points) {
    auto curve = std::make_shared<osk::PointsSequence<int>>();
    for (const auto& p : points) curve->add(p);
    return curve;
}

std::shared_ptr<osk::PointsSequence<int>> makeArc(const osk::Point<int>& a, const osk::Point<int>& b, int bend) {
    // bend is in hundredths of the chord, with integer division. For a = (0,0), b = (90,0) and
    // bend 10, the inner points are (30,9) and (60,9).
    const int dx = b.x - a.x, dy = b.y - a.y;
    // Control points a third and two thirds along, pushed sideways by bend.
    return makeCurve({a, osk::Point<int>(a.x + dx / 3 - dy * bend / 100, a.y + dy / 3 + dx * bend / 100),
                      osk::Point<int>(a.x + 2 * dx / 3 - dy * bend / 100, a.y + 2 * dy / 3 + dx * bend / 100), b});
}

osk::Rect<int> changedRect(const osk::ImageRGBA& before, const osk::ImageRGBA& after) {
    // The box starts empty and grows with each differing pixel. Only after's size is scanned, so
    // before must be at least as large.
    osk::Rect<int> rect(osk::Rect<int>::Empty);
    for (int y = 0; y < static_cast<int>(after.height); ++y)
        for (int x = 0; x < static_cast<int>(after.width); ++x)
            if (before.at(x, y) != after.at(x, y)) rect.update(osk::Point<int>(x, y));
    return rect;
}

bool changesInside(const osk::ImageRGBA& before, const osk::ImageRGBA& after, const osk::Rect<int>& rect) {
    const osk::Rect<int> changed = changedRect(before, after);
    // No change at all passes, whatever rect is, even an invalid one.
    if (!changed.isValid()) return true;
    return rect.isValid() && changed.left() >= rect.left() && changed.top() >= rect.top() &&
           changed.right() <= rect.right() && changed.bottom() <= rect.bottom();
}

void expectWithinPainting(const osk::Rect<int>& rect, const osk::ImageRGBA& painting) {
    if (!rect.isValid()) return;
    EXPECT_GE(rect.left(), 0);
    EXPECT_GE(rect.top(), 0);
    EXPECT_LE(rect.right(), static_cast<int>(painting.width) - 1);
    EXPECT_LE(rect.bottom(), static_cast<int>(painting.height) - 1);
}

PaintingFixture::PaintingFixture(int width, int height, uint32_t background)
    : brushes(osk::makeProceduralBrushes()),
      textures(osk::makeProceduralTextures()),
      source(sourcePhotoCrop(width, height)),
      destination(width, height) {
    // A flat fill makes every painted pixel show up when the destination is compared with a copy
    // taken before painting.
    destination.clear(background);
}

}  // namespace osk_test
