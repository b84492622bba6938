/*
 * Tests the geometry of Pattern, a list of frames, where each frame is a set of integer strokes of
 * points, together with the free polyline-set helpers it builds on. The tests cover hit testing,
 * point editing, scaling with rounding, centroids and extents, random choice of frames and
 * strokes, and the errors raised on empty patterns and out-of-range indexes. Editing calls set the
 * modified flag. Copying and assignment differ in which fields they carry over.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "objects/Pattern.h"
#include "support/ExpectError.h"

namespace {

using osk_test::expectMessage;

using osk::Pattern;
using osk::Point;
using osk::PointsSequence;
using Frame = osk::PolylineSet<int>::Type;

// Builds a stroke from literal points. Each point is a Point<int>, so fractional literals are
// converted to int.
PointsSequence<int> stroke(std::initializer_list<Point<int>> points) {
    PointsSequence<int> s;
    s.points = points;
    return s;
}

// Two strokes: (0,0) (10,0) (20,0) (30,0) and (0,10) (5,10) (10,10) (15,10).
Frame twoStrokes() {
    return {stroke({{0, 0}, {10, 0}, {20, 0}, {30, 0}}), stroke({{0, 10}, {5, 10}, {10, 10}, {15, 10}})};
}

// Frames compared point by point.
std::vector<std::vector<Point<int>>> pointsOf(const Frame& frame) {
    std::vector<std::vector<Point<int>>> out;
    for (const auto& s : frame) out.push_back(s.points);
    return out;
}

TEST(PatternGeometryTest, DefaultPatternIsNewAndEmpty) {
    Pattern p;
    EXPECT_EQ(p.name, "untitled pattern");
    EXPECT_FALSE(p.aligned);
    EXPECT_EQ(p.id, -1);
    EXPECT_FALSE(p.modified);
    EXPECT_EQ(p.connection, nullptr);
    EXPECT_EQ(p.bounds, osk::Rect<int>(0, 0, 0, 0));
    EXPECT_TRUE(p.empty());
    p.add(Frame{});
    // Adding a frame with no strokes leaves the pattern empty but still marks it modified.
    EXPECT_TRUE(p.empty()) << "a frame without strokes holds nothing";
    EXPECT_TRUE(p.modified);
    EXPECT_EQ(Pattern::sampleWidth, 512);
    EXPECT_EQ(Pattern::sampleHeight, 512);
    EXPECT_STREQ(Pattern::tableName(), "patterns");
}

TEST(PatternGeometryTest, HitTestTakesFirstStrokeThenPointStrictlyInsideRadius) {
    Pattern p;
    p.add(twoStrokes());
    unsigned pointIndex = 99, strokeIndex = 99;

    // 5 pixels below (10,0) hits, 6 pixels does not.
    EXPECT_TRUE(p.isPointAt(0, Point<int>(10, 5), pointIndex, strokeIndex, 6));
    EXPECT_EQ(strokeIndex, 0u);
    EXPECT_EQ(pointIndex, 1u);
    EXPECT_FALSE(p.isPointAt(0, Point<int>(40, 6), pointIndex, strokeIndex, 6)) << "(30,0) is 10 away";
    // On a miss, both output indexes are reset to 0.
    EXPECT_EQ(pointIndex, 0u);
    EXPECT_EQ(strokeIndex, 0u);
    // (30,0) is exactly 6 from (30,6), and a distance equal to the radius does not count as a hit.
    EXPECT_FALSE(p.isPointAt(0, Point<int>(30, 6), pointIndex, strokeIndex, 6)) << "distance equal to radius";

    // (15,5) is 5 from (15,10) and no point of the first stroke is that close.
    EXPECT_TRUE(p.isPointAt(0, Point<int>(15, 5), pointIndex, strokeIndex, 6));
    EXPECT_EQ(strokeIndex, 1u);
    EXPECT_EQ(pointIndex, 3u);
    // (10,5) is 5 from (10,0) in stroke 0 and 5 from (10,10) in stroke 1: the first stroke wins.
    EXPECT_TRUE(p.isPointAt(0, Point<int>(10, 5), pointIndex, strokeIndex, 6));
    EXPECT_EQ(strokeIndex, 0u);
}

TEST(PatternGeometryTest, ChangePointAtTakesPointIndexBeforeStrokeIndex) {
    Pattern p;
    p.add(twoStrokes());
    p.modified = false;
    // The point index 3 comes before the stroke index 1, so only point 3 of stroke 1 moves.
    p.changePointAt(0, 3, 1, Point<int>(-7, 8));
    EXPECT_EQ(p.frames[0][1][3], Point<int>(-7, 8));
    EXPECT_EQ(p.frames[0][0][3], Point<int>(30, 0));
    EXPECT_TRUE(p.modified);
}

TEST(PatternGeometryTest, ScaleRoundsHalfAwayFromZeroAboutTheOrigin) {
    Pattern p;
    p.add(Frame{stroke({{3, -3}, {10, 1}})});
    p.add(Frame{stroke({{-5, 5}})});
    // With halves rounded away from zero: 3 → 1.5 → 2, -3 → -2, 1 → 0.5 → 1 and -5 → -2.5 → -3.
    p.scale(0.5f);
    EXPECT_EQ(p.frames[0][0][0], Point<int>(2, -2));
    EXPECT_EQ(p.frames[0][0][1], Point<int>(5, 1));
    EXPECT_EQ(p.frames[1][0][0], Point<int>(-3, 3));
}

TEST(PatternGeometryTest, CentroidAndExtentCoverAllFrames) {
    Pattern p;
    // Stroke centroids (15,0) and (7.5,10): frame centroid (11.25,5).
    p.add(twoStrokes());
    // One stroke around (-1.25, 25).
    p.add(Frame{stroke({{-10, 20}, {7.5, 30}})});
    // The frame centroid is the mean of its stroke centroids: (15 + 7.5) / 2 = 11.25 and (0 + 10)
    // / 2 = 5.
    const Point<float> frame0 = osk::centroid(p.frames[0]);
    EXPECT_FLOAT_EQ(frame0.x, 11.25f);
    EXPECT_FLOAT_EQ(frame0.y, 5.0f);
    const Point<float> all = p.centroid();
    // The literal 7.5 was stored as 8. The pattern centroid is the mean of the frame centroids:
    // (11.25 + (-1)) / 2.
    EXPECT_FLOAT_EQ(all.x, (11.25f + (-10.0f + 8.0f) / 2.0f) / 2.0f);
    EXPECT_FLOAT_EQ(all.y, (5.0f + 25.0f) / 2.0f);

    // The extent spans x from -10 to 30 and y from 0 to 30 across both frames.
    EXPECT_EQ(p.extent(), osk::Rect<int>(-10, 0, 30, 30));
    EXPECT_FALSE(Pattern().extent().isValid());
    EXPECT_FALSE(osk::extent(Frame{}).isValid());
}

TEST(PatternGeometryTest, FrameOperationsWorkForDoubleFramesWithoutRounding) {
    osk::PolylineSet<double>::Type frame(1);
    frame[0].add(Point<double>(1.5, -2.25));
    // Doubles are not rounded: (1.5, -2.25) scaled by 2 is (3, -4.5), and adding (0.25, 0.5) gives
    // (3.25, -4).
    osk::scalePolylineSet(frame, 2.0);
    frame += Point<double>(0.25, 0.5);
    EXPECT_DOUBLE_EQ(frame[0][0].x, 3.25);
    EXPECT_DOUBLE_EQ(frame[0][0].y, -4.0);
    frame -= Point<double>(0.25, 0.5);
    // The extent of a single point is a rectangle with equal corners.
    EXPECT_EQ(osk::extent(frame), osk::Rect<double>(3.0, -4.5, 3.0, -4.5));

    Frame ints = twoStrokes();
    ints -= Point<int>(10, 10);
    EXPECT_EQ(ints[1][0], Point<int>(-10, 0));
}

TEST(PatternGeometryTest, RandomChoicesStayWithinThePattern) {
    Pattern single;
    single.add(twoStrokes());
    // A single-frame pattern must always yield that frame.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pointsOf(single.anyFrame()), pointsOf(twoStrokes()));

    // Every frame (and every stroke) of a three-frame pattern comes up sooner or later.
    Pattern three;
    for (int k = 0; k < 3; ++k) three.add(Frame{stroke({{k, k}})});
    std::set<int> seenFrames;
    // Each frame is told apart by its x. Up to 300 draws are allowed for all three to appear.
    for (int i = 0; i < 300 && seenFrames.size() < 3; ++i) seenFrames.insert(three.anyFrame()[0][0].x);
    EXPECT_EQ(seenFrames.size(), 3u);

    std::set<int> seenStrokes;
    // The strokes differ in y (0 and 10), so the set shows that both were picked.
    for (int i = 0; i < 300 && seenStrokes.size() < 2; ++i) seenStrokes.insert(single.anyCurve()[0].y);
    EXPECT_EQ(seenStrokes, (std::set<int>{0, 10}));
}

TEST(PatternGeometryTest, EmptyInputsThrowTheirMessages) {
    Pattern none;
    expectMessage([&] { none.anyFrame(); }, "The pattern is empty");
    expectMessage([&] { none.anyCurve(); }, "The pattern is empty");
    // The messages differ in capital letters, so they are matched exactly.
    expectMessage([&] { none.centroid(); }, "the pattern is empty");
    expectMessage([] { osk::centroid(Frame{}); }, "the polylineSet is empty");
    expectMessage([] { osk::anyCurve(Frame{}); }, "The polylineSet is empty");

    Pattern withEmptyFrame;
    withEmptyFrame.add(twoStrokes());
    withEmptyFrame.add(Frame{});
    // A pattern's centroid fails with the frame's own error when any frame is empty.
    expectMessage([&] { withEmptyFrame.centroid(); }, "the polylineSet is empty");
}

TEST(PatternGeometryTest, IndexesOutsideThePatternThrowInsteadOfTouchingMemory) {
    Pattern p;
    p.add(twoStrokes());
    unsigned pi = 0, si = 0;
    // The only valid frame index is 0, so index 1, removal of frame 5 and a hit test on frame 1
    // all throw runtime_error.
    EXPECT_THROW(p.frameAt(1), std::runtime_error);
    EXPECT_THROW(p.setFrame(1, Frame{}), std::runtime_error);
    EXPECT_THROW(p.remove(5), std::runtime_error);
    EXPECT_THROW(p.isPointAt(1, Point<int>(0, 0), pi, si, 8), std::runtime_error);
    // Point index 4 is past the four points of stroke 0, and stroke index 2 is past the two
    // strokes.
    EXPECT_THROW(p.changePointAt(0, 4, 0, Point<int>(0, 0)), std::runtime_error);
    EXPECT_THROW(p.changePointAt(0, 0, 2, Point<int>(0, 0)), std::runtime_error);
    EXPECT_EQ(pointsOf(p.frames[0]), pointsOf(twoStrokes()));
}

TEST(PatternGeometryTest, EditingKeepsFrameOrder) {
    Pattern p;
    for (int k = 0; k < 3; ++k) p.add(Frame{stroke({{k, 0}})});
    // Removing frame 1 moves frame 2 down to index 1.
    p.remove(1);
    ASSERT_EQ(p.frames.size(), 2u);
    EXPECT_EQ(p.frameAt(0)[0][0].x, 0);
    EXPECT_EQ(p.frameAt(1)[0][0].x, 2);
    p.setFrame(0, twoStrokes());
    EXPECT_EQ(pointsOf(p.frameAt(0)), pointsOf(twoStrokes()));
}

TEST(PatternGeometryTest, CopyIsUnsavedAndAssignmentKeepsIdentity) {
    Pattern stored;
    stored.add(twoStrokes());
    stored.name = "leaf";
    stored.aligned = true;
    stored.bounds = osk::Rect<int>(1, 2, 3, 4);
    stored.id = 42;
    stored.modified = true;

    // A copy keeps the content but gets id -1 and modified false.
    const Pattern copy(stored);
    EXPECT_EQ(copy.id, -1);
    EXPECT_FALSE(copy.modified);
    EXPECT_EQ(copy.name, "leaf");
    EXPECT_TRUE(copy.aligned);
    EXPECT_EQ(copy.bounds, stored.bounds);
    EXPECT_EQ(pointsOf(copy.frames[0]), pointsOf(stored.frames[0]));

    Pattern target;
    target.id = 7;
    // Assignment copies the content and the modified flag but keeps the target's own id of 7.
    target = stored;
    EXPECT_EQ(target.id, 7);
    EXPECT_TRUE(target.modified);
    EXPECT_EQ(target.name, "leaf");
    EXPECT_EQ(pointsOf(target.frames[0]), pointsOf(stored.frames[0]));

    Pattern other;
    other.id = 3;
    // Swap exchanges the content while each pattern keeps its own id.
    other.swap(target);
    EXPECT_EQ(other.id, 3);
    EXPECT_EQ(other.name, "leaf");
    EXPECT_EQ(target.name, "untitled pattern");
    EXPECT_TRUE(target.frames.empty());
}

}  // namespace
