/*
 * Drives the pattern editor. A dialog controller owns the pattern being edited and the index of
 * the current variant (frame). It routes mouse events either to a pencil controller that draws new
 * strokes or to a node controller that drags existing points, and redraws the canvas and
 * thumbnails through optional callbacks. Both mouse controllers share the dialog's pattern and
 * refer to its current-frame index. The pencil shows the stroke in progress by replacing the
 * frame's last stroke at each move and stores a point-reduced copy on release. Closing asks
 * through the required onAsk callback whether to save, and reverts the pattern on refusal.
 */
#include "domain/patternEditorCtrl.h"

#include <stdexcept>
#include <utility>

#include "domain/Atelier.h"
#include "domain/Folder.h"
#include "domain/Folders.h"
#include "image/LineDrawing.h"
#include "objects/renderPattern.h"
#include "sampling/PathCalculator.h"

namespace osk {
namespace PatternEditor {

namespace {

// Rejecting null here lets every member dereference pattern without checking.
std::shared_ptr<Pattern> requirePattern(std::shared_ptr<Pattern> pattern) {
    if (!pattern) throw std::invalid_argument("The pattern editor needs a pattern");
    return pattern;
}

// The display callbacks are optional: an editor driven without a window may leave them out.
template <typename Callback, typename... Args>
void notify(const Callback& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

}  // namespace

void MousePaintController::mouseDown(int x, int y) {
    // Each gesture gets a new point list; mouseUp releases it.
    stroke = std::make_shared<PointsSequence<int>>();
    AddCurrentStroke(x, y, false);
    // Nothing reaches the frame until a second point exists, so the first move must not remove a
    // stroke.
    strokeShown = false;
}

void MousePaintController::mouseMove(int x, int y) {
    // Replaces the in-progress copy with a longer one: down at A, move to B adds [A,B]; a move to
    // C removes it and adds [A,B,C].
    RemoveLastStroke();
    if (!stroke) return;
    AddCurrentStroke(x, y, false);
    strokeShown = true;
}

void MousePaintController::mouseUp(int x, int y) {
    // The in-progress copy is swapped for the final, reduced stroke.
    RemoveLastStroke();
    AddCurrentStroke(x, y, true);
    strokeShown = false;
    stroke.reset();
}

void MousePaintController::AddCurrentStroke(int x, int y, bool final) {
    // Without a gesture in progress, or with a frame index past the end, the point is ignored.
    if (!stroke || currentFrame >= pattern.frames.size()) return;
    stroke->add(Point<int>(x, y));
    // A single point is not yet a stroke.
    if (stroke->size() <= 1) return;
    // The frame is copied, changed and written back through setFrame.
    Pattern::Frame frame = pattern.frameAt(currentFrame);
    if (!final) {
        frame.push_back(*stroke);
    } else {
        const auto reduced = reduce_points(*stroke, 5.0);
        // If reduction leaves one point or fewer, the stroke is dropped and only the removed
        // preview is gone.
        if (reduced->size() <= 1) return;
        frame.push_back(*reduced);
    }
    pattern.setFrame(currentFrame, frame);
}

void MousePaintController::RemoveLastStroke() {
    // Only a stroke this controller added as a preview is removed, never one already in the frame.
    if (!strokeShown || currentFrame >= pattern.frames.size()) return;
    Pattern::Frame frame = pattern.frameAt(currentFrame);
    if (frame.empty()) return;
    frame.pop_back();
    pattern.setFrame(currentFrame, frame);
}

void MouseNodeController::mouseDown(int x, int y) {
    // isPointAt reports whether a point was hit and stores its indices in pointIndex and
    // strokeIndex for the moves that follow.
    dragging = currentFrame < pattern.frames.size() &&
               pattern.isPointAt(currentFrame, Point<int>(x, y), pointIndex, strokeIndex, grabRadius);
}

void MouseNodeController::mouseMove(int x, int y) {
    // The grabbed point follows the pointer at every move until release.
    if (dragging) pattern.changePointAt(currentFrame, pointIndex, strokeIndex, Point<int>(x, y));
}

void MouseNodeController::mouseUp(int, int) { dragging = false; }

std::shared_ptr<DialogController> DialogController::controller_;

// Only pattern and onAsk are required; the other callbacks may be empty. Editing starts with the
// node tool.
DialogController::DialogController(std::shared_ptr<Pattern> pattern_, unsigned thumbCount_,
                                   const Point<unsigned>& canvasSize_, const Point<unsigned>& thumbSize_,
                                   Action onOpen_, Action onClose_, PaintCallback onPaint_, ThumbCallback onThumb_,
                                   CaptionCallback onCaption_, AskCallback onAsk_)
    : pattern(requirePattern(std::move(pattern_))),
      paintController(*pattern, currentFrame),
      nodeController(*pattern, currentFrame),
      activeTool(&nodeController),
      onOpen(std::move(onOpen_)),
      onClose(std::move(onClose_)),
      onPaint(std::move(onPaint_)),
      onThumb(std::move(onThumb_)),
      onCaption(std::move(onCaption_)),
      canvasSize(canvasSize_),
      thumbSize(thumbSize_),
      thumbCount(thumbCount_),
      onAsk(std::move(onAsk_)) {
    if (!onAsk) throw std::invalid_argument("The pattern editor needs a way to ask the user");
}

void DialogController::openSelected() {
    notify(onOpen);
    repaint();
    repaintAllThumbs();
    // Selecting frame 0 last also sets the caption, which the earlier repaints do not.
    setCurrentFrame(0);
}

bool DialogController::askBeforeClose() {
    // A negative id means the pattern was never saved. onAsk's answer is true to save.
    if (pattern->id < 0) return onAsk("A new pattern has been created", "Do you want to save it?");
    return onAsk("The pattern has been modified", "Do you want to save your changes?");
}

void DialogController::closeSelected() {
    // An unmodified pattern closes without asking.
    if (!pattern->modified) return;
    if (!askBeforeClose()) {
        pattern->revert();
        return;
    }
    if (!atelierGlobal) throw std::runtime_error("No pattern folder to save the pattern into");
    const auto folder = atelierGlobal->patternFolders().currentFolder();
    // A new pattern is added to the current folder; an existing one is saved through saveCurrent.
    if (pattern->id < 0)
        folder->add(pattern);
    else
        folder->saveCurrent();
}

void DialogController::toolSelected(Tools tool) {
    // Every tool other than Pencil selects the node controller.
    activeTool = tool == Pencil ? static_cast<AbstractMouseController*>(&paintController) : &nodeController;
    repaint();
}

void DialogController::mouseDown(int x, int y) {
    activeTool->mouseDown(x, y);
    repaint();
}

void DialogController::mouseMove(int x, int y) {
    // The position is kept so repaint can highlight nodes near the pointer.
    mousePosition = Point<int>(x, y);
    activeTool->mouseMove(x, y);
    repaint();
}

void DialogController::mouseUp(int x, int y) {
    activeTool->mouseUp(x, y);
    repaint();
    // The thumbnail is redrawn only at release, not during the drag.
    repaintThumb(currentFrame);
}

void DialogController::setCurrentFrame(unsigned index) {
    if (index >= frameCount()) return;
    // The caption counts from 1: index 0 shows "Variant: 1".
    notify(onCaption, "Variant: " + std::to_string(index + 1));
    currentFrame = index;
    repaint();
    repaintAllThumbs();
}

bool DialogController::canAddVariant() const { return frameCount() < maxVariants; }

bool DialogController::canEraseVariant() const { return frameCount() > 1; }

bool DialogController::isFrameVisible(unsigned index) const { return index < frameCount(); }

void DialogController::addVariantClick() {
    if (!canAddVariant()) return;
    pattern->add(Pattern::Frame());
    // The new, empty variant becomes current.
    currentFrame = frameCount() - 1;
    repaint();
    repaintAllThumbs();
}

void DialogController::eraseVariantClick() {
    if (!canEraseVariant()) return;
    pattern->remove(currentFrame);
    // Erasing the last frame moves the selection back: with 3 frames and current 2, 2 frames
    // remain and current becomes 1.
    if (currentFrame >= frameCount()) currentFrame = frameCount() - 1;
    repaint();
    repaintAllThumbs();
}

void DialogController::repaint() {
    canvas.setSize(static_cast<int>(canvasSize.x), static_cast<int>(canvasSize.y));
    canvas.clear(0xFFFFFFFF);
    if (currentFrame < frameCount()) {
        const Pattern::Frame frame = pattern->frameAt(currentFrame);
        renderPolylineSet(frame, canvas, 3.0, 0xFF000000);
        // Nodes are drawn only while the arrow tool is active.
        if (activeTool->type() == Arrow)
            renderNodes(frame, canvas, 2.0, 0xFFFF9900, 0xFF99CCCC, 5.0, mousePosition, 5.0);
    }
    drawMarquee(canvas, 1, 1.0, 0xFF000000);
    notify(onPaint, canvas);
}

void DialogController::repaintThumb(unsigned index) {
    if (index >= frameCount()) return;
    PolylineSet<double>::Type copy;
    // Strokes are copied to double points so they can be scaled to fit the thumbnail without
    // changing the pattern.
    for (const auto& stroke : pattern->frames[index]) copy.push_back(PointsSequence<double>(stroke));
    scalePolylineSet(copy, calcScaleToFit(copy, thumbSize));
    const auto picture = renderPolylineSet(copy, 1.25, 0xFFFFFFFF, static_cast<int>(thumbSize.x),
                                           static_cast<int>(thumbSize.y), Rect<int>(2, 2, 2, 2), 1.25);
    // The strokes are rendered in white and then inverted with negative().
    picture->negative();
    // The current variant's thumbnail gets the thicker frame.
    if (index == currentFrame)
        drawMarquee(*picture, 0, 2.5, 0xFFAA0000);
    else
        drawMarquee(*picture, 0, 1.0, 0xFF000000);
    notify(onThumb, *picture, index);
}

void DialogController::repaintAllThumbs() {
    // Indices from frameCount up to thumbCount are skipped by repaintThumb, so their thumbnails
    // keep whatever they showed before.
    for (unsigned i = 0; i < thumbCount; ++i) repaintThumb(i);
}

}  // namespace PatternEditor
}  // namespace osk
