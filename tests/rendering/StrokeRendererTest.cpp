/*
 * Checks how StrokeRenderer hands a stroke to a concrete renderer and how drawOrNothing turns
 * failures into an empty result. Dispatch tests paint once through StrokeRenderer and once through
 * the expected concrete renderer, each on its own copy of the fixture's destination, then demand
 * the same returned rectangle and identical pixels. Normal styles go to the bitmap renderer the
 * algorithm names, and bristle styles go to the bristle renderer whatever the algorithm. A missing
 * brush or curve paints nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "db/sqlite/sqlite3x_exception.h"
#include "objects/StockBitmaps.h"
#include "rendering/BitmapBrushNewRenderer.h"
#include "rendering/BitmapBrushStrokeRenderer.h"
#include "rendering/BristleBrushStrokeRenderer.h"
#include "rendering/StrokeRenderer.h"
#include "support/StrokeFixtures.h"

namespace {

using osk::Point;
using osk::Rect;
using osk::StrokeRenderer;

// The rectangle that every path painting nothing returns; tests compare against it directly.
const Rect<int> kEmpty(Rect<int>::Empty);

TEST(DrawOrNothing, OnlyMemoryExhaustionLeavesTheStroke) {
    const Rect<int> painted(3, 4, 10, 12);
    EXPECT_EQ(osk::drawOrNothing([&] { return painted; }), painted);

    // Every kind of failure other than memory exhaustion must come back as the empty rectangle
    // rather than propagate, including a thrown int that is no exception class at all.
    const std::function<Rect<int>()> failures[] = {
        [&]() -> Rect<int> { throw std::runtime_error("Image not found:0123"); },
        [&]() -> Rect<int> { throw std::out_of_range("index"); },
        [&]() -> Rect<int> { throw sqlite3x::database_error("disk I/O error"); },
        [&]() -> Rect<int> { throw 42; },
    };
    for (const auto& failure : failures) EXPECT_EQ(osk::drawOrNothing(failure), kEmpty);

    // std::bad_alloc itself is rethrown, so the caller still sees memory exhaustion.
    EXPECT_THROW(osk::drawOrNothing([]() -> Rect<int> { throw std::bad_alloc(); }), std::bad_alloc);
    // Array-size errors are allocation failures too.
    EXPECT_THROW(osk::drawOrNothing([]() -> Rect<int> { throw std::bad_array_new_length(); }), std::bad_alloc);
}

class StrokeRendererTest : public ::testing::Test {
protected:
    osk_test::PaintingFixture fixture{200, 150};
    const osk::StrokeData stroke = osk_test::makeStrokeData(0xFF2040C0u, 0xFFC04020u);

    std::shared_ptr<osk::PointsSequence<int>> arc() const {
        return osk_test::makeArc(Point<int>(40, 60), Point<int>(150, 90), 20);
    }
    // Paints into the given image, not the fixture's destination, which stays untouched as the
    // reference for before-and-after comparisons.
    StrokeRenderer makeRenderer(osk::ImageRGBA& destination) {
        return StrokeRenderer(fixture.brushes, fixture.textures, fixture.source, destination, fixture.settings, false);
    }
    // Turns a test style into a large-threads bristle style; the brush ID passed in is kept, so an
    // ID absent from the collection shows that the bitmap path is not taken.
    static osk::Style bristleStyle(const osk::UniqueID& brush) {
        osk::Style style = osk_test::makeTestStyle(brush);
        style.settings.basic.brushMode = osk::BrushMode(osk::BrushMode::Bristle);
        style.settings.advanced.bristleBrushType = osk::BristleBrush(osk::BristleBrush::LargeThreads);
        return style;
    }
};

TEST_F(StrokeRendererTest, NormalStylesGoToTheRendererTheAlgorithmNames) {
    const osk::Style style = osk_test::makeTestStyle();

    for (auto algorithm : {StrokeRenderer::BitmapStroke, StrokeRenderer::BitmapNew}) {
        SCOPED_TRACE(algorithm);
        // Each algorithm starts from a fresh copy, so pixels from the previous iteration cannot
        // leak into the comparison.
        osk::ImageRGBA dispatched(fixture.destination);
        StrokeRenderer renderer = makeRenderer(dispatched);
        const Rect<int> rect = renderer.draw(stroke, arc(), style, osk::CurveType::Bezier, algorithm);

        osk::ImageRGBA direct(fixture.destination);
        Rect<int> expected;
        if (algorithm == StrokeRenderer::BitmapStroke) {
            osk::BitmapStrkRndr bitmap(fixture.brushes, fixture.textures, fixture.source, direct, fixture.settings,
                                       false);
            expected = bitmap.draw(stroke, arc(), &style, osk::DrawMode::Bezier);
        } else {
            osk::BitmapNewRndr bitmapNew(fixture.brushes, fixture.textures, fixture.source, direct, fixture.settings,
                                         false);
            expected = bitmapNew.draw(stroke, arc(), &style, osk::DrawMode::Bezier);
        }
        ASSERT_TRUE(rect.isValid());
        EXPECT_EQ(rect, expected);
        // An empty changed rectangle between the two copies means the dispatched renderer wrote
        // exactly the same pixels.
        EXPECT_EQ(osk_test::changedRect(direct, dispatched), kEmpty) << "pixels differ from the renderer's own";
        // Every changed pixel must lie inside the returned rectangle, so the rectangle bounds all
        // the painting.
        EXPECT_TRUE(osk_test::changesInside(fixture.destination, dispatched, rect));
    }
}

TEST_F(StrokeRendererTest, BristleStylesGoToTheBristleRendererWhateverTheAlgorithm) {
    // A brush the collection does not hold: the bitmap-brush renderer would
    // fail on it, the bristle renderer takes no brush at all.
    const osk::Style style = bristleStyle(osk::UniqueID(0x12345u, 1u, 2u, 3u));

    for (auto algorithm : {StrokeRenderer::BitmapStroke, StrokeRenderer::BitmapNew}) {
        SCOPED_TRACE(algorithm);
        osk::ImageRGBA dispatched(fixture.destination);
        StrokeRenderer renderer = makeRenderer(dispatched);
        // Both bristle renderers get seed 7; without the same seed their randomised bristle
        // variation would not give identical pixels.
        renderer.bristle->setVariationSeed(7);
        const Rect<int> rect = renderer.draw(stroke, arc(), style, osk::CurveType::Spline, algorithm);

        osk::ImageRGBA direct(fixture.destination);
        osk::BristleStrkRndr bristle(fixture.source, direct, fixture.settings, false);
        bristle.setVariationSeed(7);
        const Rect<int> expected = bristle.draw(stroke, arc(), &style, osk::DrawMode::Spline);

        ASSERT_TRUE(rect.isValid());
        EXPECT_EQ(rect, expected);
        EXPECT_EQ(osk_test::changedRect(direct, dispatched), kEmpty);
    }
}

TEST_F(StrokeRendererTest, AMissingBrushPaintsNothing) {
    const osk::Style style = osk_test::makeTestStyle(osk::UniqueID(0x12345u, 1u, 2u, 3u));
    osk::ImageRGBA painting(fixture.destination);
    StrokeRenderer renderer = makeRenderer(painting);

    // The bitmap renderer's failure on the unknown brush is swallowed into the empty rectangle,
    // and the painting stays unchanged.
    EXPECT_EQ(renderer.draw(stroke, arc(), style, osk::CurveType::Bezier, StrokeRenderer::BitmapStroke), kEmpty);
    EXPECT_EQ(osk_test::changedRect(fixture.destination, painting), kEmpty);

    // The renderer goes on working for the next stroke.
    const osk::Style good = osk_test::makeTestStyle();
    EXPECT_TRUE(renderer.draw(stroke, arc(), good, osk::CurveType::Bezier, StrokeRenderer::BitmapStroke).isValid());
}

TEST_F(StrokeRendererTest, NoCurveNoStroke) {
    const osk::Style style = osk_test::makeTestStyle();
    osk::ImageRGBA painting(fixture.destination);
    StrokeRenderer renderer = makeRenderer(painting);
    for (auto algorithm : {StrokeRenderer::BitmapStroke, StrokeRenderer::BitmapNew}) {
        // A null curve and an empty point sequence both give the empty rectangle, for each
        // algorithm and for both curve types.
        EXPECT_EQ(renderer.draw(stroke, nullptr, style, osk::CurveType::Bezier, algorithm), kEmpty);
        EXPECT_EQ(renderer.draw(stroke, std::make_shared<osk::PointsSequence<int>>(), style, osk::CurveType::Spline,
                                algorithm),
                  kEmpty);
    }
    // Checked once after all four calls: none of them changed a pixel.
    EXPECT_EQ(osk_test::changedRect(fixture.destination, painting), kEmpty);
}

}  // namespace
