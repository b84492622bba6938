/*
 * Turns the canvas settings and the apply-all run into calls on the global core and facade, and
 * announces each change through NotificationHub posts and Qt signals. The facade stores zoom as a
 * factor and blend as a 0–255 byte, and every read and write here converts them to whole
 * percentages. Apply-all goes through an ApplyAllController that is made lazily for the current
 * facade and driven by the menu and sheet commands. While it is Running, each StartApplyAll
 * notification runs one time-limited slice and enqueues the next, so the event loop keeps turning
 * between slices. forgetCore drops the run before the facade is replaced.
 */
#include "paintViewController.h"

#include <algorithm>
#include <cmath>

#include "ApplyAllDialog.h"
#include "NotificationHub.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"

namespace {

// True only when the core and the facade both exist and a project is open; the pointer checks come
// first so that isProjectOpened is never called through a null core.
bool projectOpen() { return osk::atelierGlobal && osk::atelierIntfGlobal && osk::atelierGlobal->isProjectOpened(); }

}  // namespace

// The lambdas run with this as their context: each queued StartApplyAll runs one slice here.
PaintViewController::PaintViewController(QObject* parent) : QObject(parent) {
    NotificationHub& hub = NotificationHub::instance();
    hub.observe(Notification::StartApplyAll, this, [this](QObject*, const QVariantMap&) { startApplyAllSlice(); });
    hub.observe(Notification::ProjectStarted, this, [this](QObject*, const QVariantMap&) { projectStarted(); });
    // The callback is installed only if the core already exists at construction.
    setProgressCallback();
}

PaintViewController::~PaintViewController() {
    // The installed callback captures this, so it is cleared before the object goes away.
    if (osk::atelierGlobal) osk::atelierGlobal->m_progressCallback = nullptr;
}

// ---- zoom and blend ---------------------------------------------------------------------------

int PaintViewController::zoom() const {
    if (!osk::atelierGlobal || !osk::atelierIntfGlobal) return 0;
    // The factor is taken to tenths of a percent, rounded, and then truncated to a whole percent:
    // 0.4999 gives 499.9, rounded to 500, so 50; 0.756 gives 756, so 75.
    return static_cast<int>(std::lround(osk::atelierIntfGlobal->zoomFactor() * 1000.0f)) / 10;
}

void PaintViewController::setZoom(int percent) {
    // An unchanged percentage returns before any repaint or signal. The comparison goes through
    // zoom()'s rounding, so a factor within rounding of the target counts as equal.
    if (!osk::atelierIntfGlobal || zoom() == percent) return;
    osk::atelierIntfGlobal->zoomFactor(static_cast<float>(percent) / 100.0f);
    NotificationHub::instance().post(Notification::NeedsRepaintAll, this);
    emit zoomChanged();
}

// The canvas never magnifies: 25, 50, 75 and 100 %.
void PaintViewController::zoomIn() {
    // From 76 % or more this goes straight to 100, otherwise it adds 25: 25 gives 50, 75 gives
    // 100, and 80 (set through setZoom) gives 100 rather than 105.
    if (projectOpen()) setZoom(zoom() >= 76 ? 100 : zoom() + 25);
}

void PaintViewController::zoomOut() {
    // Subtracts 25 with a floor of 25: 40 gives 25, and 25 stays 25, which setZoom then treats as
    // no change.
    if (projectOpen()) setZoom(std::max(zoom() - 25, 25));
}

bool PaintViewController::zoomInAllowed() const { return projectOpen() && zoom() < 100; }
bool PaintViewController::zoomOutAllowed() const { return projectOpen() && zoom() > 25; }

int PaintViewController::alphaBlend() const {
    if (!osk::atelierIntfGlobal) return 0;
    // Truncating byte-to-percent conversion: 128 gives 12800 / 255 = 50.
    return osk::atelierIntfGlobal->alphaBlend() * 100 / 255;
}

void PaintViewController::setAlphaBlend(int percent) {
    if (!osk::atelierIntfGlobal) return;
    percent = std::clamp(percent, 0, 100);
    // Also truncating: 50 % stores 127, and reading that back gives 12700 / 255 = 49.
    osk::atelierIntfGlobal->alphaBlend(static_cast<unsigned char>(percent * 255 / 100));
    NotificationHub::instance().post(Notification::NeedsRepaintAll, this);
    emit alphaBlendChanged();
}

bool PaintViewController::alphaBlendEnabled() const { return projectOpen(); }

void PaintViewController::projectStarted() {
    NotificationHub::instance().post(Notification::NeedsRepaintAll, this);
    // projectStarted emits zoomChanged on its own as well, because setZoom emits nothing when the
    // zoom is already 100, yet the allowed flags change once a project is open.
    setZoom(100);
    emit zoomChanged();
    emit alphaBlendEnabledChanged();
}

// ---- set-up progress --------------------------------------------------------------------------

void PaintViewController::setProgressCallback() {
    if (osk::atelierGlobal)
        osk::atelierGlobal->m_progressCallback = [this](int percent) { return progressBarCallback(percent); };
}

bool PaintViewController::progressBarCallback(int percent) {
    // The percentage travels as "value" in the notification; this returns false for every call.
    NotificationHub::instance().post(Notification::BottomProgBarAdvanced, this, {{QStringLiteral("value"), percent}});
    return false;
}

// ---- apply-all --------------------------------------------------------------------------------

osk::ApplyAllController* PaintViewController::run() const {
    osk::AeIntf* facade = osk::atelierIntfGlobal.get();
    if (!facade) return nullptr;
    // The run is built again whenever the facade pointer differs from the one it was made for. The
    // current step and detail-pass settings are copied into the new run. The members are mutable
    // so that const getters can build it.
    if (!run_ || runFacade_ != facade) {
        run_ = std::make_unique<osk::ApplyAllController>(*facade);
        run_->setSteps(steps_);
        run_->setDetailPasses(detailPasses_);
        runFacade_ = facade;
    }
    return run_.get();
}

void PaintViewController::forgetCore() {
    // Closes the sheet and drops the run. The next run() builds a fresh one, and the bound
    // properties fall back to their defaults (caption "Start", progress 0).
    if (sheet_) sheet_->dismiss();
    run_.reset();
    runFacade_ = nullptr;
    emit applyAllChanged();
}

void PaintViewController::applyAll() {
    osk::ApplyAllController* controller = run();
    if (!controller) return;
    // No slice is queued here; slicing starts only through repeatApplyAll or
    // applyAllStartStopContinue.
    controller->open();
    emit applyAllChanged();
    openSheet();
}

void PaintViewController::repeatApplyAll() {
    osk::ApplyAllController* controller = run();
    if (!controller) return;
    controller->repeat();
    queueSliceWhileRunning(*controller);
    openSheet();
}

void PaintViewController::applyAllStartStopContinue() {
    osk::ApplyAllController* controller = run();
    if (!controller) return;
    controller->startStopContinue();
    queueSliceWhileRunning(*controller);
}

// A pause takes effect in the slice already queued, which commits the undo step.
void PaintViewController::queueSliceWhileRunning(const osk::ApplyAllController& controller) {
    // Whatever the state, applyAllChanged follows, so the caption and Done button track a stop or
    // a start.
    if (controller.state() == osk::ApplyAllController::Running)
        NotificationHub::instance().enqueue(Notification::StartApplyAll, this);
    emit applyAllChanged();
}

void PaintViewController::applyAllDone() {
    // With no run, doneEnabled counts as true, so Done still closes the sheet.
    if (!applyAllDoneEnabled()) return;
    if (osk::ApplyAllController* controller = run()) controller->done();
    if (sheet_) sheet_->dismiss();
}

bool PaintViewController::applyAllAllowed() const {
    // run() checks only the facade, so the core is checked here first.
    const osk::ApplyAllController* controller = osk::atelierGlobal ? run() : nullptr;
    return controller && controller->allowed();
}

void PaintViewController::setApplyAllSteps(int steps) {
    // Zero or a negative count becomes 1. An existing run takes the new value at once; otherwise
    // run() copies it when it builds one.
    steps = std::max(steps, 1);
    if (steps == steps_) return;
    steps_ = steps;
    if (run_) run_->setSteps(steps);
    emit applyAllChanged();
}

void PaintViewController::setApplyAllDetailPasses(int passes) {
    // Out-of-range values are clamped: 5 becomes 3 and -1 becomes 0.
    passes = std::clamp(passes, 0, kMaxDetailPasses);
    if (passes == detailPasses_) return;
    detailPasses_ = passes;
    if (run_) run_->setDetailPasses(passes);
    emit applyAllChanged();
}

int PaintViewController::applyAllDetailPass() const { return run_ ? run_->detailPass() : 0; }

int PaintViewController::applyAllProgress() const { return run_ ? run_->progress() : 0; }

QString PaintViewController::applyAllButtonCaption() const {
    return QString::fromUtf8(run_ ? run_->caption() : "Start");
}

bool PaintViewController::applyAllDoneEnabled() const { return !run_ || run_->doneEnabled(); }

QString PaintViewController::applyAllStopReason() const {
    return run_ ? QString::fromStdString(run_->stopReason()) : QString();
}

osk::ApplyAllController::State PaintViewController::applyAllState() const {
    return run_ ? run_->state() : osk::ApplyAllController::Idle;
}

void PaintViewController::startApplyAllSlice() {
    osk::ApplyAllController* controller = run();
    if (!controller) return;
    using Slice = osk::ApplyAllController::Slice;
    // One slice is bounded by sliceSeconds_ of processor time and paints at least one step.
    const Slice slice = controller->runSlice(sliceSeconds_);
    switch (slice) {
        case Slice::Again:
            emit applyAllSlicePainted();
            // Again chains the next slice through the event loop instead of looping here.
            NotificationHub::instance().enqueue(Notification::StartApplyAll, this);
            break;
        case Slice::Paused:
        case Slice::Completed:
        case Slice::Refused:
            NotificationHub::instance().post(Notification::NeedsRepaintAll, this);
            // The sheet stays up only while the controller reports it open.
            if (!controller->sheetOpen() && sheet_) sheet_->dismiss();
            break;
        case Slice::Idle:
            break;
    }
    emit applyAllChanged();
}

ApplyAllDialog* PaintViewController::applyAllSheet() const { return sheet_; }

void PaintViewController::openSheet() {
    // Created lazily on sheetParent_. sheet_ is a QPointer, so a deleted dialog reads as null and
    // is made again.
    if (!sheet_) sheet_ = new ApplyAllDialog(*this, sheetParent_);
    sheet_->open();
}
