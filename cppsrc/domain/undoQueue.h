// Undo and redo history of a project's result image, kept as rectangular snapshots.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "image/ImageRGBA.h"

namespace osk {

// Saved pixels and where they belong in the result image (inclusive corners).
struct UndoFrame {
    ImageRGBA image;
    Rect<int> rect;  // Zeros until cropped

    UndoFrame() = default;
    explicit UndoFrame(const ImageRGBA& source) : image(source) {}
    // The pixels of source inside r, kept for r.
    UndoFrame(const ImageRGBA& source, const Rect<int>& r) : image(source, r), rect(r) {}

    // Keeps only the pixels inside rect; throws "Crop rect is invalid" for an invalid rect.
    void crop(const Rect<int>& r);
    std::size_t byteCount() const { return image.byteSize; }
};

using UndoFramePtr = std::shared_ptr<UndoFrame>;

class UndoQueue {
public:
    explicit UndoQueue(ImageRGBA& target);

    // Full snapshot before a gesture paints.
    void saveBeforePaint();
    // Grows the area painted since the snapshot; invalid rectangles are ignored.
    void addRect(const Rect<int>& rect);
    // Crops the snapshot to the painted area and pushes it; a gesture that painted nothing leaves no frame.
    void cropAndCommit();
    void discardCurrentFrame();

    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    std::size_t undoCount() const { return undoStack_.size(); }
    std::size_t redoCount() const { return redoStack_.size(); }

    void undo(Rect<int>& rect);
    void redo(Rect<int>& rect);
    void clear();

    // The history keeps at most this many bytes of frames; the oldest frames go first.
    // The newest frame is always kept, so the last gesture can be undone.
    void setMemoryBudget(std::size_t bytes);
    std::size_t memoryBudget() const { return budget_; }
    std::size_t memoryUsed() const { return bytesHeld_; }
    // A quarter of the machine's physical memory.
    static std::size_t defaultMemoryBudget();

    bool hasPendingFrame() const { return static_cast<bool>(pending_); }
    const Rect<int>& pendingRect() const { return pendingRect_; }

private:
    void swapWithTarget(std::deque<UndoFramePtr>& from, std::deque<UndoFramePtr>& to, Rect<int>& rect,
                        const char* emptyMessage);
    void push(std::deque<UndoFramePtr>& stack, UndoFramePtr frame);
    void dropAll(std::deque<UndoFramePtr>& stack);
    void trimToBudget();

    ImageRGBA& target_;
    UndoFramePtr pending_;
    Rect<int> pendingRect_;
    std::deque<UndoFramePtr> undoStack_;  // newest at the back
    std::deque<UndoFramePtr> redoStack_;  // newest at the back
    std::size_t budget_;
    std::size_t bytesHeld_ = 0;
};

}  // namespace osk
