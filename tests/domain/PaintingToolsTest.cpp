#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "domain/FacadeFixture.h"
#include "support/ImageCompare.h"
#include "support/StrokeFixtures.h"

using osk::ImageRGBA;
using osk::Point;
using osk::Rect;
using osk_test::FacadeTest;
using osk_test::samePixels;
namespace PaintTools = osk::PaintTools;

namespace {

const Rect<int> kWholeView(0, 0, 119, 89);  // the 120 x 90 canvas at full size

// Distance of p from the segment a-b.
double segmentDistance(const Point<int>& p, const Point<int>& a, const Point<int>& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

class ToolsTest : public FacadeTest {
protected:
    ToolsTest() { openProject(120, 90); }

    // Presses at the first point, drags through the others; the returned rectangle
    // is the union of what each event asked to redraw.
    Rect<int> press(const std::vector<Point<int>>& points, unsigned modifiers = 0) {
        Rect<int> all(Rect<int>::Empty);
        for (std::size_t i = 0; i < points.size(); ++i) {
            Rect<int> rect(Rect<int>::Empty);
            if (i == 0)
                facade->mouseDown(points[i], 1.0f, modifiers, rect);
            else
                facade->mouseDrag(points[i], 1.0f, modifiers, rect);
            all += rect;
        }
        return all;
    }
    Rect<int> release(unsigned modifiers = 0) {
        Rect<int> rect(Rect<int>::Empty);
        facade->mouseUp(modifiers, rect);
        return rect;
    }
    // The canvas now, and the canvas as the painting alone would show it.
    ImageRGBA shown() { return *facade->blendedImage(kWholeView); }
    ImageRGBA painting() { return *project().blendedImage(facade->alphaBlend()); }
    bool untouched() {
        for (std::size_t i = 0; i < project().result().pixelCount(); ++i)
            if (project().result().pixels[i] != background) return false;
        return true;
    }
    // The changed pixels lie inside the view rectangle the tool asked to redraw.
    void expectRedrawCovers(const ImageRGBA& before, const ImageRGBA& after, const Rect<int>& viewRect) {
        const Rect<int> changed = osk_test::changedRect(before, after);
        ASSERT_TRUE(changed.isValid());
        EXPECT_TRUE(osk_test::changesInside(before, after, facade->fromZoomedToImage(viewRect)));
    }
    // The release of a multiple-point gesture paints once, as one undo step, and the
    // canvas shows the painting again.
    void expectReleasePaintsOnce() {
        const ImageRGBA before(project().result());
        const Rect<int> releaseRect = release();
        EXPECT_FALSE(untouched());
        EXPECT_EQ(undoFrames(), 1u);
        expectRedrawCovers(before, project().result(), releaseRect);
        EXPECT_TRUE(samePixels(shown(), painting()));
    }

    const std::vector<Point<int>> curve{{20, 60}, {30, 50}, {40, 44}, {50, 40}, {60, 38},
                                        {70, 40}, {80, 44}, {90, 50}, {100, 60}, {105, 66}};
};

}  // namespace

TEST_F(ToolsTest, OnePointToolsMakeOneUndoStepPerGesture) {
    for (int type : {PaintTools::AutoType, PaintTools::PatternType}) {
        facade->setTool(type);
        const ImageRGBA before(project().result());
        const std::size_t frames = undoFrames();
        const Rect<int> redraw = press({{30, 30}, {50, 40}, {70, 50}, {90, 60}});
        release();
        EXPECT_EQ(undoFrames(), frames + 1) << "tool " << type;
        expectRedrawCovers(before, project().result(), redraw);
        // The one step takes back the whole gesture.
        Rect<int> rect;
        facade->undo(rect);
        EXPECT_TRUE(samePixels(project().result(), before)) << "tool " << type;
    }
}

TEST_F(ToolsTest, ShortMultiplePointGesturesPaintNothing) {
    for (int type : {PaintTools::BandType, PaintTools::FreeHandType}) {
        facade->setTool(type);
        press({{20, 20}, {60, 40}, {100, 60}});
        EXPECT_FALSE(release().isValid());
        EXPECT_TRUE(untouched());
        EXPECT_EQ(undoFrames(), 0u);
    }
    // The snapshot the short gesture left does not disturb the next one.
    press(curve);
    release();
    EXPECT_FALSE(untouched());
    EXPECT_EQ(undoFrames(), 1u);
}

TEST_F(ToolsTest, FreeHandPreviewsTheStrokeThenPaintsItOnce) {
    facade->setTool(PaintTools::FreeHandType);
    const ImageRGBA canvasBefore = shown();
    const Rect<int> previewRect = press(curve);
    // While dragging the canvas shows the stroke; the painting is not touched.
    EXPECT_TRUE(untouched());
    const ImageRGBA preview = shown();
    EXPECT_FALSE(samePixels(preview, canvasBefore));
    expectRedrawCovers(canvasBefore, preview, previewRect);
    expectReleasePaintsOnce();
}

TEST_F(ToolsTest, FreeHandWithShiftPaintsTheStraightLine) {
    facade->setTool(PaintTools::FreeHandType);
    const std::vector<Point<int>> zigzag{{15, 45}, {30, 10}, {45, 80}, {60, 10}, {75, 80}, {90, 10}, {105, 45}};
    const Point<int> first = facade->fromZoomedToImage(zigzag.front());
    const Point<int> last = facade->fromZoomedToImage(zigzag.back());
    auto farthestFromLine = [&](unsigned modifiers) {
        const ImageRGBA before(project().result());
        press(zigzag, modifiers);
        release(modifiers);
        double farthest = 0.0;
        const ImageRGBA& after = project().result();
        for (int y = 0; y < static_cast<int>(after.height); ++y)
            for (int x = 0; x < static_cast<int>(after.width); ++x)
                if (after.at(x, y) != before.at(x, y))
                    farthest = std::max(farthest, segmentDistance(Point<int>(x, y), first, last));
        Rect<int> rect;
        facade->undo(rect);
        return farthest;
    };
    // The stroke is as wide as the style's brush; the zigzag reaches 35 pixels off the line.
    EXPECT_LT(farthestFromLine(PaintTools::ShiftKey), 15.0);
    EXPECT_GT(farthestFromLine(0), 25.0);
}

TEST_F(ToolsTest, BandOutlinesTheBandThenPaintsAlongIt) {
    facade->setTool(PaintTools::BandType);
    const ImageRGBA canvasBefore = shown();
    const Rect<int> previewRect = press(curve);
    EXPECT_TRUE(untouched());
    const ImageRGBA preview = shown();
    expectRedrawCovers(canvasBefore, preview, previewRect);
    // The outline is drawn in black under white.
    bool white = false, black = false;
    for (std::size_t i = 0; i < preview.pixelCount(); ++i) {
        white |= preview.pixels[i] == 0xFFFFFFFFu && canvasBefore.pixels[i] != 0xFFFFFFFFu;
        black |= preview.pixels[i] == 0xFF000000u;
    }
    EXPECT_TRUE(white && black);
    expectReleasePaintsOnce();
}

TEST_F(ToolsTest, ThePreviewStartsFromTheCurrentPaintingAndBlend) {
    facade->setTool(PaintTools::FreeHandType);
    press(curve);
    release();
    // Another tool paints between two free-hand gestures.
    facade->setTool(PaintTools::AutoType);
    press({{60, 45}});
    release();
    facade->setTool(PaintTools::FreeHandType);
    press({{10, 10}, {12, 12}});
    EXPECT_TRUE(samePixels(shown(), painting()));
    // A new blend shows at once, even in the middle of a gesture.
    facade->alphaBlend(255);
    EXPECT_TRUE(samePixels(shown(), *project().blendedImage(255)));
    release();
}
