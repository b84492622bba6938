/*
 * Snapshot undo history for one target image. saveBeforePaint copies the whole image into a
 * pending frame, addRect gathers the painted area, and cropAndCommit trims the copy to that area
 * and pushes it as an undo step. undo and redo first save the pixels a frame covers onto the
 * opposite stack, then paste the frame back into the target. bytesHeld_ counts the frames on both
 * stacks but not the pending one, and trimToBudget drops old frames once it passes budget_.
 */
#include "domain/undoQueue.h"

#include <stdexcept>
#include <unistd.h>

namespace osk {

void UndoFrame::crop(const Rect<int>& r) {
    if (!r.isValid()) throw std::runtime_error("Crop rect is invalid");
    ImageRGBA cropped(image, r);
    image.swap(cropped);
    rect = r;
}

UndoQueue::UndoQueue(ImageRGBA& target)
    : target_(target), pendingRect_(Rect<int>::Empty), budget_(defaultMemoryBudget()) {}

std::size_t UndoQueue::defaultMemoryBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // Without a page count or page size the budget is 1 GiB; otherwise, for example, 1,048,576
    // pages of 4096 bytes give 1 GiB.
    if (pages <= 0 || pageSize <= 0) return std::size_t(1) << 30;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize) / 4;
}

void UndoQueue::saveBeforePaint() {
    pending_ = std::make_shared<UndoFrame>(target_);
    pendingRect_ = Rect<int>(Rect<int>::Empty);
}

void UndoQueue::addRect(const Rect<int>& rect) { pendingRect_ += rect; }

void UndoQueue::cropAndCommit() {
    if (!pending_) return;
    UndoFramePtr frame;
    // Taking the frame out first means no pending frame is left on any of the returns below.
    frame.swap(pending_);
    if (!pendingRect_.isValid()) return;
    const Rect<int> r = pendingRect_.intersection(target_.extent());
    // A painted area wholly outside the image leaves nothing to keep.
    if (r.right() < r.left() || r.bottom() < r.top()) return;
    frame->crop(r);
    // A new step makes every redo frame stale.
    dropAll(redoStack_);
    push(undoStack_, frame);
    trimToBudget();
}

void UndoQueue::discardCurrentFrame() { pending_.reset(); }

void UndoQueue::undo(Rect<int>& rect) { swapWithTarget(undoStack_, redoStack_, rect, "Can't Undo!"); }

void UndoQueue::redo(Rect<int>& rect) { swapWithTarget(redoStack_, undoStack_, rect, "Can't Redo!"); }

void UndoQueue::swapWithTarget(std::deque<UndoFramePtr>& from, std::deque<UndoFramePtr>& to, Rect<int>& rect,
                               const char* emptyMessage) {
    if (from.empty()) throw std::runtime_error(emptyMessage);
    // The copied pointer keeps the frame alive after pop_back removes it from the stack.
    const UndoFramePtr frame = from.back();
    // The pixels about to be overwritten, so the step can be reversed.
    auto reverse = std::make_shared<UndoFrame>(target_, frame->rect);
    // Everything that can run out of memory comes before the image changes.
    push(to, reverse);
    target_.draw(frame->image, frame->rect.topLeft);
    bytesHeld_ -= frame->byteCount();
    from.pop_back();
    rect = frame->rect;
}

void UndoQueue::clear() {
    pending_.reset();
    pendingRect_ = Rect<int>(Rect<int>::Empty);
    dropAll(undoStack_);
    dropAll(redoStack_);
}

void UndoQueue::setMemoryBudget(std::size_t bytes) {
    budget_ = bytes;
    trimToBudget();
}

void UndoQueue::push(std::deque<UndoFramePtr>& stack, UndoFramePtr frame) {
    const std::size_t bytes = frame->byteCount();
    stack.push_back(std::move(frame));
    bytesHeld_ += bytes;
}

void UndoQueue::dropAll(std::deque<UndoFramePtr>& stack) {
    for (const auto& f : stack) bytesHeld_ -= f->byteCount();
    stack.clear();
}

void UndoQueue::trimToBudget() {
    // Oldest redo frames go first (they are the furthest from the present), then the oldest undo frames.
    while (bytesHeld_ > budget_ && !redoStack_.empty()) {
        bytesHeld_ -= redoStack_.front()->byteCount();
        redoStack_.pop_front();
    }
    // Stopping at one frame keeps the newest step even when it alone is above the budget.
    while (bytesHeld_ > budget_ && undoStack_.size() > 1) {
        bytesHeld_ -= undoStack_.front()->byteCount();
        undoStack_.pop_front();
    }
}

}  // namespace osk
