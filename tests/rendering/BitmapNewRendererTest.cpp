/*
 * Exercises the spline bitmap renderer from the bottom up. It covers PixelCopier's bilinear
 * sampling and weighted splatting into a layer, then copyThickSpline laying brush copies across a
 * stroke's width, then BitmapNewRndr::draw on a shared painting fixture. Brushes are built as
 * opaque greys, so a pixel's low byte is its value, and layers are read back through that byte.
 * The drawing tests check four things: every change falls inside the returned rectangle, the
 * rectangle stays within the painting, seeded runs repeat exactly, and degenerate input paints
 * nothing.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "rendering/BitmapBrushNewRenderer.h"
#include "support/StrokeFixtures.h"

using osk::BitmapNewRndr;
using osk::DrawMode;
using osk::ImageRGBA;
using osk::Point;
using osk::PointsSequence;
using osk::Rect;
using osk::StyleFlag;
using osk_test::flagBit;
using osk_test::makeCurve;
using osk_test::PaintingFixture;

namespace {

// A grey brush whose pixel (x, y) is value(x, y).
template <typename Fn>
ImageRGBA makeBrush(int width, int height, Fn value) {
    // Alpha is set to 0xFF and the same value goes into all three colour bytes, so any one byte
    // gives the brush value.
    ImageRGBA brush(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t v = static_cast<uint32_t>(value(x, y));
            brush.at(x, y) = 0xFF000000u | v << 16 | v << 8 | v;
        }
    return brush;
}

// Largest low byte over the image, which is 0 for an untouched cleared layer. Serves as a quick
// test of whether anything was painted.
int maxLow(const ImageRGBA& image) {
    int m = 0;
    for (size_t i = 0; i < image.pixelCount(); ++i) m = std::max(m, static_cast<int>(image.pixels[i] & 0xFF));
    return m;
}

}  // namespace

TEST(BitmapNewPixelCopier, SamplesTheBrushBilinearlyAroundPixelCentres) {
    const ImageRGBA brush = makeBrush(4, 3, [](int x, int y) { return 10 * x + 100 * y; });
    ImageRGBA layer(8, 8);
    const PixelCopier copier(brush, layer, 255);
    // Integer coordinates read the pixel itself: 10 * 2 + 100 * 1 = 120.
    EXPECT_EQ(copier.sampleAt(2, 1), 120);
    // Fractional results round half up, as 5 here and 13 below show.
    EXPECT_EQ(copier.sampleAt(0.5, 0), 5);     // halfway between columns 0 and 1
    EXPECT_EQ(copier.sampleAt(1.25, 0), 13);   // 10 * 0.75 + 20 * 0.25 = 12.5
    EXPECT_EQ(copier.sampleAt(1, 1.5), 160);   // halfway between rows 1 and 2
    EXPECT_EQ(copier.sampleAt(0.75, 0.25), 33);  // 7.5 + 25
    // Off the brush the nearest edge is read.
    EXPECT_EQ(copier.sampleAt(9, 1), 130);
    EXPECT_EQ(copier.sampleAt(-4, -4), 0);
    // A NaN coordinate gives 0 rather than an edge value; column 0 of row 1 would read 100.
    EXPECT_EQ(copier.sampleAt(std::numeric_limits<double>::quiet_NaN(), 1), 0);
}

TEST(BitmapNewPixelCopier, SplatsWithWeightsAndKeepsTheLargerValue) {
    const ImageRGBA brush = makeBrush(4, 4, [](int, int) { return 255; });
    ImageRGBA layer(6, 6);
    layer.clear(0);
    PixelCopier copier(brush, layer, 255);
    copier.set_pixel(2, 2, 200);
    // The value becomes the whole pixel word, with no alpha or colour bytes added around it.
    EXPECT_EQ(layer.at(2, 2), 200u);
    EXPECT_EQ(layer.at(3, 2), 0u);
    // Keep-the-maximum rule: a smaller value over an existing one changes nothing.
    copier.set_pixel(2, 2, 90);  // lower: kept
    EXPECT_EQ(layer.at(2, 2), 200u);
    // x = 3.5 gives each of the two neighbouring columns half of 100.
    copier.set_pixel(3.5, 4, 100);  // split between columns 3 and 4
    EXPECT_EQ(layer.at(3, 4), 50u);
    EXPECT_EQ(layer.at(4, 4), 50u);
    // The word is reduced to its low byte when touched.
    layer.at(1, 1) = 0xAB123410u;
    copier.set_pixel(1, 1, 5);
    EXPECT_EQ(layer.at(1, 1), 0x10u);
    // A splat past the last column does not wrap into the next row.
    copier.set_pixel(5.5, 2, 200);
    EXPECT_EQ(layer.at(0, 3), 0u);
    // The in-range half lands on column 5, and the other half is dropped instead of being written
    // at (0, 3).
    EXPECT_EQ(layer.at(5, 2), 100u);
}

TEST(BitmapNewPixelCopier, CopiesOnlyClearOfTheLayerEdge) {
    const ImageRGBA brush = makeBrush(4, 4, [](int, int) { return 255; });
    ImageRGBA layer(10, 10);
    layer.clear(0);
    PixelCopier copier(brush, layer, 255);
    copier.max_t(1);
    // Points one pixel from each of the four edges, and a NaN position, must all be refused before
    // any write, so the layer stays at zero.
    for (const Point<double>& p : {Point<double>(1, 5), Point<double>(5, 1), Point<double>(9, 5), Point<double>(5, 9),
                                   Point<double>(std::numeric_limits<double>::quiet_NaN(), 5)})
        copier.copy(0.5, p);
    EXPECT_EQ(maxLow(layer), 0);
    copier.intensity = 128;
    copier.copy(0.5, Point<double>(4, 4));
    EXPECT_EQ(layer.at(4, 4), 128u);  // 255 * 128 / 255
    EXPECT_EQ(layer.at(5, 5), 128u);  // and one pixel up and right
}

TEST(BitmapNewThickSpline, OneLineStrokeCopiesBrushRowsTwoAndThreeQuarters) {
    // A width-1 stroke lays copies at offsets -0.5 and 0.25, reading brush rows
    // 2 and 0.75 * (11 - 3) + 2 = 8 exactly: only brushes with ink on those rows leave a mark.
    for (int inkedRow = 0; inkedRow < 11; ++inkedRow) {
        // Only one brush row carries ink, so any mark on the layer shows that the stroke read that
        // row.
        const ImageRGBA brush = makeBrush(20, 11, [&](int, int y) { return y == inkedRow ? 200 : 0; });
        ImageRGBA layer(40, 30);
        layer.clear(0);
        PointsSequence<double> line;
        line.add(5.0, 10.0);
        line.add(25.0, 10.0);
        copyThickSpline(line, 0.75, brush, layer, 1, 255, true);
        EXPECT_EQ(maxLow(layer) > 0, inkedRow == 2 || inkedRow == 8) << inkedRow;
    }
}

TEST(BitmapNewThickSpline, CopiesSpanTheWidthAndFollowTheCurve) {
    const ImageRGBA brush = makeBrush(30, 20, [](int, int) { return 255; });
    // Both smoothing settings must meet the same coverage rules.
    for (bool smooth : {true, false}) {
        ImageRGBA layer(60, 60);
        layer.clear(0);
        PointsSequence<double> path;
        for (const Point<double>& p : {Point<double>(10, 30), Point<double>(25, 24), Point<double>(40, 30),
                                       Point<double>(50, 40)})
            path.add(p);
        // Width 8 and intensity 255 on a path whose second point is (25, 24).
        copyThickSpline(path, 0.75, brush, layer, 8, 255, smooth);
        // Across the stroke at x = 25 the copies cover y = 24 +- 4 without gaps.
        for (int y = 21; y <= 27; ++y) EXPECT_GT(layer.at(25, y) & 0xFF, 0u) << smooth << " " << y;
        // Ten pixels above and below the path stay clear, so the copies do not reach past the
        // stroke's width.
        EXPECT_EQ(layer.at(25, 14) & 0xFF, 0u);
        EXPECT_EQ(layer.at(25, 34) & 0xFF, 0u);
        // (49, 39) lies on the last segment towards (50, 40), which shows the copies follow the
        // path to its end.
        EXPECT_GT(layer.at(49, 39) & 0xFF, 0u);
    }
}

namespace {

Rect<int> drawNew(PaintingFixture& f, const osk::Style& style, std::shared_ptr<osk::PointsSequence<int>> curve,
                  float pressure = 1.0f, uint32_t seed = 0) {
    // The constructor's last flag is passed as false. A zero seed skips setRandomSeed, so only
    // calls with a nonzero seed fix the random sequence. Every draw here is in Spline mode with
    // two fixed colours.
    BitmapNewRndr renderer(f.brushes, f.textures, f.source, f.destination, f.settings, false);
    if (seed) renderer.setRandomSeed(seed);
    return renderer.draw(osk_test::makeStrokeData(0xFF1060C0, 0xFF20A040, pressure), std::move(curve), &style,
                         DrawMode::Spline);
}

}  // namespace

TEST(BitmapNewRendering, ChangesExactlyWithinTheReturnedRectangleAndRepeats) {
    // Each combination of flags, smoothing and curve is drawn twice from fresh fixtures with seed
    // 11. Each run must change something, all of it inside the returned rectangle, and the second
    // run must match the first pixel for pixel.
    const int gradient = flagBit(StyleFlag::GradientBrushes), textured = flagBit(StyleFlag::TexturedBrushes),
              relief = flagBit(StyleFlag::Brushes3D);
    const int flagSets[] = {0, gradient, gradient | textured | relief};
    const std::vector<std::vector<Point<int>>> curves = {
        {{30, 40}, {160, 120}},
        {{30, 30}, {70, 50}, {100, 40}, {130, 80}, {120, 120}},
        {{200, 20}, {200, 20}, {150, 60}, {150, 60}, {90, 150}},  // repeated points
    };
    for (int flags : flagSets)
        for (bool smooth : {true, false})
            for (const auto& points : curves) {
                SCOPED_TRACE(testing::Message() << flags << " " << smooth << " " << points.size());
                ImageRGBA results[2];
                for (int run = 0; run < 2; ++run) {
                    PaintingFixture f;
                    f.destination = f.source;
                    f.settings.freehandSmooth = smooth;
                    const ImageRGBA before(f.destination);
                    osk::Style style = osk_test::makeTestStyle(osk::bristleFlatBrushUID(), flags);
                    // Hue variation draws from the random source, so the equal-results check
                    // relies on the fixed seed.
                    style.settings.color.hueVar = 40;
                    const Rect<int> rect = drawNew(f, style, makeCurve(points), 0.9f, 11);
                    ASSERT_TRUE(rect.isValid());
                    EXPECT_TRUE(osk_test::changedRect(before, f.destination).isValid());
                    EXPECT_TRUE(osk_test::changesInside(before, f.destination, rect));
                    results[run] = f.destination;
                }
                // changedRect returns an invalid rectangle exactly when no pixel differs between
                // the two runs.
                EXPECT_FALSE(osk_test::changedRect(results[0], results[1]).isValid());
            }
}

TEST(BitmapNewRendering, CurveMovesIntoLayerCoordinatesAndRectangleHasAMargin) {
    PaintingFixture f;
    osk::Style style = osk_test::makeTestStyle();
    style.settings.basic.renderWidth = 10;
    // The curve is shared with draw, which rewrites its points in place.
    auto curve = makeCurve({{50, 60}, {150, 60}});
    const Rect<int> rect = drawNew(f, style, curve);
    // Bounds of the offsets at -5 and +5: (50, 55)-(150, 65); the layer starts 5 pixels before.
    EXPECT_EQ((*curve)[0], Point<int>(5, 10));
    EXPECT_EQ(curve->last(), Point<int>(105, 10));
    EXPECT_EQ(rect, Rect<int>(45, 50, 155, 70));
}

TEST(BitmapNewRendering, TinyOrDegenerateStrokesPaintNothing) {
    struct Case {
        const char* name;
        std::vector<Point<int>> points;
        double width;
        float scale;
    };
    // Coordinates of a billion put the curve far outside any painting and close to the int range.
    const int big = 1000000000;
    const Case cases[] = {
        {"empty", {}, 12, 1},
        {"one point, narrow", {{50, 50}}, 2, 1},
        {"short and narrow", {{50, 50}, {52, 50}}, 2, 1},
        {"far away", {{big, big}, {-big, big}, {big, -big}}, 12, 1},
        {"huge span", {{10, 10}, {50000, 10}}, 12, 1},
        {"off the painting", {{1000, 1000}, {1100, 1040}}, 12, 1},
        {"nan scale", {{40, 40}, {160, 120}}, 12, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintingFixture f;
        f.settings.scale = c.scale;
        const ImageRGBA before(f.destination);
        osk::Style style = osk_test::makeTestStyle();
        style.settings.basic.renderWidth = c.width;
        // Every case must return an invalid rectangle and leave the destination untouched.
        EXPECT_FALSE(drawNew(f, style, makeCurve(c.points)).isValid());
        EXPECT_FALSE(osk_test::changedRect(before, f.destination).isValid());
    }
}

TEST(BitmapNewRendering, OddInputStaysInsideThePainting) {
    struct Case {
        const char* name;
        std::vector<Point<int>> points;
        double width;
        float pressure;
    };
    const Case cases[] = {
        {"one point, wide", {{50, 50}}, 12, 1},
        {"coincident", {{60, 60}, {60, 60}, {60, 60}}, 12, 1},
        {"zero width", {{40, 40}, {160, 120}}, 0, 1},
        {"negative width", {{40, 40}, {160, 120}}, -20, 1},
        {"nan pressure", {{40, 40}, {160, 120}}, 12, std::numeric_limits<float>::quiet_NaN()},
        {"over the edges", {{-50, -40}, {120, 90}, {400, 300}}, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintingFixture f;
        const ImageRGBA before(f.destination);
        // These cases also run with the texture and 3D flags set.
        osk::Style style = osk_test::makeTestStyle(osk::softRoundBrushUID(),
                                                   flagBit(StyleFlag::TexturedBrushes) | flagBit(StyleFlag::Brushes3D));
        style.settings.basic.renderWidth = c.width;
        const Rect<int> rect = drawNew(f, style, makeCurve(c.points), c.pressure);
        // A case may paint or not. The only rules are that any change lies inside the rectangle
        // and the rectangle lies within the painting, with left <= right and top <= bottom when it
        // is valid.
        EXPECT_TRUE(osk_test::changesInside(before, f.destination, rect));
        osk_test::expectWithinPainting(rect, f.destination);
        if (rect.isValid()) {
            EXPECT_LE(rect.left(), rect.right());
            EXPECT_LE(rect.top(), rect.bottom());
        }
    }
}

TEST(BitmapNewRendering, MissingBrushFallsBackButMissingTextureFails) {
    {
        PaintingFixture f;
        osk::Style style = osk_test::makeTestStyle();
        // An identifier that is not in the brush set still draws, so the renderer falls back to
        // another brush.
        style.settings.basic.brushes = {osk::UniqueID(1, 2, 3, 4)};
        EXPECT_TRUE(drawNew(f, style, makeCurve({{40, 40}, {160, 120}})).isValid());
    }
    {
        PaintingFixture f;
        const ImageRGBA before(f.destination);
        osk::Style style = osk_test::makeTestStyle(osk::softRoundBrushUID(), flagBit(StyleFlag::TexturedBrushes));
        style.settings.basic.textureUID = osk::UniqueID(1, 2, 3, 4);
        // An unknown texture with TexturedBrushes set throws std::runtime_error. The next check
        // shows the lookup fails before any pixel is written.
        EXPECT_THROW(drawNew(f, style, makeCurve({{40, 40}, {160, 120}})), std::runtime_error);
        EXPECT_FALSE(osk_test::changedRect(before, f.destination).isValid());
    }
}
