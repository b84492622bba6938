/*
 * Tests AeIntf, the facade that the core object creates and clears. It turns canvas mouse events,
 * zoom and blend settings into work on the current project, and reports through lastStatus and
 * through rectangles in canvas coordinates. Canvas rows run top-down while image rows run
 * bottom-up, so the conversions flip y using the project height. The tests cover tool selection,
 * behaviour with no project or no tool, undo and redo of a click, blended views at full and half
 * size, and a view too large to allocate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "domain/FacadeFixture.h"
#include "support/ExpectError.h"
#include "support/ImageCompare.h"
#include "support/StrokeFixtures.h"

using osk::AeIntf;
using osk::Point;
using osk::Rect;
using osk_test::FacadeTest;
using osk_test::samePixels;
namespace PaintTools = osk::PaintTools;

namespace {

// An all-zero rectangle, used as the unchanged value of the rect out-parameters.
const Rect<int> kZeros(Rect<int>::Zeros);

}  // namespace

TEST_F(FacadeTest, TheCoreCreatesTheFacadeAndTakesItAway) {
    ASSERT_NE(facade, nullptr);
    // facade->core() is the core the fixture owns, and resetting that core clears the global
    // facade pointer.
    EXPECT_EQ(&facade->core(), core.get());
    EXPECT_EQ(facade->tool(), PaintTools::AutoType);
    EXPECT_EQ(facade->alphaBlend(), 192);
    EXPECT_EQ(facade->zoomFactor(), 1.0f);
    core.reset();
    EXPECT_EQ(osk::atelierIntfGlobal, nullptr);
}

TEST_F(FacadeTest, ToolSelection) {
    const struct {
        int type;
        int current;  // type of the current tool afterwards, -1 for none
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {4, -1}, {9, -1}, {3, 3}, {-2, 3}};
    for (const auto& c : cases) {
        facade->setTool(c.type);
        EXPECT_EQ(facade->tool(), c.type);
        PaintTools::AbstractBase* tool = facade->currentTool();
        EXPECT_EQ(tool ? tool->type() : -1, c.current) << "type " << c.type;
    }
    // Nonsense zoom factors are ignored.
    facade->zoomFactor(0.0f);
    facade->zoomFactor(NAN);
    facade->zoomFactor(-1.0f);
    EXPECT_EQ(facade->zoomFactor(), 1.0f);
}

TEST_F(FacadeTest, WithoutAProjectNothingHappensAndNothingFails) {
    for (int type : {0, 1, 2, 3, 4}) {
        facade->setTool(type);
        Rect<int> rect = kZeros;
        // With no project, each event leaves rect zero and sets NoProject. size() is the one call
        // here that throws.
        facade->mouseDown(Point<int>(5, 5), 1.0f, 0, rect);
        facade->mouseDrag(Point<int>(6, 6), 1.0f, 0, rect);
        facade->mouseUp(0, rect);
        EXPECT_EQ(rect, kZeros);
        EXPECT_EQ(facade->lastStatus(), AeIntf::NoProject);
        EXPECT_EQ(facade->blendedImage(Rect<int>(0, 0, 10, 10)), nullptr);
        int progress = 1;
        // applyAll leaves progress untouched when there is nothing to apply.
        facade->applyAll(rect, 50, progress, 0.25);
        EXPECT_EQ(progress, 1);
        facade->manuallySaveUndo();
        facade->manuallyCommitSavedUndo();
        facade->undo(rect);
        facade->redo(rect);
        facade->alphaBlend(100);
        facade->resetWorkingImage();
        EXPECT_EQ(rect, kZeros);
        EXPECT_FALSE(facade->applyAllRefusal().empty());
    }
    osk_test::expectMessage([&] { facade->size(); }, "no current project");
}

TEST_F(FacadeTest, WithoutAToolAProjectIsShownButNotPainted) {
    openProject();
    facade->setTool(PaintTools::NoToolType);
    const osk::ImageRGBA before(project().result());
    Rect<int> rect = kZeros;
    facade->mouseDown(Point<int>(60, 40), 1.0f, 0, rect);
    facade->mouseDrag(Point<int>(70, 40), 1.0f, 0, rect);
    facade->mouseUp(0, rect);
    EXPECT_EQ(rect, kZeros);
    EXPECT_EQ(facade->lastStatus(), AeIntf::Done);
    int progress = 1;
    facade->applyAll(rect, 50, progress, 0.25);
    EXPECT_EQ(progress, 1);
    facade->manuallySaveUndo();
    // With no tool, manuallySaveUndo queues no pending undo frame.
    EXPECT_FALSE(project().undoQueue()->hasPendingFrame());
    EXPECT_TRUE(samePixels(project().result(), before));
    EXPECT_FALSE(facade->applyAllRefusal().empty());

    // The full canvas at the default alpha of 192 matches the project's own blend.
    const auto shown = facade->blendedImage(Rect<int>(0, 0, 119, 89));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(samePixels(*shown, *project().blendedImage(192)));
}

TEST_F(FacadeTest, ConvertsWithTheProjectsHeight) {
    openProject(120, 90);
    EXPECT_EQ(facade->size(), Point<int>(120, 90));
    facade->zoomFactor(2.0f);
    // At zoom 2, canvas (10, 50) maps to image x 10 / 2 = 5 and row 90 - 1 - 50 / 2 = 64. The
    // inverse gives back (10, 50).
    EXPECT_EQ(facade->fromZoomedToImage(Point<int>(10, 50)), Point<int>(5, 64));
    EXPECT_EQ(facade->fromImageToZoomed(Point<int>(5, 64)), Point<int>(10, 50));
    EXPECT_EQ(facade->fromZoomedToImage(Rect<int>(Rect<int>::Empty)), Rect<int>(Rect<int>::Empty));
}

TEST_F(FacadeTest, AnAutoClickPaintsWhereTheCanvasShowsIt) {
    openProject(120, 90);
    // Near the canvas's top edge: the picture's top rows, the image's last rows.
    Rect<int> rect = kZeros;
    facade->mouseDown(Point<int>(60, 8), 1.0f, 0, rect);
    ASSERT_TRUE(project().changedRect().isValid());
    // The returned rect is the project's changed area converted to canvas coordinates.
    EXPECT_EQ(rect, facade->fromImageToZoomed(project().changedRect()));
    EXPECT_GT(project().changedRect().bottom(), 80);
    facade->mouseUp(0, rect);
    // mouseUp closes the stroke into exactly one undo frame.
    EXPECT_EQ(undoFrames(), 1u);

    // Undo and redo report the same view area and restore the painting exactly.
    const osk::ImageRGBA painted(project().result());
    Rect<int> undone = kZeros, redone = kZeros;
    facade->undo(undone);
    // Undo restores every pixel to the fixture's background colour.
    for (size_t i = 0; i < project().result().pixelCount(); ++i) ASSERT_EQ(project().result().pixels[i], background);
    facade->redo(redone);
    EXPECT_TRUE(samePixels(project().result(), painted));
    EXPECT_EQ(undone, redone);
    EXPECT_EQ(undone.bottom() - undone.top(), project().changedRect().bottom() - project().changedRect().top());
    // With nothing left to redo, a second redo throws.
    osk_test::expectMessage([&] { facade->redo(redone); }, "Can't Redo!");
}

TEST_F(FacadeTest, TheWholeCanvasShowsEveryRowOfThePicture) {
    openProject(101, 80);
    facade->alphaBlend(128);
    // Every row, row 0 (the picture's bottom) included, with no shift.
    const auto whole = facade->blendedImage(Rect<int>(0, 0, 100, 79));
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(samePixels(*whole, *project().blendedImage(128)));

    // Half size: the filtered reduction of the same picture, 51 pixels wide.
    facade->zoomFactor(0.5f);
    // 101 * 0.5 = 50.5 becomes 51 columns, and 80 rows halve to 40, matching the project blend
    // resampled with the Good filter.
    const auto half = facade->blendedImage(Rect<int>(0, 0, 50, 40));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->width, 51u);
    osk::ImageRGBA expected;
    project().blendedImage(128)->resample(51, 40, osk::Good, expected);
    EXPECT_TRUE(samePixels(*half, expected));
}

TEST_F(FacadeTest, RunningOutOfMemoryGivesUpTheUndoHistory) {
    openProject();
    Rect<int> rect = kZeros;
    facade->mouseDown(Point<int>(60, 40), 1.0f, 0, rect);
    facade->mouseUp(0, rect);
    ASSERT_EQ(undoFrames(), 1u);
    // A canvas zoomed a thousand times asks for more pixels than an image can hold.
    facade->zoomFactor(1000.0f);
    // The failed allocation returns nullptr, reports OutOfMemory and drops every undo frame. At
    // normal zoom the facade then works again.
    EXPECT_EQ(facade->blendedImage(Rect<int>(0, 0, 120000, 90000)), nullptr);
    EXPECT_EQ(facade->lastStatus(), AeIntf::OutOfMemory);
    EXPECT_EQ(undoFrames(), 0u);
    facade->zoomFactor(1.0f);
    EXPECT_NE(facade->blendedImage(Rect<int>(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(facade->lastStatus(), AeIntf::Done);
}
