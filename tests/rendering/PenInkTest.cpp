// Pen-and-ink hatching: the two-tone thread layer, the ramp cache and the ink
// colours of whole strokes.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <stdexcept>

#include "image/ColorUtils.h"
#include "rendering/BristleBrushStrokeRenderer.h"
#include "rendering/penInkHalftone.h"
#include "support/BristleFixtures.h"
#include "support/TestSupport.h"

using namespace osk;

namespace {

PointsSequence<double> horizontal(double y, std::initializer_list<double> xs) {
    PointsSequence<double> line;
    for (double x : xs) line.add(Point<double>(x, y));
    return line;
}

TEST(PenInkLayerTest, AlternateThreadsTakeTheTwoGreys) {
    const PolylineSetD threads = {horizontal(10.5, {5, 55}), horizontal(30.5, {5, 55}), horizontal(50.5, {5, 55})};
    for (bool pairs : {false, true}) {
        ImageRGBA layer(60, 60);  // opaque black: the drawing must clear it first
        drawTwoToneThreads(layer, 4.0, threads, pairs, 200, 90);
        EXPECT_EQ(layer.at(30, 10), 0xFF5A5A5Au);  // thread 0: even grey
        EXPECT_EQ(layer.at(30, 30), 0xFFC8C8C8u);  // thread 1: odd grey
        EXPECT_EQ(layer.at(30, 50), 0xFF5A5A5Au);
        EXPECT_EQ(layer.at(30, 20), 0u);
    }
}

TEST(PenInkLayerTest, PairModeLeavesTheGapsBetweenPairs) {
    const PolylineSetD threads = {horizontal(20.5, {5, 20, 40, 55})};
    ImageRGBA pairs(60, 40), polyline(60, 40);
    drawTwoToneThreads(pairs, 3.0, threads, true, 0, 255);
    drawTwoToneThreads(polyline, 3.0, threads, false, 0, 255);
    EXPECT_EQ(pairs.at(10, 20), 0xFFFFFFFFu);
    EXPECT_EQ(pairs.at(30, 20), 0u);  // between points 1 and 2
    EXPECT_EQ(polyline.at(30, 20), 0xFFFFFFFFu);
}

TEST(PenInkRampCacheTest, RebuildsWhenTheSettingsChange) {
    PenInkRampCache cache;
    const uint32_t black = 0xFF000000, white = 0xFFFFFFFF, red = 0xFF0000FF;
    EXPECT_EQ(cache.get(100, white, black).image.at(255, 255), black);
    EXPECT_EQ(cache.get(100, white, red).image.at(255, 255), red);
    EXPECT_EQ(cache.get(100, black, red).image.at(0, 0), black);
    const RampBitmap& ramp = cache.get(255, black, red);
    EXPECT_EQ(ramp.threshold, 255);
    EXPECT_EQ(ramp.image.at(0, 0), black);
    EXPECT_EQ(&cache.get(255, black, red), &ramp);  // unchanged settings: the same table
}

class PenInkStrokeTest : public ::testing::Test {
protected:
    PenInkStrokeTest() : canvas(160, 120), photo(160, 120) {
        canvas.clear(0xFFFFFFFF);
        style = osk_test::bristleStyle(BristleBrush::LargeThreads);
        style.settings.basic.penWidth = 20.0;
    }

    Rect<int> paint(ImageRGBA& result) {
        result = canvas;
        BristleStrkRndr renderer(photo, result, settings, false);
        renderer.setVariationSeed(5);
        return renderer.draw(osk_test::strokeOf(0xFF30C060, 0xFF30C060), osk_test::curveOf({{20, 40}, {80, 80}, {140, 60}}),
                             &style, DrawMode::Spline);
    }

    ApplySettings settings;
    ImageRGBA canvas;
    ImageRGBA photo;
    Style style;
};

TEST_F(PenInkStrokeTest, InkComesFromTheRampNotTheStrokeColour) {
    // Intensity 255 puts the whole ramp on the foreground colour: every inked pixel lies
    // between the white paper and red, whatever the stroke's green colour.
    osk_test::enablePenAndInk(style, 0xFF0000FF, 0xFF00FF00, 255);
    photo.clear(0xFFFFFFFF);
    ImageRGBA result;
    const Rect<int> rect = paint(result);
    ASSERT_TRUE(rect.isValid());
    long inked = 0;
    for (std::size_t i = 0; i < result.pixelCount(); ++i) {
        const uint32_t p = result.pixels[i];
        if (p == 0xFFFFFFFF) continue;
        ++inked;
        EXPECT_EQ(p & 0xFF, 0xFFu);
        EXPECT_EQ((p >> 8) & 0xFF, (p >> 16) & 0xFF);
    }
    EXPECT_GT(inked, 100);
}

TEST_F(PenInkStrokeTest, PhotographSelectsAlongTheRamp) {
    // Intensity 192 (threshold 63): the ramp is the background colour below 63 and the
    // foreground above. A white photograph lifts every lookup into the foreground, a
    // black one leaves the faint thread edges in the background colour.
    osk_test::enablePenAndInk(style, 0xFF0000FF, 0xFF00FF00, 192);
    for (uint32_t photoColour : {0xFFFFFFFFu, 0xFF000000u}) {
        photo.clear(photoColour);
        ImageRGBA result;
        ASSERT_TRUE(paint(result).isValid());
        long greenish = 0;
        for (std::size_t i = 0; i < result.pixelCount(); ++i) {
            const uint32_t p = result.pixels[i];
            greenish += p != 0xFFFFFFFF && ((p >> 8) & 0xFF) > (p & 0xFF);
        }
        if (photoColour == 0xFFFFFFFF)
            EXPECT_EQ(greenish, 0);
        else
            EXPECT_GT(greenish, 0);
    }
}

TEST_F(PenInkStrokeTest, PhotographOfAnotherSizeIsRefusedWithoutPainting) {
    osk_test::enablePenAndInk(style, 0xFF000000, 0xFFFFFFFF, 192);
    photo = ImageRGBA(10, 10);
    ImageRGBA result;
    EXPECT_THROW(paint(result), std::runtime_error);
    EXPECT_EQ(0, std::memcmp(canvas.pixels, result.pixels, canvas.byteSize));
}

}  // namespace
