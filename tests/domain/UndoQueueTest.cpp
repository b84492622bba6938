/*
 * Tests for UndoQueue, which keeps rectangles of an image as undo and redo frames. Each gesture
 * follows one fixed order: saveBeforePaint before drawing, addRect with the painted area, then
 * cropAndCommit. The tests check restores byte by byte with raw memory comparison. They also cover
 * clipping to the image, skipping gestures that change nothing, dropping redo history, errors on
 * an empty history and trimming frames to a memory budget.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "domain/undoQueue.h"
#include "support/ExpectError.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;
using osk::Rect;
using osk::UndoQueue;

namespace {

// Paints a filled rectangle (clipped) and reports the unclipped rectangle, as a renderer does.
Rect<int> paint(ImageRGBA& image, const Rect<int>& r, uint32_t colour) {
    // The painting is clipped to the image, but the rectangle returned is not, so clamping is left
    // to the queue.
    for (int y = std::max(0, r.top()); y <= std::min<int>(r.bottom(), image.height - 1); ++y)
        for (int x = std::max(0, r.left()); x <= std::min<int>(r.right(), image.width - 1); ++x)
            image.at(x, y) = colour;
    return r;
}

bool same(const ImageRGBA& a, const ImageRGBA& b) {
    // The byte sizes are compared first, so memcmp never reads past the smaller buffer.
    return a.byteSize == b.byteSize && std::memcmp(a.pixels, b.pixels, a.byteSize) == 0;
}

void gesture(UndoQueue& queue, ImageRGBA& image, const Rect<int>& r, uint32_t colour) {
    queue.saveBeforePaint();
    queue.addRect(paint(image, r, colour));
    queue.cropAndCommit();
}

}  // namespace

TEST(UndoQueue, UndoRedoRestoreByteForByte) {
    ImageRGBA image = osk_test::makeNoiseImage(40, 30, 3);
    const ImageRGBA original(image);
    UndoQueue queue(image);
    gesture(queue, image, Rect<int>(5, 6, 20, 12), 0xff00ff00u);
    const ImageRGBA painted(image);

    Rect<int> undone, redone;
    queue.undo(undone);
    EXPECT_TRUE(same(image, original));
    EXPECT_FALSE(queue.canUndo());
    ASSERT_TRUE(queue.canRedo());
    queue.redo(redone);
    EXPECT_TRUE(same(image, painted));
    EXPECT_EQ(undone, redone);
    EXPECT_EQ(undone, Rect<int>(5, 6, 20, 12));
}

TEST(UndoQueue, ClampsToImageAndSkipsEmptyGestures) {
    ImageRGBA image = osk_test::makeNoiseImage(20, 20, 4);
    const ImageRGBA original(image);
    UndoQueue queue(image);

    // A rectangle wholly outside the 20x20 image clamps to nothing, so no frame is committed.
    gesture(queue, image, Rect<int>(30, 30, 40, 40), 0xffffffffu);  // wholly outside
    EXPECT_FALSE(queue.canUndo());
    queue.saveBeforePaint();
    queue.cropAndCommit();  // nothing painted
    EXPECT_FALSE(queue.canUndo());
    EXPECT_FALSE(queue.hasPendingFrame());

    // Clamped to the 20x20 image, (-5, 15, 3, 25) becomes (0, 15, 3, 19), which is what undo
    // reports.
    gesture(queue, image, Rect<int>(-5, 15, 3, 25), 0xffffffffu);
    Rect<int> r;
    queue.undo(r);
    EXPECT_EQ(r, Rect<int>(0, 15, 3, 19));
    EXPECT_TRUE(same(image, original));
}

TEST(UndoQueue, CommitAfterUndoEmptiesRedo) {
    ImageRGBA image(10, 10);
    UndoQueue queue(image);
    gesture(queue, image, Rect<int>(0, 0, 2, 2), 0xff0000ffu);
    Rect<int> r;
    queue.undo(r);
    EXPECT_TRUE(queue.canRedo());
    // Committing after an undo discards the redo frame. The undone first gesture is gone too,
    // leaving one undo frame.
    gesture(queue, image, Rect<int>(4, 4, 5, 5), 0xff00ff00u);
    EXPECT_FALSE(queue.canRedo());
    EXPECT_EQ(queue.undoCount(), 1u);
}

TEST(UndoQueue, EmptyHistoryThrowsAndChangesNothing) {
    ImageRGBA image = osk_test::makeNoiseImage(8, 8, 5);
    const ImageRGBA original(image);
    UndoQueue queue(image);
    Rect<int> r(1, 2, 3, 4);
    // Both failures throw with these messages and must leave the out rectangle and the image
    // untouched.
    osk_test::expectMessage([&] { queue.undo(r); }, "Can't Undo!");
    osk_test::expectMessage([&] { queue.redo(r); }, "Can't Redo!");
    EXPECT_EQ(r, Rect<int>(1, 2, 3, 4));
    EXPECT_TRUE(same(image, original));

    osk::UndoFrame frame(image);
    osk_test::expectMessage([&] { frame.crop(Rect<int>(Rect<int>::Empty)); }, "Crop rect is invalid");
}

TEST(UndoQueue, MemoryBudgetDropsOldestFramesButKeepsNewest) {
    ImageRGBA image(100, 100);
    UndoQueue queue(image);
    // Each gesture covers 10 x 10 pixels at 4 bytes each, 400 bytes, so the budget of 1200 holds
    // exactly three frames.
    const size_t frameBytes = 10 * 10 * 4;
    queue.setMemoryBudget(3 * frameBytes);
    for (int i = 0; i < 5; ++i) gesture(queue, image, Rect<int>(i * 10, 0, i * 10 + 9, 9), 0xff000000u + i + 1);
    EXPECT_EQ(queue.undoCount(), 3u);
    EXPECT_EQ(queue.memoryUsed(), 3 * frameBytes);

    // The three newest gestures undo in order; the two oldest stay painted.
    Rect<int> r;
    queue.undo(r);
    EXPECT_EQ(r.left(), 40);
    queue.undo(r);
    queue.undo(r);
    EXPECT_EQ(r.left(), 20);
    EXPECT_FALSE(queue.canUndo());
    // The gesture at left 0 lost its frame to the budget and stays painted. Pixel 20 was restored
    // to what it held before the third gesture.
    EXPECT_EQ(image.at(0, 0), 0xff000001u);
    EXPECT_EQ(image.at(20, 0), 0xff000000u);

    queue.setMemoryBudget(1);  // smaller than any frame: redo frames go, nothing undoable is left to lose
    EXPECT_FALSE(queue.canRedo());
    gesture(queue, image, Rect<int>(0, 0, 49, 49), 0xffffffffu);
    // The new 50 x 50 frame alone is 10000 bytes, far over the 1-byte budget, yet it is kept.
    EXPECT_EQ(queue.undoCount(), 1u);  // the newest frame stays even above the budget
    queue.clear();
    EXPECT_EQ(queue.memoryUsed(), 0u);
    EXPECT_GT(UndoQueue::defaultMemoryBudget(), 0u);
}
