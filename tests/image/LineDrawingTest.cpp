/*
 * Checks osk's line and curve drawing by painting on opaque black canvases and then testing single
 * pixels and the bounding box of every changed pixel. Colours are 32-bit words with alpha in the
 * top byte and red in the lowest byte, so kRed has only its red and alpha bytes set. The cases
 * cover clipping of far-away, huge, infinite and NaN coordinates, pen widths, the index selection
 * in polyline sets, the point counts that the Bezier and band helpers append, and the two-tone
 * band outline with the rectangle it reports. The time limit in one test checks that clipping
 * happens before rasterising.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "image/LineDrawing.h"

using osk::ImageRGBA;
using osk::Point;
using osk::PointsSequence;

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFF0000FF;

// An opaque black background, so any pixel a routine writes shows up as a difference in
// paintedBounds.
ImageRGBA blackImage(int w, int h) {
    ImageRGBA image(w, h);
    image.clear(kBlack);
    return image;
}

PointsSequence<double> polyline(std::initializer_list<Point<double>> points) {
    PointsSequence<double> s;
    s.points = points;
    return s;
}

// Inclusive bounds of the pixels that differ from `background`; left > right when none.
osk::Rect<int> paintedBounds(const ImageRGBA& image, uint32_t background = kBlack) {
    // The rectangle starts Empty and grows by each differing pixel; it stays invalid when nothing
    // was painted.
    osk::Rect<int> r(osk::Rect<int>::Empty);
    for (int y = 0; y < int(image.height); ++y)
        for (int x = 0; x < int(image.width); ++x)
            if (image.at(x, y) != background) r.update(Point<int>(x, y));
    return r;
}

bool untouched(const ImageRGBA& image, uint32_t background = kBlack) {
    return !paintedBounds(image, background).isValid();
}

}  // namespace

TEST(LineDrawingTest, SegmentCoversItsLineWithRoundCapsAndNothingElse) {
    ImageRGBA image = blackImage(40, 20);
    // At width 3 the half-width is 1.5, so the allowed bounds 7..33 and 5..11 leave room for the
    // round caps plus one pixel of anti-aliasing around x 10..30, y 8.
    osk::drawLine(image, 3.0, kRed, Point<double>(10, 8), Point<double>(30, 8));
    // Every pixel on the line is fully red; colour bytes pass unchanged.
    for (int x = 10; x <= 30; ++x) EXPECT_EQ(image.at(x, 8), kRed) << x;
    // The caps reach past the end points, the band is 3 wide: nothing beyond 1.5 + 1 px.
    const osk::Rect<int> r = paintedBounds(image);
    EXPECT_LT(r.left(), 10);
    EXPECT_GT(r.right(), 30);
    EXPECT_GE(r.left(), 7);
    EXPECT_LE(r.right(), 33);
    EXPECT_GE(r.top(), 5);
    EXPECT_LE(r.bottom(), 11);
    // Only the red channel is ever written.
    for (size_t i = 0; i < image.pixelCount(); ++i) ASSERT_EQ(image.pixels[i] & 0xFFFF00, 0u);
}

TEST(LineDrawingTest, DegenerateInputDrawsNothing) {
    ImageRGBA image = blackImage(20, 20);
    // A single point and an empty sequence have no segment to draw.
    osk::drawPolygon(image, 2.0, kRed, polyline({{5, 5}}));
    osk::drawPolygon(image, 2.0, kRed, PointsSequence<double>());
    // Both colours have alpha 0, so nothing is painted even though the second one has non-zero
    // colour bytes.
    osk::drawLine(image, 2.0, 0x00000000, Point<double>(2, 2), Point<double>(18, 18));  // transparent
    osk::drawLine(image, 2.0, 0x00FFFFFF, Point<double>(2, 18), Point<double>(18, 2));
    EXPECT_TRUE(untouched(image));

    ImageRGBA empty;
    // Drawing into an invalid image must return without allocating or painting.
    osk::drawLine(empty, 2.0, kRed, Point<double>(0, 0), Point<double>(10, 10));
    EXPECT_FALSE(empty.isValid());
}

TEST(LineDrawingTest, LinesFarOutsideOrUndefinedAreClippedQuickly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        PointsSequence<double> points;
        bool paints;
    };
    // Spans of 2e9 or 2e300 pixels would take far longer than a second to rasterise, so the timing
    // check only passes if lines are clipped to the image first. NaN and infinite coordinates draw
    // nothing.
    const std::vector<Case> cases = {
        {"through the image from far away", polyline({{-1e9, 10}, {1e9, 10}}), true},
        {"diagonal from far away", polyline({{-1e9, -1e9}, {1e9, 1e9}}), true},
        {"entirely outside", polyline({{-1e9, -5e8}, {1e9, -5e8}}), false},
        {"huge coordinates", polyline({{-1e300, 10}, {1e300, 10}}), true},
        {"huge and outside", polyline({{-1e300, -1e300}, {1e300, -1e300}}), false},
        {"not a number", polyline({{nan, 10}, {30, nan}, {nan, nan}}), false},
        {"infinite", polyline({{-inf, 10}, {inf, 10}}), false},
        {"undefined point lifts the pen", polyline({{2, 5}, {10, 5}, {nan, 0}, {20, 15}, {35, 15}}), true},
    };
    for (const Case& c : cases) {
        ImageRGBA image = blackImage(40, 20);
        const auto start = std::chrono::steady_clock::now();
        osk::drawPolygon(image, 2.0, kRed, c.points);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed, std::chrono::seconds(1)) << c.name;
        EXPECT_EQ(!untouched(image), c.paints) << c.name;
    }

    ImageRGBA image = blackImage(40, 20);
    osk::drawPolygon(image, 2.0, kRed, polyline({{-1e9, 10}, {1e9, 10}}));
    // A line of width 2 through y = 10 may touch only rows 8 to 12 after clipping, yet it must
    // cover the full width of the image.
    for (int x = 0; x < 40; ++x) EXPECT_EQ(image.at(x, 10), kRed) << x;
    const osk::Rect<int> r = paintedBounds(image);
    EXPECT_GE(r.top(), 8);
    EXPECT_LE(r.bottom(), 12);

    // The pen is lifted across the undefined point: the two parts are not joined.
    ImageRGBA lifted = blackImage(40, 20);
    osk::drawPolygon(lifted, 2.0, kRed, polyline({{2, 5}, {10, 5}, {nan, 0}, {20, 15}, {35, 15}}));
    // (6,5) lies on the first part and (28,15) on the second; (15,10) is the midpoint of the join
    // from (10,5) to (20,15) and would be red if the pen stayed down.
    EXPECT_EQ(lifted.at(6, 5), kRed);
    EXPECT_EQ(lifted.at(28, 15), kRed);
    EXPECT_EQ(lifted.at(15, 10), kBlack);
}

TEST(LineDrawingTest, PolylineThatLeavesAndReentersTheImageDrawsBothParts) {
    ImageRGBA image = blackImage(40, 20);
    // The path leaves through the top edge, runs along y = -1e6 and comes back in at x = 30, so
    // both vertical legs show while (17,2), between them, stays black.
    osk::drawPolygon(image, 2.0, kRed, polyline({{5, 5}, {5, -1e6}, {30, -1e6}, {30, 5}}));
    EXPECT_EQ(image.at(5, 2), kRed);
    EXPECT_EQ(image.at(30, 2), kRed);
    EXPECT_EQ(image.at(17, 2), kBlack);
}

TEST(LineDrawingTest, SquareAndMarqueeFrameTheirRectangle) {
    ImageRGBA image = blackImage(30, 20);
    // Only the inner spans of each side are checked, x 6..19 and y 5..14, because anti-aliasing
    // makes corner pixels partial; the bounds allow a one-pixel fringe.
    osk::drawSquare(image, 1.0, kRed, Point<double>(5, 4), Point<double>(20, 15));
    for (int x = 6; x <= 19; ++x) {
        EXPECT_NE(image.at(x, 4), kBlack) << x;
        EXPECT_NE(image.at(x, 15), kBlack) << x;
    }
    for (int y = 5; y <= 14; ++y) {
        EXPECT_NE(image.at(5, y), kBlack) << y;
        EXPECT_NE(image.at(20, y), kBlack) << y;
    }
    EXPECT_EQ(image.at(12, 10), kBlack);
    // Nothing beyond the anti-aliasing fringe.
    osk::Rect<int> r = paintedBounds(image);
    EXPECT_GE(r.left(), 4);
    EXPECT_GE(r.top(), 3);
    EXPECT_LE(r.right(), 21);
    EXPECT_LE(r.bottom(), 16);

    ImageRGBA marquee(24, 16);
    marquee.clear(0xFFFFFFFF);
    // The frame is drawn near the border of the 24 x 16 image: the left edge lies within columns
    // 0..2, the right within 21..23, and the centre stays white.
    osk::drawMarquee(marquee, 1, 1.0, kBlack);
    r = paintedBounds(marquee, 0xFFFFFFFF);
    EXPECT_GE(r.left(), 0);
    EXPECT_LE(r.left(), 2);
    EXPECT_GE(r.right(), 21);
    EXPECT_LE(r.right(), 23);
    EXPECT_GE(r.bottom(), 13);
    EXPECT_EQ(marquee.at(12, 8), 0xFFFFFFFFu);
}

TEST(LineDrawingTest, SetsDrawTheSelectedPolylinesAsSegmentsOrConnectedLines) {
    // Polyline 0 and 2 selected by stride 2; polyline 1 would cross the middle.
    const osk::PolylineSetD set = {polyline({{2, 3}, {10, 3}, {20, 3}, {37, 3}}),
                                   polyline({{2, 10}, {37, 10}}),
                                   polyline({{2, 16}, {37, 16}})};
    ImageRGBA segments = blackImage(40, 20);
    // First index 0 with stride 2 picks polylines 0 and 2, and each is drawn as separate point
    // pairs: (2,3)-(10,3) and (20,3)-(37,3) in polyline 0, so x = 15 between the pairs stays
    // black.
    osk::drawSegments(segments, 2.0, kRed, set, 0, 2);
    EXPECT_EQ(segments.at(6, 3), kRed);
    EXPECT_EQ(segments.at(15, 3), kBlack) << "no line between the pairs (0, 1) and (2, 3)";
    EXPECT_EQ(segments.at(30, 3), kRed);
    EXPECT_EQ(segments.at(20, 10), kBlack);
    EXPECT_EQ(segments.at(20, 16), kRed);

    ImageRGBA connected = blackImage(40, 20);
    // Starting at 1 with stride 5 picks only polyline 1, drawn as a connected line through y = 10.
    osk::drawPolygonSet(connected, 2.0, kRed, set, 1, 5);
    EXPECT_EQ(connected.at(20, 10), kRed);
    EXPECT_EQ(connected.at(20, 3), kBlack);
    EXPECT_EQ(connected.at(20, 16), kBlack);

    // A zero stride counts as one; a first index past the end draws nothing.
    ImageRGBA all = blackImage(40, 20);
    // Stride 0 acts as stride 1, so all three polylines are drawn connected, including the 10..20
    // gap of polyline 0.
    osk::drawPolygonSet(all, 2.0, kRed, set, 0, 0);
    EXPECT_EQ(all.at(15, 3), kRed);
    EXPECT_EQ(all.at(20, 10), kRed);
    ImageRGBA none = blackImage(40, 20);
    // The maximum stride must not wrap around to other polylines: drawSegments from index 7 draws
    // nothing, and drawPolygonSet from 1 draws polyline 1 alone, which is what `connected` holds.
    osk::drawSegments(none, 2.0, kRed, set, 7, std::numeric_limits<size_t>::max());
    osk::drawPolygonSet(none, 2.0, kRed, set, 1, std::numeric_limits<size_t>::max());
    EXPECT_EQ(paintedBounds(none), paintedBounds(connected));
}

TEST(LineDrawingTest, SegmentsTooShortForTheRasteriserStillLeaveTheirDot) {
    // Stippling draws dots as segments of 1.5 pixels or less, some without a direction.
    const osk::PolylineSetD set = {polyline({{5, 5}, {6.5, 5}, {15, 5}, {15, 5}, {25, 5.5}, {25.7, 6.2}})};
    ImageRGBA dots = blackImage(32, 12);
    osk::drawSegments(dots, 4.0, kRed, set, 0, 1);
    EXPECT_EQ(dots.at(6, 5), kRed) << "horizontal 1.5-pixel segment";
    EXPECT_EQ(dots.at(15, 5), kRed) << "zero-length segment";
    EXPECT_EQ(dots.at(25, 6), kRed) << "slanted sub-pixel segment";
    EXPECT_EQ(dots.at(10, 5), kBlack);
    EXPECT_EQ(dots.at(20, 5), kBlack);
}

TEST(LineDrawingTest, OddPenWidthsStayBounded) {
    // A width of zero, a negative or NaN width, and a width of 1e9 must each still leave a visible
    // line at x = 20 and return.
    for (double width : {0.0, -3.0, std::nan(""), 1e9}) {
        ImageRGBA image = blackImage(40, 20);
        osk::drawLine(image, width, kRed, Point<double>(5, 10), Point<double>(35, 10));
        EXPECT_NE(image.at(20, 10), kBlack) << width;
    }
}

TEST(LineDrawingTest, BezierIsSubdividedIntoPointsAppendedToTheOutput) {
    // The output starts with one point and calcBezier appends 128 more after it, keeping that
    // point. B(1/2) = (P0 + 3·P1 + 3·P2 + P3) / 8 = ((0 + 30 + 90 + 40) / 8, (0 + 60 + 60 + 0) /
    // 8) = (20, 15).
    PointsSequence<double> out = polyline({{-1, -1}});
    osk::calcBezier(Point<double>(0, 0), Point<double>(10, 20), Point<double>(30, 20), Point<double>(40, 0), out);
    ASSERT_EQ(out.size(), 129u);
    EXPECT_EQ(out[1], Point<double>(0, 0));
    EXPECT_EQ(out.last(), Point<double>(40, 0));
    EXPECT_DOUBLE_EQ(out[64].x, 20.0);  // the joint at t = 1/2
    EXPECT_DOUBLE_EQ(out[64].y, 15.0);
}

TEST(LineDrawingTest, StraightBandIsARectangleOfItsWidth) {
    const PointsSequence<double> control = polyline({{10, 15}, {20, 15}, {30, 15}, {50, 15}});
    PointsSequence<double> band;
    // A straight control line at y = 15 with width 6 gives 257 points: 128 along y = 12 from x 50
    // back to 10, then 128 along y = 18 from 10 to 50, and a closing point equal to the first.
    osk::calcBandPolygon(control, 6.0, band);
    ASSERT_EQ(band.size(), 257u);
    EXPECT_EQ(band[0], band.last());
    // First side reversed (right to left, 3 below the centre line), then the other side.
    EXPECT_NEAR(band[0].x, 50.0, 1e-9);
    EXPECT_NEAR(band[127].x, 10.0, 1e-9);
    EXPECT_NEAR(band[128].x, 10.0, 1e-9);
    EXPECT_NEAR(band[255].x, 50.0, 1e-9);
    for (size_t i = 0; i < 256; ++i) EXPECT_NEAR(band[i].y, i < 128 ? 12.0 : 18.0, 1e-9) << i;

    PointsSequence<double> none = polyline({{1, 1}});
    // Two control points are not enough for a band: the output is cleared, and its earlier point
    // is not kept.
    osk::calcBandPolygon(polyline({{0, 0}, {5, 5}}), 6.0, none);
    EXPECT_TRUE(none.empty());
}

TEST(LineDrawingTest, BandOutlineIsTwoToneAndInsideTheReturnedRectangle) {
    ImageRGBA image(60, 30);
    image.clear(0xFF808080);
    osk::Rect<int> rect;
    // Centre line on pixel centres, so the white line covers whole pixels over the black.
    osk::drawBand(image, 6.0, polyline({{10, 15.5}, {20, 15.5}, {30, 15.5}, {50, 15.5}}), 1.0, rect);
    // The reported rectangle spans x 7..53 around control x 10..50 (3 pixels of half-width) and
    // rows 10..22 around the centre line y = 15.5.
    EXPECT_EQ(rect, osk::Rect<int>(7, 10, 53, 22));
    bool darker = false, lighter = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const uint32_t p = image.at(x, y);
            // The outline has two tones: some pixel must have a red byte of 0x40 or less, and some
            // must be exactly opaque white.
            darker = darker || (p & 0xFF) <= 0x40;
            lighter = lighter || p == 0xFFFFFFFFu;
            const bool inside = x >= rect.left() && x <= rect.right() && y >= rect.top() && y <= rect.bottom();
            if (!inside) {
                EXPECT_EQ(p, 0xFF808080u) << x << "," << y;
            }
        }
    EXPECT_TRUE(darker);
    EXPECT_TRUE(lighter);
    EXPECT_EQ(image.at(30, 15), 0xFF808080u) << "the ribbon itself is not filled";

    // Undefined or far-away control points: no crash, a representable rectangle.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN control point and control points at ±1e300 must not crash, and the rectangle must stay
    // representable and cover the whole 60-pixel width.
    osk::drawBand(image, 6.0, polyline({{nan, 1}, {2, 2}, {3, 3}, {4, 4}}), 1.0, rect);
    osk::drawBand(image, 6.0, polyline({{-1e300, 1}, {2, 2}, {3, 3}, {1e300, 4}}), 1.0, rect);
    EXPECT_LE(rect.left(), 0);
    EXPECT_GE(rect.right(), 59);
    // A single control point gives no band, and the rectangle is invalid.
    osk::drawBand(image, 6.0, polyline({{1, 1}}), 1.0, rect);
    EXPECT_FALSE(rect.isValid());
}

TEST(LineDrawingTest, PolylineSetsAreDrawnAsSmoothCurves) {
    const std::vector<PointsSequence<int>> frame = {
        [] {
            PointsSequence<int> s;
            s.points = {{5, 5}, {20, 25}, {35, 5}};
            return s;
        }(),
        [] {
            PointsSequence<int> s;
            s.points = {{2, 28}};  // a single point is never shown
            return s;
        }()};
    ImageRGBA image = blackImage(40, 30);
    osk::renderPolylineSet(frame, image, 2.0, kRed);
    // The curve passes exactly through its first point but stays above the arch interior at
    // (20,10).
    EXPECT_EQ(image.at(5, 5), kRed);
    EXPECT_NE(image.at(35, 5), kBlack);
    EXPECT_NE(image.at(20, 25), kBlack);
    EXPECT_EQ(image.at(20, 10), kBlack) << "below the arch";
    EXPECT_EQ(image.at(2, 28), kBlack);

    // The same frame in floating point draws the same picture.
    osk::PolylineSetD asDoubles;
    // Each integer sequence is converted to a double one; the rendered bytes must match exactly.
    for (const auto& s : frame) asDoubles.push_back(PointsSequence<double>(s));
    ImageRGBA same = blackImage(40, 30);
    osk::renderPolylineSet(asDoubles, same, 2.0, kRed);
    EXPECT_EQ(0, std::memcmp(image.pixels, same.pixels, image.byteSize));
}
