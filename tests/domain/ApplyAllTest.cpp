/*
 * Runs ApplyAllController against the real facade of a FacadeTest project, checking that
 * whole-picture painting lands as undo steps that restore the background completely. Each test
 * opens a project, starts a run and pumps runSlice until it stops answering Again. It then counts
 * undo frames, or undoes everything and compares every pixel with the background. Seeds, very
 * short slices and detail passes are varied to show that the painting does not depend on how the
 * run is sliced.
 */
#include <gtest/gtest.h>

#include "domain/FacadeFixture.h"
#include "support/ImageCompare.h"

using osk::ApplyAllController;
using osk::ImageRGBA;
using osk::Rect;
using osk_test::FacadeTest;
using osk_test::samePixels;
using Slice = osk::ApplyAllController::Slice;
namespace PaintTools = osk::PaintTools;

namespace {

class ApplyAllTest : public FacadeTest {
protected:
    // Pumps slices until the controller answers anything but Again; seconds is each slice's time
    // budget.
    Slice runToEnd(double seconds = 0.25) {
        Slice slice = Slice::Again;
        while (slice == Slice::Again) slice = controller.runSlice(seconds);
        return slice;
    }
    // True only when every pixel of the result still equals the fixture's background, meaning
    // nothing was painted or all of it was undone.
    bool untouched() {
        for (std::size_t i = 0; i < project().result().pixelCount(); ++i)
            if (project().result().pixels[i] != background) return false;
        return true;
    }
    // Undoes until the queue has nothing left; the rectangle each undo reports is discarded.
    void undoAll() {
        Rect<int> rect;
        while (project().undoQueue()->canUndo()) facade->undo(rect);
    }

    // Built on the base fixture's facade, which exists before this member is initialised, so the
    // controller paints the fixture's project.
    ApplyAllController controller{*facade};
};

}  // namespace

TEST_F(ApplyAllTest, ARunPaintsThePictureAsOneUndoStep) {
    openProject();
    // Each tool that can paint the whole picture must leave a run as exactly one undo frame.
    for (int type : {PaintTools::AutoType, PaintTools::PatternType}) {
        facade->setTool(type);
        controller.start(50);
        EXPECT_EQ(runToEnd(), Slice::Completed);
        EXPECT_EQ(controller.progress(), 1);
        EXPECT_EQ(controller.state(), ApplyAllController::Idle);
        EXPECT_STREQ(controller.caption(), "Start");
        EXPECT_EQ(undoFrames(), 1u) << "tool " << type;
        EXPECT_FALSE(untouched());
        undoAll();
        EXPECT_TRUE(untouched()) << "the undo step holds every stroke of the run";
    }
    // A slice on its own, with points drawn from the clock.
    Rect<int> rect(Rect<int>::Empty);
    int progress = 1;
    // Called directly with progress 1 and 5 steps, one 10-second slice finishes at 5 and grows the
    // empty rectangle to cover what was painted.
    facade->applyAll(rect, 5, progress, 10.0);
    EXPECT_EQ(progress, 5);
    EXPECT_TRUE(rect.isValid());
}

TEST_F(ApplyAllTest, PausingAndContinuingMakesTwoUndoSteps) {
    openProject();
    controller.start(50);
    // Slices this short paint one step each.
    EXPECT_EQ(controller.runSlice(1e-9), Slice::Again);
    EXPECT_EQ(controller.runSlice(1e-9), Slice::Again);
    controller.startStopContinue();
    EXPECT_EQ(controller.runSlice(0.25), Slice::Paused);
    EXPECT_EQ(undoFrames(), 1u);
    const int paused = controller.progress();
    // Progress strictly between 1 and 50 shows the pause landed mid-run.
    EXPECT_GT(paused, 1);
    EXPECT_LT(paused, 50);

    controller.startStopContinue();
    EXPECT_EQ(runToEnd(), Slice::Completed);
    EXPECT_EQ(undoFrames(), 2u);
    undoAll();
    EXPECT_TRUE(untouched());
}

TEST_F(ApplyAllTest, ARunThatCannotPaintStopsInsteadOfPostingSlicesForever) {
    // No picture open.
    EXPECT_FALSE(controller.allowed());
    controller.start(50);
    EXPECT_EQ(controller.state(), ApplyAllController::Idle);
    EXPECT_FALSE(controller.stopReason().empty());
    EXPECT_EQ(controller.runSlice(0.25), Slice::Idle);

    // A tool that cannot paint the whole picture.
    openProject();
    facade->setTool(PaintTools::FreeHandType);
    controller.start(50);
    EXPECT_EQ(controller.state(), ApplyAllController::Idle);
    EXPECT_FALSE(controller.stopReason().empty());

    // The tool changed during a run: the run pauses and what it painted stays one undo step.
    facade->setTool(PaintTools::AutoType);
    controller.start(50);
    EXPECT_EQ(controller.runSlice(1e-9), Slice::Again);
    facade->setTool(PaintTools::NoToolType);
    // NoToolType makes the facade refuse between slices; the run pauses and keeps the step it has
    // painted as one undo frame.
    EXPECT_EQ(controller.runSlice(0.25), Slice::Refused);
    EXPECT_EQ(controller.state(), ApplyAllController::Paused);
    EXPECT_EQ(undoFrames(), 1u);
    undoAll();
    EXPECT_TRUE(untouched());
}

TEST_F(ApplyAllTest, ASeedPaintsTheSamePaintingAgain) {
    // Each call opens a fresh project, paints 30 steps with the given seed and first-slice budget,
    // copies the result and closes the project, so every call starts from the same blank picture.
    auto paint = [&](uint32_t seed, double firstSlice) {
        openProject();
        controller.setSeed(seed);
        controller.start(30);
        controller.runSlice(firstSlice);
        runToEnd();
        ImageRGBA painting(project().result());
        core->close();
        return painting;
    };
    const ImageRGBA first = paint(7u, 0.25);
    // However the run is sliced.
    EXPECT_TRUE(samePixels(paint(7u, 1e-9), first));
    EXPECT_FALSE(samePixels(paint(11u, 0.25), first));
}

TEST_F(ApplyAllTest, DetailPassesFollowTheStepsInTheSameUndoStep) {
    auto paint = [&](int passes) {
        openProject(160, 120);
        controller.setSeed(7u);
        controller.setDetailPasses(passes);
        controller.start(60);
        int passesSeen = 0;
        Slice slice = Slice::Again;
        while (slice == Slice::Again) {
            slice = controller.runSlice(1e-9);
            // Keeps the highest pass number seen; it must reach the requested count and be back at
            // 0 once the run completes.
            passesSeen = std::max(passesSeen, controller.detailPass());
        }
        EXPECT_EQ(slice, Slice::Completed);
        EXPECT_EQ(passesSeen, passes);
        EXPECT_EQ(controller.detailPass(), 0);
        EXPECT_EQ(undoFrames(), 1u) << passes << " passes";
        ImageRGBA painting(project().result());
        undoAll();
        EXPECT_TRUE(untouched()) << "one undo step holds the steps and their passes";
        core->close();
        return painting;
    };
    const ImageRGBA single = paint(0);
    EXPECT_FALSE(samePixels(paint(2), single));
    // Pausing during the passes commits what was painted; continuing finishes them.
    openProject(160, 120);
    controller.setDetailPasses(1);
    controller.start(20);
    while (controller.detailPass() == 0) ASSERT_EQ(controller.runSlice(1e-9), Slice::Again);
    controller.startStopContinue();
    EXPECT_EQ(controller.runSlice(0.25), Slice::Paused);
    controller.startStopContinue();
    EXPECT_EQ(runToEnd(), Slice::Completed);
    // The pause split the run into two undo frames, the second holding the rest of the passes.
    EXPECT_EQ(undoFrames(), 2u);
}
