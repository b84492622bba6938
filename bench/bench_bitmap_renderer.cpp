// Strokes per second of the two bitmap-brush renderers on a 2-megapixel
// painting, with a style of width 12 and length 59.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_01.hpp>

#include "image/OskaImageIO.h"
#include "objects/StockBitmaps.h"
#include "objects/proceduralBitmaps.h"
#include "objects/style.h"
#include "rendering/BitmapBrushNewRenderer.h"
#include "rendering/BitmapBrushStrokeRenderer.h"

namespace {

// 1733 × 1153 is 1,998,149 pixels. Scene compares the loaded photo against exactly these sizes.
constexpr int canvasWidth = 1733, canvasHeight = 1153;
// Number of prepared strokes; the timed loop cycles through them with i % strokeCount.
constexpr int strokeCount = 4096;

// Built once and shared by all four benchmarks. Entry i of curves and entry i of colors belong to
// the same stroke.
struct Scene {
    std::shared_ptr<osk::StockBitmaps> brushes = osk::makeProceduralBrushes();
    std::shared_ptr<osk::StockBitmaps> textures = osk::makeProceduralTextures();
    osk::ImageRGBA source;
    osk::ImageRGBA destination;
    osk::ApplySettings settings;
    std::vector<osk::PointsSequence<int>> curves;
    std::vector<osk::StrokeData> colors;

    Scene() {
        // If the photo fails to load or has another size, a synthetic pattern of the same size
        // replaces it, so the stroke coordinates stay inside the image. In that pattern the low
        // byte is x & 0xFF and the next byte is (x ^ y) & 0xFF. For example, (300, 5) gives
        // 0xFF00292C.
        if (!oskaImageIO.loadImage(CORVINA_SHARED_DIR "/photos/forest_stream_1733x1153.jpg", source) ||
            source.width != canvasWidth || source.height != canvasHeight) {
            source.setSize(canvasWidth, canvasHeight);
            for (int y = 0; y < canvasHeight; ++y)
                for (int x = 0; x < canvasWidth; ++x)
                    source.at(x, y) = 0xFF000000u | static_cast<uint32_t>((x ^ y) & 0xFF) << 8 | (x & 0xFF);
        }
        // The destination starts as a copy of the source.
        destination = source;
        // Strokes 59 pixels long in every direction, gently bent, all over the painting.
        boost::random::mt19937 generator(42);
        boost::uniform_01<double> uniform;
        for (int i = 0; i < strokeCount; ++i) {
            // Start points keep an 80-pixel margin from each edge. The stroke reaches at most 59
            // pixels along its direction and 59 × 0.3 ≈ 17.7 pixels sideways, so every point stays
            // on the canvas.
            const double x = 80 + uniform(generator) * (canvasWidth - 160);
            const double y = 80 + uniform(generator) * (canvasHeight - 160);
            // bend lies in [-0.3, 0.3) and scales the sideways shift of the two inner points.
            const double angle = uniform(generator) * 2 * M_PI, bend = (uniform(generator) - 0.5) * 0.6;
            const double dx = std::cos(angle) * 59, dy = std::sin(angle) * 59;
            osk::PointsSequence<int> curve;
            curve.add(x, y);
            // The inner points sit at the thirds of the straight line, shifted along the
            // perpendicular (-dy, dx) times bend. For example, with angle 0 and bend 0.3: dx = 59,
            // dy = 0, and this point is (x + 19.7, y + 17.7).
            curve.add(x + dx / 3 - dy * bend, y + dy / 3 + dx * bend);
            curve.add(x + 2 * dx / 3 - dy * bend, y + 2 * dy / 3 + dx * bend);
            curve.add(x + dx, y + dy);
            curves.push_back(curve);
            osk::StrokeData data;
            const osk::Point<int> a = curve[0], b = curve.last();
            // The two end colours are sampled from the source at the first and last points. Bits
            // 16, 8 and 0 give the three channels.
            const uint32_t ca = source.at(a.x, a.y), cb = source.at(b.x, b.y);
            data.startColor = {static_cast<unsigned char>(ca >> 16), static_cast<unsigned char>(ca >> 8),
                               static_cast<unsigned char>(ca)};
            data.endColor = {static_cast<unsigned char>(cb >> 16), static_cast<unsigned char>(cb >> 8),
                             static_cast<unsigned char>(cb)};
            colors.push_back(data);
        }
    }
};

// A function-local static, so the scene is built on the first call. That call happens in
// paintStrokes before its timed loop.
Scene& scene() {
    static Scene s;
    return s;
}

// Width 12 and length 59 are set here. Only the flags vary between benchmarks.
osk::Style benchStyle(int flags) {
    osk::Style style;
    style.settings.basic.brushes = {osk::bristleFlatBrushUID()};
    style.settings.basic.textureUID = osk::paperGrainTextureUID();
    style.settings.basic.renderWidth = 12;
    style.settings.basic.lineLength = 59;
    style.settings.basic.flags = flags;
    return style;
}

template <typename Renderer>
void paintStrokes(benchmark::State& state, int flags, osk::DrawMode mode) {
    Scene& s = scene();
    const osk::Style style = benchStyle(flags);
    Renderer renderer(s.brushes, s.textures, s.source, s.destination, s.settings, false);
    size_t i = 0;
    // One shared curve object is reused. Each iteration copies the next prepared curve into it, so
    // that copy is part of the timed work.
    auto curve = std::make_shared<osk::PointsSequence<int>>();
    for (auto _ : state) {
        *curve = s.curves[i % strokeCount];
        benchmark::DoNotOptimize(renderer.draw(s.colors[i % strokeCount], curve, &style, mode));
        ++i;
    }
    // One item per stroke drawn, so the report shows strokes per second.
    state.SetItemsProcessed(static_cast<int64_t>(i));
}

const int plain = 0;
// full sets the gradient, texture and 3D flag bits; plain sets none.
const int full = 1 << osk::StyleFlag::GradientBrushes | 1 << osk::StyleFlag::TexturedBrushes |
                 1 << osk::StyleFlag::Brushes3D;

void BM_BitmapStrokePlain(benchmark::State& state) {
    // The older stroke renderer is paired with Bezier drawing and the new renderer with Spline
    // drawing, in both plain and full form.
    paintStrokes<osk::BitmapStrkRndr>(state, plain, osk::DrawMode::Bezier);
}
void BM_BitmapStrokeGradientTexture3D(benchmark::State& state) {
    paintStrokes<osk::BitmapStrkRndr>(state, full, osk::DrawMode::Bezier);
}
void BM_BitmapNewPlain(benchmark::State& state) {
    paintStrokes<osk::BitmapNewRndr>(state, plain, osk::DrawMode::Spline);
}
void BM_BitmapNewGradientTexture3D(benchmark::State& state) {
    paintStrokes<osk::BitmapNewRndr>(state, full, osk::DrawMode::Spline);
}

}  // namespace

BENCHMARK(BM_BitmapStrokePlain);
BENCHMARK(BM_BitmapStrokeGradientTexture3D);
BENCHMARK(BM_BitmapNewPlain);
BENCHMARK(BM_BitmapNewGradientTexture3D);
