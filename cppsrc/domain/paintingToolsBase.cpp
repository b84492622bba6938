/*
 * Shared gesture handling for the tools: every tool takes an undo snapshot on mouse-down and
 * commits it on mouse-up, so one gesture becomes one undo step. One-point tools call paint at each
 * event; for apply-all they call it at random points until a step count or a processor-time budget
 * is reached. Multiple-point tools record the path and keep the photograph as the gesture began.
 * They also keep a working display image for their preview, dropped at mouse-down and mouse-up and
 * rebuilt on demand by blendedImage.
 */
#include "domain/paintingToolsBase.h"

#include <ctime>

#include "algo/ProcessorTime.h"
#include "algo/Random.h"
#include "domain/Atelier.h"
#include "domain/project.h"

namespace osk {
namespace PaintTools {

Project& AbstractBase::project() { return core.project(); }

void AbstractBase::saveUndoSnapshot() {
    const auto& undo = project().undoQueue();
    // A project without an undo queue paints without undo.
    if (!undo) return;
    // A snapshot left pending by a gesture that never committed is dropped here, so it cannot
    // merge into this gesture's step.
    undo->discardCurrentFrame();
    undo->saveBeforePaint();
}

void AbstractBase::commitUndo() {
    if (const auto& undo = project().undoQueue()) undo->cropAndCommit();
}

// ---- one-point tools ------------------------------------------------------------------------

void OnePoint::mouseDown(const Point<int>& point, float pressure, ModifiersFlags, Rect<int>& rect) {
    saveUndoSnapshot();
    paint(point, pressure, rect);
}

void OnePoint::mouseDrag(const Point<int>& point, float pressure, ModifiersFlags, Rect<int>& rect) {
    paint(point, pressure, rect);
}

void OnePoint::mouseUp(ModifiersFlags, Rect<int>&) { commitUndo(); }

void OnePoint::manuallySaveUndo() {
    const auto& undo = project().undoQueue();
    // Unlike saveUndoSnapshot, a frame already pending is kept, so the snapshot taken before a run
    // spread over many slices survives until its commit.
    if (undo && !undo->hasPendingFrame()) undo->saveBeforePaint();
}

void OnePoint::manuallyCommitSavedUndo() { commitUndo(); }

void OnePoint::applyAll(Rect<int>& rect, int steps, int& progress, double seconds) {
    RandomCoords points(Point<int>(project().width(), project().height()));
    applyAll(rect, steps, progress, seconds, points);
}

void OnePoint::applyAll(Rect<int>& rect, int steps, int& progress, double seconds, RandomCoords& points) {
    rect = Rect<int>(Rect<int>::Empty);
    const std::clock_t start = std::clock();
    // The first step runs regardless of time, so even seconds = 0 paints one step per call; once
    // progress reaches steps, nothing runs.
    for (bool first = true; progress < steps && (first || processorSecondsSince(start) < seconds); first = false) {
        Rect<int> stepRect(Rect<int>::Empty);
        paint(points(), 1.0f, stepRect);
        // rect grows to the union of each step's changed area.
        rect += stepRect;
        ++progress;
    }
}

// ---- multiple-point tools -------------------------------------------------------------------

void MultiplePoints::mouseDown(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) {
    saveUndoSnapshot();
    dragging_ = true;
    // The photograph is captured once per gesture; clippedToSource uses this copy until the next
    // mouse-down.
    source = project().sourceImage();
    // Other tools may have painted since the last gesture.
    resetWorkingImage();
    path_.clear();
    path_.add(point);
    // The first redraw rectangle is just the pressed point, which processMouseDown may store as
    // its last preview.
    rect = Rect<int>(point, point);
    processMouseDown(point, pressure, modifiers, rect);
}

void MultiplePoints::mouseDrag(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) {
    dragging_ = true;
    path_.add(point);
    processMouseDrag(point, pressure, modifiers, rect);
}

void MultiplePoints::mouseUp(ModifiersFlags modifiers, Rect<int>& rect) {
    dragging_ = false;
    processMouseUp(modifiers, rect);
    // Dropped after the real paint, so the next blendedImage shows the new painting rather than
    // the preview.
    resetWorkingImage();
}

ImageRGBAPtr MultiplePoints::blendedImage(const Rect<int>& rect) {
    // Outside a gesture, the canvas gets a blend made directly from the project.
    if (!dragging_) return project().blendedImage(rect, alphaBlend);
    if (!working) working = project().blendedImage(alphaBlend);
    // Null when no blend could be made.
    return working ? working->copy(rect) : nullptr;
}

// Rebuilt from the painting when the canvas next needs it, so nothing is blended for
// an image that would not be shown.
void MultiplePoints::resetWorkingImage() { working.reset(); }

Rect<int> MultiplePoints::clippedToSource(const Rect<int>& rect) const {
    // An invalid rectangle, or no photograph captured, gives Empty.
    if (!rect.isValid() || !source) return Rect<int>(Rect<int>::Empty);
    Rect<int> clipped;
    // Empty also when the rectangle lies wholly outside the photograph.
    if (!calc_intersection(rect, source->extent(), clipped)) return Rect<int>(Rect<int>::Empty);
    return clipped;
}

}  // namespace PaintTools
}  // namespace osk
