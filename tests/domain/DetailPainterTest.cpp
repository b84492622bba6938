#include <gtest/gtest.h>

#include <vector>

#include "algo/Random.h"
#include "domain/FacadeFixture.h"
#include "domain/coveragePainter.h"
#include "domain/detailPainter.h"
#include "objects/style.h"
#include "rendering/PaintEngine.h"
#include "support/ImageCompare.h"

using osk::CoveragePainter;
using osk::DetailPainter;
using osk::ImageRGBA;
using osk::Rect;
using osk_test::FacadeTest;
using osk_test::samePixels;
namespace PaintTools = osk::PaintTools;

namespace {

// A flat grey photograph with one small patch of coarse checks in it.
constexpr int kWidth = 320, kHeight = 240;
const Rect<int> kPatch(140, 100, 179, 139);

bool inside(const Rect<int>& rect, int x, int y, int margin = 0) {
    return x >= rect.left() - margin && x <= rect.right() + margin && y >= rect.top() - margin &&
           y <= rect.bottom() + margin;
}

ImageRGBA photoWithOneDetailedPatch() {
    ImageRGBA photo(kWidth, kHeight);
    photo.clear(0xFF808080u);
    for (int y = kPatch.top(); y <= kPatch.bottom(); ++y)
        for (int x = kPatch.left(); x <= kPatch.right(); ++x)
            photo.at(x, y) = ((x / 8 + y / 8) % 2) ? 0xFF1010A0u : 0xFF60F0F0u;
    return photo;
}

class DetailPainterTest : public FacadeTest {
protected:
    ~DetailPainterTest() override { osk::RandomBase::useProcessorClock(); }

    void openPhoto(ImageRGBA photo, bool undo = true) {
        core->newProject(dir.path(), photo, 1.0f, undo, false, background);
        facade->setTool(PaintTools::AutoType);
    }
    void paintCovered() {
        CoveragePainter painter(*core, *facade, 0.98);
        while (painter.runSlice(10.0)) {
        }
    }
    static void paintPasses(DetailPainter& painter, double seconds = 10.0) {
        for (int guard = 0; painter.runSlice(seconds) && guard < 1000000; ++guard) {
        }
    }
    // A covered painting of the picture and its passes, with every clock seed drawn from seed.
    ImageRGBA paintWithSeed(uint32_t seed, double sliceSeconds) {
        osk::RandomBase::seedClockFrom(seed);
        if (core->isProjectOpened()) core->close();
        openPhoto(osk_test::sourcePhotoCrop(160, 120), false);
        paintCovered();
        DetailPainter passes(*core, *facade, 2);
        paintPasses(passes, sliceSeconds);
        EXPECT_GT(passes.bursts(), 0);
        return project().result();
    }
    bool blank() const {
        const ImageRGBA& result = core->project().result();
        for (std::size_t i = 0; i < result.pixelCount(); ++i)
            if (result.pixels[i] != background) return false;
        return true;
    }
};

}  // namespace

TEST_F(DetailPainterTest, ASeedRepeatsThePassesWhateverTheSlices) {
    // Slices of no time return after a few bursts; the painting must not depend on where they end.
    const ImageRGBA first = paintWithSeed(5, 0.0);
    const ImageRGBA second = paintWithSeed(5, 1e9);
    EXPECT_TRUE(samePixels(first, second));

    osk::RandomBase::seedClockFrom(5);
    core->close();
    openPhoto(osk_test::sourcePhotoCrop(160, 120), false);
    paintCovered();
    EXPECT_FALSE(samePixels(project().result(), first)) << "the passes painted nothing";

    EXPECT_FALSE(samePixels(paintWithSeed(6, 1e9), first));
}

TEST_F(DetailPainterTest, PassesPaintOnlyWhereThePaintingMissesTheDetail) {
    openPhoto(photoWithOneDetailedPatch());
    paintCovered();
    const ImageRGBA before = project().result();
    const auto style = core->currentStyle();
    const double width = style->settings.basic.renderWidth;
    const int length = style->settings.basic.lineLength;

    // The first pass's strokes are half as long as the style's and start within its cells'
    // spread of a cell that touches the patch.
    const int reach = length / 2 + length;
    const Rect<int> allowed(kPatch.left() - reach, kPatch.top() - reach, kPatch.right() + reach,
                            kPatch.bottom() + reach);
    long strokes = 0, astray = 0;
    project().engine()->strokeListener = [&](const osk::PaintedStroke& stroke) {
        ++strokes;
        for (const auto& point : stroke.curve)
            if (!inside(allowed, point.x, point.y)) ++astray;
    };
    DetailPainter passes(*core, *facade, 2);
    paintPasses(passes);
    EXPECT_TRUE(passes.done());
    EXPECT_TRUE(passes.refusal().empty());
    EXPECT_EQ(passes.currentPass(), 3);
    EXPECT_DOUBLE_EQ(passes.progress(), 1.0);

    EXPECT_GT(strokes, 0);
    EXPECT_EQ(astray, 0);
    // Nothing outside the strokes' reach changed; the flat grey keeps the broad strokes.
    const int margin = static_cast<int>(width) + 2;
    long changedInPatch = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool changed = project().result().at(x, y) != before.at(x, y);
            if (!inside(allowed, x, y, margin)) {
                ASSERT_FALSE(changed) << x << "," << y;
            }
            if (inside(kPatch, x, y) && changed) ++changedInPatch;
        }
    EXPECT_GT(changedInPatch, 40 * 40 / 4);

    // The passes painted with their own smaller copy: the user's style is as it was.
    EXPECT_EQ(style->settings.basic.renderWidth, width);
    EXPECT_EQ(style->settings.basic.lineLength, length);
    EXPECT_FALSE(style->modified);
}

TEST_F(DetailPainterTest, PassesAreOneUndoStepOrJoinTheCallersStep) {
    openPhoto(osk_test::sourcePhotoCrop(160, 120));
    paintCovered();
    ASSERT_EQ(undoFrames(), 1u);
    const ImageRGBA covered = project().result();
    DetailPainter passes(*core, *facade, 2);
    paintPasses(passes, 0.0);
    EXPECT_EQ(undoFrames(), 2u);
    Rect<int> rect;
    facade->undo(rect);
    EXPECT_TRUE(samePixels(project().result(), covered));

    // The caller holds one snapshot over the painting and its passes: one step undoes both.
    core->close();
    openPhoto(osk_test::sourcePhotoCrop(160, 120));
    facade->manuallySaveUndo();
    paintCovered();
    DetailPainter joined(*core, *facade, 2);
    paintPasses(joined);
    EXPECT_EQ(undoFrames(), 0u);
    facade->manuallyCommitSavedUndo();
    EXPECT_EQ(undoFrames(), 1u);
    facade->undo(rect);
    EXPECT_TRUE(blank());

    // No passes: nothing painted, no undo step.
    DetailPainter none(*core, *facade, 0);
    EXPECT_TRUE(none.done());
    EXPECT_FALSE(none.runSlice(1.0));
    EXPECT_EQ(none.bursts(), 0);
    EXPECT_TRUE(blank());
    EXPECT_EQ(project().undoQueue()->hasPendingFrame(), false);
}

TEST_F(DetailPainterTest, ARunThatCannotPaintSaysWhyAndStops) {
    DetailPainter noPicture(*core, *facade, 2);
    EXPECT_TRUE(noPicture.done());
    EXPECT_EQ(noPicture.refusal(), "Open a picture before painting it automatically.");

    // The picture closes, or another one opens, between two slices.
    for (const bool reopen : {false, true}) {
        if (core->isProjectOpened()) core->close();
        openPhoto(osk_test::sourcePhotoCrop(160, 120));
        paintCovered();
        DetailPainter passes(*core, *facade, 2);
        EXPECT_TRUE(passes.runSlice(0.0));
        core->close();
        if (reopen) openPhoto(osk_test::sourcePhotoCrop(60, 40));
        EXPECT_FALSE(passes.runSlice(10.0));
        EXPECT_TRUE(passes.done());
        EXPECT_EQ(passes.refusal(), reopen ? "The picture changed during the run."
                                           : "Open a picture before painting it automatically.");
    }

    // Strokes already at the smallest size the parameters allow: the passes paint at that size.
    core->close();
    openPhoto(osk_test::sourcePhotoCrop(160, 120));
    const auto style = core->currentStyle();
    style->setRenderWidth(1.0);
    style->setLineLength(2);
    paintCovered();
    DetailPainter smallest(*core, *facade, 3);
    paintPasses(smallest);
    EXPECT_TRUE(smallest.refusal().empty());
    EXPECT_EQ(style->settings.basic.renderWidth, 1.0);
}
