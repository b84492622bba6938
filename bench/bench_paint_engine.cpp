// Speed of automatic painting: bursts of automatic strokes around random
// points of a 2-megapixel photograph, with a textured style 12 pixels wide and
// 59 long, the way apply-all paints a picture. Reports bursts and strokes per
// second.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "algo/Random.h"
#include "image/FeatureExtraction.h"
#include "image/OskaImageIO.h"
#include "objects/StockBitmaps.h"
#include "objects/proceduralBitmaps.h"
#include "objects/style.h"
#include "rendering/PaintEngine.h"

namespace {

// A 1732 x 1155 crop (2.0 megapixels) of a shared photograph, with its feature map.
struct Photo {
    osk::ImageRGBA source;
    osk::ImageRGBA features;

    Photo() {
        const std::string path = CORVINA_SHARED_DIR "/photos/fig_bowl_2105x1424.jpg";
        osk::ImageRGBA full;
        if (!oskaImageIO.loadImage(path, full)) throw std::runtime_error("cannot load " + path);
        const int width = 1732, height = 1155;
        const int left = (static_cast<int>(full.width) - width) / 2;
        const int top = (static_cast<int>(full.height) - height) / 2;
        source = osk::ImageRGBA(full, osk::Rect<int>(left, top, left + width - 1, top + height - 1));
        osk::extractFeatures(source, features, [](int) { return true; });
    }
};

const Photo* photo() {
    static const Photo* loaded = [] {
        try {
            return new Photo();
        } catch (const std::exception&) {
            return static_cast<Photo*>(nullptr);
        }
    }();
    return loaded;
}

osk::Style texturedStyle() {
    osk::Style style;  // textured and gradient brushes, width 12, length 59
    style.settings.basic.brushes = {osk::softRoundBrushUID()};
    style.settings.basic.textureUID = osk::paperGrainTextureUID();
    return style;
}

void BM_AutoPaintBursts(benchmark::State& state) {
    const Photo* loaded = photo();
    if (!loaded) {
        state.SkipWithError("shared photograph missing");
        return;
    }
    osk::ImageRGBA painting(loaded->source);
    osk::Rect<int> dirty(osk::Rect<int>::Empty);
    osk::ApplySettings settings;
    osk::PaintEngine engine(osk::makeProceduralBrushes(), osk::makeProceduralTextures(), loaded->source, painting,
                            loaded->features, dirty, settings, false);
    long long strokes = 0, painted = 0;
    engine.strokeListener = [&](const osk::PaintedStroke& stroke) {
        ++strokes;
        if (stroke.changed.isValid()) ++painted;
    };
    const osk::Style style = texturedStyle();
    osk::RandomInt xs(0, static_cast<int>(painting.width) - 1), ys(0, static_cast<int>(painting.height) - 1);

    for (auto _ : state) {
        engine.autoPaint(style, osk::Point<int>(xs(), ys()), 1.0f);
        benchmark::DoNotOptimize(dirty);
    }
    state.SetItemsProcessed(state.iterations());  // bursts
    state.counters["strokes/s"] = benchmark::Counter(static_cast<double>(strokes), benchmark::Counter::kIsRate);
    state.counters["strokes/burst"] =
        benchmark::Counter(static_cast<double>(strokes) / static_cast<double>(state.iterations()));
    // Strokes that changed the painting (the others were too small or off the edge).
    state.counters["painted/burst"] =
        benchmark::Counter(static_cast<double>(painted) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AutoPaintBursts)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
