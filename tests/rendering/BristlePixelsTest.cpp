// The pixels of real bristle strokes, pinned against the plain way of painting
// them: the renderer's own thread steps, then the colour laid over the whole
// layer and every layer pixel composited on its own. The renderer only colours
// and composites the pixels its threads cover; the painting must not tell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "image/ColorUtils.h"
#include "image/SurfaceEffects.h"
#include "rendering/BristleBrushStrokeRenderer.h"
#include "support/BristleFixtures.h"
#include "support/TestSupport.h"

using namespace osk;

namespace {

enum class Paint { Gradient, TranslucentGradient, Flat, ColorOnly, BrightnessOnly, PenAndInk };

struct PixelsCase {
    BristleBrush::Type type;
    Paint paint;
    double penWidth;
};

// Builds the case name from the brush type's toStr text, the paint label and the pen width
// truncated to an int, so Dots with PenAndInk at 10.0 ends in "Ink10". The paints array is indexed
// by the enum value and must stay in the enum's order.
std::string caseName(const ::testing::TestParamInfo<PixelsCase>& info) {
    static const char* const paints[] = {"Gradient", "Translucent", "Flat", "ColorOnly", "Brightness", "Ink"};
    return BristleBrush(info.param.type).toStr() + paints[static_cast<int>(info.param.paint)] +
           std::to_string(static_cast<int>(info.param.penWidth));
}

class BristlePixelsTest : public ::testing::TestWithParam<PixelsCase> {
protected:
    static constexpr int size = 420;  // big enough for dots scattered 100 pixels around the curve

    // The fixture paints from two noise images made from different seeds, the style for the case's
    // brush type, and a stroke from one colour to another. The switch below changes only what the
    // case's paint mode needs.
    BristlePixelsTest()
        : painting(osk_test::makeNoiseImage(size, size, 41)),  // translucent pixels included
          photo(osk_test::makeNoiseImage(size, size, 42)),
          style(osk_test::bristleStyle(GetParam().type)),
          stroke(osk_test::strokeOf(0xFF3060E0, 0xFFE06030)) {
        // Pen width and an alpha of 220 are set before the switch, so every paint mode starts from
        // them.
        style.settings.basic.penWidth = GetParam().penWidth;
        style.settings.basic.alpha = 220;
        switch (GetParam().paint) {
            // A translucent solid colour with a nonzero colorMix makes mixed() change both
            // gradient colours that paintPlain uses.
            case Paint::TranslucentGradient:
                settings.solidColor = 0x4010F080;
                settings.colorMix = 0.4;
                break;
            // Without GradientBrushes, paintPlain fills the whole layer with the mixed average
            // colour of the stroke instead of a gradient.
            case Paint::Flat:
                style.setFlag(StyleFlag::GradientBrushes, false);
                break;
            // ColorOnly and BrightnessOnly send paintPlain's per-pixel step to blendColor and
            // blendBrightness instead of the alpha blend.
            case Paint::ColorOnly:
                style.settings.color.blendMode = BlendMode(BlendMode::ColorOnly);
                break;
            case Paint::BrightnessOnly:
                style.settings.color.blendMode = BlendMode(BlendMode::BrightnessOnly);
                break;
            // Pen and ink makes paintPlain take its early branch, which uses the style's fore and
            // back colours and intensity ramp.
            case Paint::PenAndInk:
                osk_test::enablePenAndInk(style, 0xFF101010, 0xFFF0E8E0, 160);
                break;
            case Paint::Gradient:
                break;
        }
    }

    // The thread-laying call is picked per brush type; DottedLine and any other type fall to the
    // default. Both paths are given the same seed before the threads are laid, so the threads they
    // lay can match.
    void layThreads(BristleStrkRndr& renderer, const PointsSequence<int>& curve) {
        switch (GetParam().type) {
            case BristleBrush::Pompom:
                renderer.renderRadialSegments(curve);
                break;
            case BristleBrush::LargeThreads:
                // The last argument is the noise setting taken from 100, truncated, then divided
                // by 10; a noise of 30 gives 7.0.
                renderer.renderParalellSegments(curve, 5.0, std::trunc(100.0 - style.settings.basic.noise) / 10.0);
                break;
            case BristleBrush::ShortThreads:
                renderer.renderShortSegments(curve);
                break;
            case BristleBrush::Dots:
                renderer.renderDots(curve);
                break;
            default:
                renderer.renderDottedLine(curve);
                break;
        }
    }

    uint32_t mixed(uint32_t colour) const { return interpColor(colour, settings.solidColor, settings.colorMix); }

    // Paints the stroke the plain way onto result; the stroke's layer must lie inside the painting.
    void paintPlain(ImageRGBA& result, const PointsSequence<int>& curve, uint32_t seed) {
        // The result starts as a copy of the painting, so pixels outside the layer keep their
        // values.
        result = painting;
        BristleStrkRndr renderer(photo, result, settings, false);
        renderer.setVariationSeed(seed);
        renderer.setStroke(stroke, &style, DrawMode::Spline);
        layThreads(renderer, curve);
        // The box from prepareSplines has its edges rounded half up to whole pixels, and the layer
        // spans it inclusively. With left 10.4 and right 30.6, left becomes 10 and the width
        // becomes floor(20.2 + 0.5) + 1 = 21.
        const double lineWidth = renderer.currentMetrics().lineWidth;
        const Rect<double> box = renderer.prepareSplines(lineWidth);
        const int left = static_cast<int>(std::floor(box.left() + 0.5));
        const int top = static_cast<int>(std::floor(box.top() + 0.5));
        ImageRGBA layer(static_cast<int>(std::floor(box.right() - box.left() + 0.5)) + 1,
                        static_cast<int>(std::floor(box.bottom() - box.top() + 0.5)) + 1);
        // A failed ASSERT here returns only from paintPlain, which leaves the result as the
        // painting copy.
        ASSERT_TRUE(left >= 0 && top >= 0 && left + static_cast<int>(layer.width) <= size &&
                    top + static_cast<int>(layer.height) <= size);

        // The threads go into the layer. Each layer pixel is then combined, through a ramp between
        // the back and fore colours, with the painting pixel and the photo pixel at the same
        // place.
        if (GetParam().paint == Paint::PenAndInk) {
            renderer.renderPenAndInkSegments(layer, lineWidth);
            const RampBitmap ramp(255 - style.settings.intensityRamp, style.settings.color.backColor,
                                  style.settings.color.foreColor);
            for (int y = 0; y < static_cast<int>(layer.height); ++y)
                for (int x = 0; x < static_cast<int>(layer.width); ++x) {
                    uint32_t& d = result.at(left + x, top + y);
                    d = blendPenInk(ramp, d, layer.at(x, y), photo.at(left + x, top + y));
                }
            return;
        }

        // The threads set only the layer's alpha. The colour image holds the fill for the whole
        // layer and takes that alpha before it is composited pixel by pixel.
        renderer.renderSegmentsOverAlphaChannel(layer, lineWidth);
        ImageRGBA colour(static_cast<int>(layer.width), static_cast<int>(layer.height));
        if (style.testFlag(StyleFlag::GradientBrushes)) {
            // The gradient runs from the first to the last point of the first thread, between the
            // opaque start and end colours, each passed through mixed().
            const PointsSequence<double>& first = renderer.currentThreads().front();
            fillGradient(colour, Point<int>(first[0]), Point<int>(first.last()), mixed(stroke.startColor.opaqueWord()),
                         mixed(stroke.endColor.opaqueWord()));
        } else {
            colour.clear(mixed(stroke.avgColor()));
        }
        colour.copyAlpha(layer);
        for (int y = 0; y < static_cast<int>(layer.height); ++y)
            for (int x = 0; x < static_cast<int>(layer.width); ++x) {
                uint32_t& d = result.at(left + x, top + y);
                const uint32_t s = colour.at(x, y);
                if (GetParam().paint == Paint::ColorOnly) {
                    d = blendColor(d, s);
                } else if (GetParam().paint == Paint::BrightnessOnly) {
                    d = blendBrightness(d, s);
                } else {
                    // Source-over per channel with integer division, keeping the destination's
                    // alpha. With a source channel of 200, alpha 128 and a destination of 100, the
                    // result is (25600 + 12700) / 255 = 150.
                    const uint32_t a = s >> 24;
                    uint32_t out = d & 0xFF000000u;
                    for (int shift : {0, 8, 16})
                        out |= ((((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a)) / 255) << shift;
                    d = out;
                }
            }
    }

    // The painting and photo are never written. Each paint works on its own copy of the painting.
    ImageRGBA painting;
    ImageRGBA photo;
    ApplySettings settings;
    Style style;
    StrokeData stroke;
};

// Each curve is painted both ways with the same seed. The inside count from the comparison must
// exceed 100, so a stroke that paints almost nothing cannot match trivially. The two images must
// then agree byte for byte.
TEST_P(BristlePixelsTest, StrokesPaintThePixelsOfThePlainComposite) {
    const auto curves = {osk_test::curveOf({{180, 200}, {200, 215}, {220, 205}, {240, 220}}),
                         osk_test::curveOf({{230, 160}, {215, 190}, {200, 230}, {190, 262}})};
    uint32_t seed = 7;
    for (const auto& curve : curves) {
        ImageRGBA expected;
        paintPlain(expected, *curve, seed);
        ImageRGBA painted(painting);
        BristleStrkRndr renderer(photo, painted, settings, false);
        renderer.setVariationSeed(seed);
        ASSERT_TRUE(renderer.draw(stroke, curve, &style, DrawMode::Spline).isValid());
        const osk_test::PixelChanges changes = osk_test::compareImages(painting, painted, painting.extent());
        EXPECT_GT(changes.inside, 100);
        ASSERT_EQ(0, std::memcmp(expected.pixels, painted.pixels, painted.byteSize)) << "curve " << seed;
        // The two curves use seeds 7 and 8, and the same seed goes to both paths for each curve.
        ++seed;
    }
}

// Each brush type runs with Gradient at width 1, once with another paint mode at width 10, and
// once with pen and ink at alternating widths.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, BristlePixelsTest,
    ::testing::Values(
        PixelsCase{BristleBrush::Pompom, Paint::Gradient, 1.0}, PixelsCase{BristleBrush::LargeThreads, Paint::Gradient, 1.0},
        PixelsCase{BristleBrush::ShortThreads, Paint::Gradient, 1.0}, PixelsCase{BristleBrush::Dots, Paint::Gradient, 1.0},
        PixelsCase{BristleBrush::DottedLine, Paint::Gradient, 1.0},
        PixelsCase{BristleBrush::Pompom, Paint::TranslucentGradient, 10.0},
        PixelsCase{BristleBrush::LargeThreads, Paint::Flat, 10.0},
        PixelsCase{BristleBrush::ShortThreads, Paint::ColorOnly, 10.0},
        PixelsCase{BristleBrush::Dots, Paint::BrightnessOnly, 10.0},
        PixelsCase{BristleBrush::DottedLine, Paint::TranslucentGradient, 10.0},
        PixelsCase{BristleBrush::Pompom, Paint::PenAndInk, 1.0}, PixelsCase{BristleBrush::LargeThreads, Paint::PenAndInk, 10.0},
        PixelsCase{BristleBrush::ShortThreads, Paint::PenAndInk, 1.0}, PixelsCase{BristleBrush::Dots, Paint::PenAndInk, 10.0},
        PixelsCase{BristleBrush::DottedLine, Paint::PenAndInk, 1.0}),
    caseName);

}  // namespace
