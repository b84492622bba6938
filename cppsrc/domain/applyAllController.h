// Apply-all paints the whole picture without the user's hand: the selected one-point
// tool is applied again and again at random points until the chosen number of steps
// is reached. The run is cut into time slices so that the caller stays responsive;
// it can be paused, continued and stopped, and each stretch of painting between a
// start (or continue) and a pause (or the end) is one undo step.
//
// The controller holds the state of a run, as the apply-all sheet shows it. The
// desktop shell posts one slice at a time to its event loop; the command line loops
// over slices. Neither needs a window: the painting is reached through
// ApplyAllPainter, which the interaction facade implements.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "algo/Point.h"

namespace osk {

class DetailPainter;
class RandomCoords;

// What an apply-all run paints with.
class ApplyAllPainter {
public:
    virtual ~ApplyAllPainter() = default;

    // Empty when a run can paint now; otherwise the reason it cannot, for the user.
    virtual std::string applyAllRefusal() const = 0;
    // The picture's (width, height); the random points cover it.
    virtual Point<int> size() const = 0;
    // Makes the colour variation of the strokes repeatable.
    virtual void seedRenderers(uint32_t seed) = 0;
    virtual void manuallySaveUndo() = 0;
    virtual void manuallyCommitSavedUndo() = 0;
    // One slice: paints at points until progress reaches steps or the slice's time is used.
    virtual void applyAll(Rect<int>& rect, int steps, int& progress, double seconds, RandomCoords& points) = 0;
    // The detail passes that follow a run's steps; none when the painter has no such passes.
    virtual std::unique_ptr<DetailPainter> startDetailPasses(int passes);
};

class ApplyAllController {
public:
    enum State { Idle = 0, Running = 1, Paused = 2 };
    // What a slice did, and so what the caller does next.
    enum class Slice {
        Again,      // still running: run another slice
        Paused,     // the run is paused; what it painted is one undo step; redraw
        Completed,  // the run reached its steps and is idle again; redraw
        Refused,    // the run cannot paint (stopReason() says why) and is paused; redraw
        Idle,       // no run was started; nothing happened
    };

    explicit ApplyAllController(ApplyAllPainter& painter);
    ~ApplyAllController();
    ApplyAllController(const ApplyAllController&) = delete;
    ApplyAllController& operator=(const ApplyAllController&) = delete;

    // The sheet opens: progress 1, idle, the sheet stays open at the end.
    void open();
    // Opens the sheet and starts at once; the sheet closes by itself at the end.
    void repeat();
    // The sheet's one button: "Start" and "Continue" run, "Stop" pauses.
    void startStopContinue();
    // The sheet's close button.
    void done() { sheetOpen_ = false; }
    // Opens the sheet and starts a run of `steps`, as the command line does.
    void start(int steps);
    // One slice of at most `seconds` of processor time (at least one step is painted).
    Slice runSlice(double seconds);

    // Whether a run could paint now (enables the menu command).
    bool allowed() const { return painter_.applyAllRefusal().empty(); }
    State state() const { return state_; }
    // "Start" when idle, "Stop" while running, "Continue" when paused.
    const char* caption() const;
    // The sheet can be closed unless a run is going on.
    bool doneEnabled() const { return state_ != Running; }
    int steps() const { return steps_; }
    void setSteps(int steps) { steps_ = steps; }
    // Steps done; a run counts from 1, so a run of 50 steps paints at 49 points.
    int progress() const { return progress_; }
    bool autoMode() const { return autoMode_; }
    bool sheetOpen() const { return sheetOpen_; }
    // Why the last run ended before its steps; empty otherwise.
    const std::string& stopReason() const { return stopReason_; }

    // Detail passes painted after the steps, in the same undo step as the stretch that
    // reached the steps; 0 (the default) paints the steps only.
    void setDetailPasses(int passes) { detailPasses_ = passes; }
    int detailPasses() const { return detailPasses_; }
    // The detail pass being painted, from 1; 0 while the steps are painted.
    int detailPass() const;

    // With a seed, each run draws its points and the strokes' colour variation from it,
    // so that the same picture and seed paint the same painting. Without one (the
    // default) the points are drawn from the clock.
    void setSeed(std::optional<uint32_t> seed) { seed_ = seed; }

private:
    void startApplying();
    void stopApplying();
    // Pauses the run because it cannot paint.
    Slice refuse(std::string reason);

    ApplyAllPainter& painter_;
    int steps_ = 50;
    int progress_ = 0;
    State state_ = Idle;
    bool autoMode_ = false;
    bool sheetOpen_ = false;
    std::string stopReason_;
    std::optional<uint32_t> seed_;
    std::unique_ptr<RandomCoords> points_;  // the current run's points
    int detailPasses_ = 0;
    std::unique_ptr<DetailPainter> detail_;  // the current run's passes, once its steps are done
};

}  // namespace osk
