/*
 * Tests the drawing functions of renderPattern. renderPolylineSet fits a frame's strokes into a
 * picture of a given size, and calcScaleToFit gives the ratio that fits a frame into a size.
 * renderNodes draws circles round points, coloured by their distance from the mouse. renderPattern
 * draws one variant of a pattern either white on black or as an alpha mask. brightBox and red
 * measure where the drawing landed from the lowest byte of each pixel.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "objects/Pattern.h"
#include "objects/renderPattern.h"
#include "support/ImageCompare.h"

namespace {

using osk::ImageRGBA;
using osk::Pattern;
using osk::Point;
using osk::PointsSequence;
using osk::Rect;
using Frame = osk::PolylineSet<int>::Type;
using FrameD = osk::PolylineSet<double>::Type;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
// 2 pixels on each side: the "+ 4" in the expected sizes below.
const Rect<int> kMargins(2, 2, 2, 2);

PointsSequence<int> stroke(std::initializer_list<Point<int>> points) {
    PointsSequence<int> s;
    s.points = points;
    return s;
}

uint32_t red(uint32_t c) { return c & 0xFF; }

// Every channel near the expected one (anti-aliased outlines are not exact).
bool near(uint32_t c, uint32_t expected) {
    // Each of the four bytes may differ by up to 48.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((c >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 48) return false;
    return true;
}

// Bounds of the pixels whose red channel is above the threshold; Empty when none.
Rect<int> brightBox(const ImageRGBA& image, uint32_t threshold = 40) {
    // Starts Empty and grows with each bright pixel, so isValid tells whether anything was drawn.
    Rect<int> box(Rect<int>::Empty);
    for (int y = 0; y < int(image.height); ++y)
        for (int x = 0; x < int(image.width); ++x)
            if (red(image.at(x, y)) > threshold) box.update(Point<int>(x, y));
    return box;
}

// A tall figure: a vertical line with a bar across each end, 40 wide and 280 high.
Frame tallFigure() {
    return {stroke({{100, 10}, {100, 150}, {100, 290}}), stroke({{80, 10}, {120, 10}}),
            stroke({{80, 290}, {120, 290}})};
}

TEST(RenderPatternTest, WideDrawingFillsTheSquareWidthAndIsCentredVertically) {
    const Frame wide = {stroke({{10, 100}, {150, 120}, {290, 100}})};
    // The 280-unit-wide drawing is fitted into a square of 280 x 1.15 = 322 units, plus 4 pixels
    // of margin.
    const auto picture = osk::renderPolylineSet(wide, 4.5, kWhite, 96, 96, kMargins, 1.15);
    ASSERT_EQ(picture->width, 96u);
    ASSERT_EQ(picture->height, 96u);
    const Rect<int> box = brightBox(*picture);
    ASSERT_TRUE(box.isValid());
    // 280 pixels of drawing in a square of 322 plus margins, shown in 96.
    EXPECT_NEAR(box.right() - box.left(), 96.0 * 280 / (322 + 4), 4.0);
    EXPECT_GT(box.left(), 2) << "the margin stays black";
    EXPECT_LT(box.right(), 93);
    // 47.5 is the middle of rows 0 to 95.
    EXPECT_NEAR((box.top() + box.bottom()) / 2.0, 47.5, 2.0);
    EXPECT_EQ(picture->at(0, 0), kBlack);
}

TEST(RenderPatternTest, TallDrawingIsShownWhole) {
    const auto picture = osk::renderPolylineSet(tallFigure(), 4.5, kWhite, 96, 96, kMargins, 1.15);
    const Rect<int> box = brightBox(*picture);
    ASSERT_TRUE(box.isValid());
    // Both end bars are inside the picture with black above and below them: nothing is cut.
    EXPECT_GT(box.top(), 2);
    EXPECT_LT(box.bottom(), 93);
    // The same fit as the wide drawing, turned on its side: about 82.4 pixels high.
    EXPECT_NEAR(box.bottom() - box.top(), 96.0 * 280 / (322 + 4), 4.0);
    // The bars, 40 wide, show as wide as 40 of the 280 pixels of height.
    EXPECT_NEAR(box.right() - box.left(), 96.0 * 40 / (322 + 4), 3.0);
    EXPECT_NEAR((box.left() + box.right()) / 2.0, 47.5, 2.0);
    // One row inside each end of the box, where the end bars lie.
    const int topBarRow = box.top() + 1, bottomBarRow = box.bottom() - 1;
    for (int row : {topBarRow, bottomBarRow}) {
        int lit = 0;
        for (int x = 0; x < 96; ++x) lit += red(picture->at(x, row)) > 40;
        EXPECT_GE(lit, 8) << "the bar at row " << row;
    }
}

TEST(RenderPatternTest, IntegerAndFloatingDrawingsGiveTheSamePicture) {
    FrameD asDoubles;
    // The same strokes, converted to double coordinates.
    for (const auto& s : tallFigure()) asDoubles.push_back(PointsSequence<double>(s));
    const auto a = osk::renderPolylineSet(tallFigure(), 1.25, kWhite, 64, 64, kMargins, 1.25);
    const auto b = osk::renderPolylineSet(asDoubles, 1.25, kWhite, 64, 64, kMargins, 1.25);
    EXPECT_TRUE(osk_test::samePixels(*a, *b));
}

TEST(RenderPatternTest, DegenerateDrawingsGiveAPictureOfTheAskedSize) {
    const struct {
        const char* what;
        Frame frame;
        bool painted;
    } cases[] = {
        {"no strokes", {}, false},
        {"strokes without points", {PointsSequence<int>()}, false},
        {"a click: two equal points", {stroke({{50, 50}, {50, 50}})}, false},
        {"a vertical line", {stroke({{50, 10}, {50, 200}})}, true},
        {"a horizontal line", {stroke({{10, 50}, {200, 50}})}, true},
        // Far too thin to show at this scale, but no huge picture is made for it either.
        {"points at the ends of the integer range", {stroke({{INT_MIN + 1, INT_MIN + 1}, {INT_MAX - 1, INT_MAX - 1}})},
         false},
    };
    // Every case must give exactly 96 x 80, even the stroke spanning the integer range, and paints
    // only when a line has length.
    for (const auto& c : cases) {
        const auto picture = osk::renderPolylineSet(c.frame, 4.5, kWhite, 96, 80, kMargins, 1.15);
        ASSERT_TRUE(picture) << c.what;
        EXPECT_EQ(picture->width, 96u) << c.what;
        EXPECT_EQ(picture->height, 80u) << c.what;
        EXPECT_EQ(brightBox(*picture).isValid(), c.painted) << c.what;
    }
}

TEST(RenderPatternTest, ScaleToFitTakesTheRatioThatFitsBothSides) {
    const struct {
        const char* what;
        FrameD frame;
        double scale;
    } cases[] = {
        {"wide", {PointsSequence<double>(stroke({{0, 0}, {200, 50}}))}, 0.32},
        {"tall", {PointsSequence<double>(stroke({{0, 0}, {50, 200}}))}, 0.32},
        {"vertical line", {PointsSequence<double>(stroke({{7, 0}, {7, 100}}))}, 0.64},
        {"one point", {PointsSequence<double>(stroke({{7, 7}}))}, 1.0},
        {"nothing", {}, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(osk::calcScaleToFit(c.frame, Point<unsigned>(64, 64)), c.scale) << c.what;
}

TEST(RenderPatternTest, NodesNearTheMouseAreHot) {
    const uint32_t hot = 0xFF0000FF, cold = 0xFF00FF00;
    ImageRGBA image(100, 100);
    const Frame frame = {stroke({{20, 20}, {80, 20}}), stroke({{50, 80}})};
    // The mouse at (23, 21) is about 3.2 from node (20, 20), which is drawn hot. (80, 20) and the
    // single point (50, 80) are far off and are drawn cold.
    osk::renderNodes(frame, image, 2.0, hot, cold, 5.0, Point<int>(23, 21), 5.0);
    EXPECT_PRED2(near, image.at(25, 20), hot) << "right of the circle round (20, 20)";
    EXPECT_PRED2(near, image.at(85, 20), cold);
    EXPECT_PRED2(near, image.at(50, 85), cold) << "single points get a circle too";
    // The node's centre stays at the image's initial black; only its outline is painted.
    EXPECT_EQ(image.at(20, 20), kBlack) << "only the outline is drawn";
}

TEST(RenderPatternTest, PatternFrameIsWhiteOnBlackOrAnAlphaMask) {
    Pattern pattern;
    pattern.add(tallFigure());
    pattern.add({stroke({{0, 0}, {30, 30}})});

    const auto picture = osk::renderPattern(pattern, 0, 96, 96, false);
    ASSERT_TRUE(picture);
    const Rect<int> box = brightBox(*picture);
    ASSERT_TRUE(box.isValid());
    // The picture's centre falls on the tall figure's vertical stroke.
    EXPECT_GT(red(picture->at(48, 48)), 128u) << "the vertical line";
    EXPECT_EQ(picture->at(0, 0), kBlack);

    const auto mask = osk::renderPattern(pattern, 0, 96, 96, true);
    for (std::size_t i = 0; i < mask->pixelCount(); ++i) {
        // Mask pixels carry no colour, and their alpha byte equals the red byte of the plain
        // picture, pixel for pixel.
        ASSERT_EQ(mask->pixels[i] & 0x00FFFFFFu, 0u);
        ASSERT_EQ(mask->pixels[i] >> 24, red(picture->pixels[i]));
    }
    EXPECT_NE(brightBox(*osk::renderPattern(pattern, 1, 96, 96, false)), box) << "frame 1 is another drawing";
    // The pattern has only two variants, so index 2 gives no picture.
    EXPECT_FALSE(osk::renderPattern(pattern, 2, 96, 96, false));
}

}  // namespace
