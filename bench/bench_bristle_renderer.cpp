// Bristle and pen-and-ink strokes per second on a 2-megapixel painting, with a
// style of width 12 and length 59.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "image/ImageRGBA.h"
#include "objects/style.h"
#include "rendering/BristleBrushStrokeRenderer.h"

namespace {

// 1632 × 1224 = 1,997,568 pixels.
constexpr int canvasWidth = 1632;
constexpr int canvasHeight = 1224;  // 2.0 megapixels
constexpr int lineLength = 59;

// A smooth colour field standing in for a photograph.
osk::ImageRGBA makePhoto() {
    // Red rises with x from 0 to 254, green rises with y, and blue follows a sine of x + y. It
    // repeats about every 628 pixels, and 127.5 ± 127.5 keeps it in [0, 255]. Blue is packed at
    // bit 16, green at 8, red at 0.
    osk::ImageRGBA photo(canvasWidth, canvasHeight);
    for (int y = 0; y < canvasHeight; ++y)
        for (int x = 0; x < canvasWidth; ++x) {
            const uint32_t r = (x * 255) / canvasWidth;
            const uint32_t g = (y * 255) / canvasHeight;
            const uint32_t b = static_cast<uint32_t>(127.5 + 127.5 * std::sin((x + y) * 0.01));
            photo.at(x, y) = 0xFF000000u | b << 16 | g << 8 | r;
        }
    return photo;
}

// Four control points of gently curved strokes of about the line length, spread over the painting.
std::vector<std::shared_ptr<osk::PointsSequence<int>>> makeCurves() {
    // Fixed seed 7, so every run draws the same 1024 curves.
    std::mt19937 rng(7);
    // The start range leaves 40 pixels before and 100 after. A stroke of three 59/3-pixel segments
    // therefore cannot leave the canvas. The upper bound of turn is close to 2π.
    std::uniform_real_distribution<double> x(40.0, canvasWidth - 100.0), y(40.0, canvasHeight - 100.0), turn(0.0, 6.283);
    std::vector<std::shared_ptr<osk::PointsSequence<int>>> curves;
    for (int i = 0; i < 1024; ++i) {
        const double angle = turn(rng);
        // Each segment turns bend radians further than the one before. bend = 0.4·sin(3·angle), so
        // strokes in some directions curve one way, others the other way, and some stay nearly
        // straight.
        const double bend = 0.4 * std::sin(angle * 3.0);
        auto curve = std::make_shared<osk::PointsSequence<int>>();
        osk::Point<double> p(x(rng), y(rng));
        for (int k = 0; k < 4; ++k) {
            curve->add(p);
            const double a = angle + bend * k;
            p = osk::Point<double>(p.x + lineLength / 3.0 * std::cos(a), p.y + lineLength / 3.0 * std::sin(a));
        }
        curves.push_back(curve);
    }
    return curves;
}

void strokes(benchmark::State& state, osk::BristleBrush::Type type, bool penAndInk) {
    // Statics: the photo and curves are built on the first call and shared by all eight captured
    // benchmarks, outside any timing.
    static const osk::ImageRGBA photo = makePhoto();
    static const auto curves = makeCurves();
    // A fresh canvas for each benchmark, cleared to the same light grey that pen-and-ink uses as
    // its back colour.
    osk::ImageRGBA canvas(canvasWidth, canvasHeight);
    canvas.clear(0xFFF0F0F0);
    osk::ApplySettings settings;
    osk::Style style;
    style.settings.basic.brushMode = osk::BrushMode(osk::BrushMode::Bristle);
    style.settings.advanced.bristleBrushType = osk::BristleBrush(type);
    style.settings.basic.renderWidth = 12.0;
    style.settings.basic.lineLength = lineLength;
    if (penAndInk) {
        style.settings.basic.flags |= 1 << osk::StyleFlag::PenAndInk;
        style.settings.color.foreColor = 0xFF202020;
        style.settings.color.backColor = 0xFFF0F0F0;
    }
    osk::BristleStrkRndr renderer(photo, canvas, settings, false);
    osk::StrokeData data;
    // Only these two channels are set. The other channels keep whatever StrokeData sets by
    // default.
    data.startColor.c0 = 200;
    data.endColor.c2 = 180;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.draw(data, curves[i], &style, osk::DrawMode::Bezier));
        // Wraps to the first curve after 1024 strokes.
        i = (i + 1) % curves.size();
    }
    // One item per stroke, for strokes per second.
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Each capture names one brush type; the last three repeat three of the types with pen-and-ink
// turned on.
BENCHMARK_CAPTURE(strokes, Pompom, osk::BristleBrush::Pompom, false);
BENCHMARK_CAPTURE(strokes, LargeThreads, osk::BristleBrush::LargeThreads, false);
BENCHMARK_CAPTURE(strokes, ShortThreads, osk::BristleBrush::ShortThreads, false);
BENCHMARK_CAPTURE(strokes, Dots, osk::BristleBrush::Dots, false);
BENCHMARK_CAPTURE(strokes, DottedLine, osk::BristleBrush::DottedLine, false);
BENCHMARK_CAPTURE(strokes, PenInkLargeThreads, osk::BristleBrush::LargeThreads, true);
BENCHMARK_CAPTURE(strokes, PenInkShortThreads, osk::BristleBrush::ShortThreads, true);
BENCHMARK_CAPTURE(strokes, PenInkPompom, osk::BristleBrush::Pompom, true);
