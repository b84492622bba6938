/*
 * Drives ApplyAllController against FakePainter, an in-memory painter that records every random
 * point, seed and undo snapshot, so the controller's state machine can be checked without a real
 * picture. Each test starts a run, pumps runSlice until it stops answering Again, and toggles
 * startStopContinue between slices to pause and continue. The painter's snapshot and frame
 * counters show how many undo steps a run leaves. Refusals are injected through the painter's
 * refusal field, and seeded runs are replayed against a RandomCoords built with the same seed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algo/Random.h"
#include "domain/applyAllController.h"

using osk::ApplyAllController;
using osk::Point;
using osk::Rect;
using Slice = osk::ApplyAllController::Slice;

namespace {

// Paints a fixed number of steps per slice and keeps an undo history the way a
// project does: a snapshot, then one frame when something was painted since.
class FakePainter : public osk::ApplyAllPainter {
public:
    // A non-empty refusal is what applyAllRefusal reports; tests set it to make the controller
    // refuse to start or stop mid-run, and clear it to let the run continue.
    std::string refusal;
    int stepsPerSlice = 5;
    std::vector<Point<int>> points;
    std::vector<uint32_t> rendererSeeds;
    int snapshots = 0;
    int frames = 0;

    std::string applyAllRefusal() const override { return refusal; }
    Point<int> size() const override { return Point<int>(640, 480); }
    void seedRenderers(uint32_t seed) override { rendererSeeds.push_back(seed); }
    // A second save while a snapshot is pending is ignored, so one stretch of running counts as
    // one snapshot.
    void manuallySaveUndo() override {
        if (pending) return;
        pending = true;
        painted = false;
        ++snapshots;
    }
    // A commit with nothing painted since the snapshot adds no frame, the way the class comment
    // says a project drops empty undo steps.
    void manuallyCommitSavedUndo() override {
        if (pending && painted) ++frames;
        pending = false;
    }
    // Ignores the rectangle and the time budget: it paints at most stepsPerSlice steps and never
    // pushes progress past steps, so a 50-step run that starts at progress 1 draws 49 points.
    void applyAll(Rect<int>&, int steps, int& progress, double, osk::RandomCoords& random) override {
        for (int i = 0; i < stepsPerSlice && progress < steps; ++i, ++progress) {
            points.push_back(random());
            painted = true;
        }
    }

private:
    bool pending = false;
    bool painted = false;
};

// Pumps slices until the answer is not Again; the 10000-slice guard ends the loop if a controller
// stays on Again, so the caller's check fails instead of the test hanging.
Slice runToEnd(ApplyAllController& controller) {
    Slice slice = Slice::Again;
    for (int guard = 0; slice == Slice::Again && guard < 10000; ++guard) slice = controller.runSlice(0.25);
    return slice;
}

}  // namespace

TEST(ApplyAllController, ARunOfFiftyStepsIsOneUndoStep) {
    FakePainter painter;
    ApplyAllController controller(painter);
    controller.open();
    EXPECT_EQ(controller.progress(), 1);
    EXPECT_STREQ(controller.caption(), "Start");
    EXPECT_TRUE(controller.doneEnabled());

    controller.setSteps(50);
    controller.startStopContinue();
    EXPECT_EQ(controller.state(), ApplyAllController::Running);
    EXPECT_STREQ(controller.caption(), "Stop");
    EXPECT_FALSE(controller.doneEnabled());
    EXPECT_EQ(controller.runSlice(0.25), Slice::Again);
    // One slice of 5 steps moves progress from 1 to 6.
    EXPECT_EQ(controller.progress(), 6);

    EXPECT_EQ(runToEnd(controller), Slice::Completed);
    EXPECT_EQ(painter.points.size(), 49u);  // a run counts from 1
    // Completion resets progress to 1 and returns to Idle with the sheet still open, and a further
    // slice answers Idle, so no more slices get posted.
    EXPECT_EQ(controller.progress(), 1);
    EXPECT_EQ(controller.state(), ApplyAllController::Idle);
    EXPECT_STREQ(controller.caption(), "Start");
    EXPECT_EQ(painter.snapshots, 1);
    EXPECT_EQ(painter.frames, 1);
    EXPECT_TRUE(controller.sheetOpen());
    EXPECT_EQ(controller.runSlice(0.25), Slice::Idle);
}

TEST(ApplyAllController, PauseAndContinueMakeTwoUndoSteps) {
    FakePainter painter;
    ApplyAllController controller(painter);
    controller.start(50);
    EXPECT_EQ(controller.runSlice(0.25), Slice::Again);
    EXPECT_EQ(controller.runSlice(0.25), Slice::Again);

    controller.startStopContinue();  // "Stop"
    EXPECT_EQ(controller.state(), ApplyAllController::Paused);
    EXPECT_STREQ(controller.caption(), "Continue");
    EXPECT_TRUE(controller.doneEnabled());
    // The slice already on its way finds the run paused: what was painted becomes an undo step.
    EXPECT_EQ(controller.runSlice(0.25), Slice::Paused);
    EXPECT_EQ(painter.frames, 1);
    // Two slices of 5 steps give 1 + 5 + 5 = 11; the slice that found the run paused painted
    // nothing.
    EXPECT_EQ(controller.progress(), 11);

    controller.startStopContinue();  // "Continue" goes on where the run stopped
    EXPECT_EQ(controller.state(), ApplyAllController::Running);
    EXPECT_EQ(runToEnd(controller), Slice::Completed);
    EXPECT_EQ(painter.points.size(), 49u);
    // Continuing takes a fresh snapshot, so there are two snapshots and two frames, one for each
    // stretch of painting.
    EXPECT_EQ(painter.snapshots, 2);
    EXPECT_EQ(painter.frames, 2);
}

TEST(ApplyAllController, AutoModeClosesTheSheetAtTheEnd) {
    FakePainter painter;
    ApplyAllController controller(painter);
    controller.repeat();
    EXPECT_TRUE(controller.autoMode());
    EXPECT_TRUE(controller.sheetOpen());
    EXPECT_EQ(controller.state(), ApplyAllController::Running);
    EXPECT_EQ(runToEnd(controller), Slice::Completed);
    // In auto mode completion closes the sheet, while a manual run leaves it open.
    EXPECT_FALSE(controller.sheetOpen());

    // Opening the sheet by hand leaves auto mode.
    controller.open();
    EXPECT_FALSE(controller.autoMode());
}

TEST(ApplyAllController, ARunThatCannotPaintStopsAndSaysWhy) {
    // Not started at all: no slices to post, nothing saved.
    FakePainter painter;
    painter.refusal = "no picture";
    ApplyAllController controller(painter);
    EXPECT_FALSE(controller.allowed());
    controller.start(50);
    EXPECT_EQ(controller.state(), ApplyAllController::Idle);
    EXPECT_EQ(controller.stopReason(), "no picture");
    EXPECT_EQ(controller.runSlice(0.25), Slice::Idle);
    EXPECT_EQ(painter.snapshots, 0);

    // Becoming impossible during a run (another tool chosen): the run pauses, keeps what it
    // painted as one undo step, and posts no further slices.
    FakePainter later;
    ApplyAllController running(later);
    running.start(50);
    EXPECT_EQ(running.runSlice(0.25), Slice::Again);
    later.refusal = "wrong tool";
    // The refusal is noticed at the next slice: the run pauses and commits the 5 steps already
    // painted as one frame.
    EXPECT_EQ(running.runSlice(0.25), Slice::Refused);
    EXPECT_EQ(running.state(), ApplyAllController::Paused);
    EXPECT_EQ(running.stopReason(), "wrong tool");
    EXPECT_EQ(later.frames, 1);
    EXPECT_EQ(running.runSlice(0.25), Slice::Paused);
    // Continue is ignored while the painter still refuses, so the run stays Paused.
    running.startStopContinue();
    EXPECT_EQ(running.state(), ApplyAllController::Paused);

    later.refusal.clear();
    running.startStopContinue();
    EXPECT_TRUE(running.stopReason().empty());
    EXPECT_EQ(runToEnd(running), Slice::Completed);
    EXPECT_EQ(later.points.size(), 49u);
}

TEST(ApplyAllController, ASeedRepeatsTheRunWhateverItsSlices) {
    auto run = [](int stepsPerSlice, bool pause) {
        FakePainter painter;
        painter.stepsPerSlice = stepsPerSlice;
        ApplyAllController controller(painter);
        controller.setSeed(42u);
        controller.start(60);
        controller.runSlice(0.25);
        if (pause) {
            controller.startStopContinue();
            controller.runSlice(0.25);
            controller.startStopContinue();
        }
        runToEnd(controller);
        EXPECT_EQ(painter.rendererSeeds, std::vector<uint32_t>{42u});
        return painter.points;
    };
    const std::vector<Point<int>> reference = run(3, false);
    ASSERT_EQ(reference.size(), 59u);
    // Slicing by 7 with a pause draws the same 59 points as slicing by 3, so the random sequence
    // carries across slices and pauses.
    EXPECT_EQ(run(7, true), reference);

    osk::RandomCoords expected(Point<int>(640, 480), 42u);
    // The points are exactly the sequence of a RandomCoords over the painter's 640 by 480 size
    // seeded with 42.
    for (const Point<int>& p : reference) ASSERT_EQ(p, expected());

    // Without a seed the renderers are left alone.
    FakePainter painter;
    ApplyAllController controller(painter);
    controller.start(10);
    runToEnd(controller);
    EXPECT_TRUE(painter.rendererSeeds.empty());
}
