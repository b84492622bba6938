/*
 * Runs apply-all as a state machine (Idle, Running, Paused) that the caller advances one slice at
 * a time. startStopContinue either pauses a running run or, when the painter does not refuse,
 * makes the run's random points if needed and opens an undo snapshot. runSlice paints steps
 * through the painter, then any detail passes. A pause, a refusal or the end commits the snapshot,
 * so each stretch between start or continue and stop is one undo step.
 */
#include "domain/applyAllController.h"

#include <algorithm>
#include <utility>

#include "algo/Random.h"
#include "domain/detailPainter.h"

namespace osk {

// Painters without passes return null; runSlice then completes straight after the steps.
std::unique_ptr<DetailPainter> ApplyAllPainter::startDetailPasses(int) { return nullptr; }

ApplyAllController::ApplyAllController(ApplyAllPainter& painter) : painter_(painter) {}

ApplyAllController::~ApplyAllController() = default;

void ApplyAllController::open() {
    autoMode_ = false;
    progress_ = 1;
    state_ = Idle;
    sheetOpen_ = true;
    stopReason_.clear();
    detail_.reset();
}

void ApplyAllController::repeat() {
    open();
    startStopContinue();
    // Set after open, which clears it, so that at completion runSlice closes the sheet.
    autoMode_ = true;
}

void ApplyAllController::start(int steps) {
    open();
    setSteps(steps);
    startStopContinue();
}

void ApplyAllController::startStopContinue() {
    if (state_ == Running) {
        state_ = Paused;
        return;
    }
    // A run that cannot paint is not started: it would never advance.
    stopReason_ = painter_.applyAllRefusal();
    if (!stopReason_.empty()) return;
    // A paused run keeps its points, so Continue carries on with the same sequence; a start from
    // idle draws new points and drops the last run's passes.
    if (state_ == Idle || !points_) {
        detail_.reset();
        const Point<int> size = painter_.size();
        if (seed_) {
            points_ = std::make_unique<RandomCoords>(size, *seed_);
            painter_.seedRenderers(*seed_);
        } else {
            points_ = std::make_unique<RandomCoords>(size);
        }
    }
    state_ = Running;
    startApplying();
}

ApplyAllController::Slice ApplyAllController::runSlice(double seconds) {
    if (state_ == Idle) return Slice::Idle;
    if (state_ == Paused) {
        stopApplying();
        return Slice::Paused;
    }
    std::string refusal = painter_.applyAllRefusal();
    if (!refusal.empty()) return refuse(std::move(refusal));
    if (progress_ < steps_) {
        Rect<int> rect(Rect<int>::Empty);
        painter_.applyAll(rect, steps_, progress_, seconds, *points_);
        if (progress_ < steps_) return Slice::Again;
        // The steps are done; the passes measure the painting they left.
        if (detailPasses_ > 0) detail_ = painter_.startDetailPasses(detailPasses_);
        if (detail_ && !detail_->done()) return Slice::Again;
    }
    if (detail_) {
        if (detail_->runSlice(seconds)) return Slice::Again;
        std::string passRefusal = detail_->refusal();
        detail_.reset();
        if (!passRefusal.empty()) return refuse(std::move(passRefusal));
    }
    // Back to 1 so that the next Start counts its steps from the beginning.
    progress_ = 1;
    state_ = Idle;
    if (autoMode_) sheetOpen_ = false;
    stopApplying();
    return Slice::Completed;
}

int ApplyAllController::detailPass() const {
    return detail_ ? std::min(detail_->currentPass(), detail_->passes()) : 0;
}

const char* ApplyAllController::caption() const {
    switch (state_) {
        case Running:
            return "Stop";
        case Paused:
            return "Continue";
        default:
            return "Start";
    }
}

// One snapshot for everything painted until the run pauses or ends.
void ApplyAllController::startApplying() { painter_.manuallySaveUndo(); }

void ApplyAllController::stopApplying() { painter_.manuallyCommitSavedUndo(); }

ApplyAllController::Slice ApplyAllController::refuse(std::string reason) {
    stopReason_ = std::move(reason);
    // Paused rather than idle, so progress and points stay and Continue resumes once the cause is
    // gone.
    state_ = Paused;
    stopApplying();
    return Slice::Refused;
}

}  // namespace osk
