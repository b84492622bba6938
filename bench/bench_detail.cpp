// Detail passes: for three photographs and three styles of different folders, the
// painting without passes and with two, each painted as `corvina paint` paints it
// (to its default coverage, then the passes). Reports the processor time of the painting
// (the least of three runs), the strokes and an edge-weighted colour error: the mean
// absolute difference between painting and photograph, both shrunk to 780 pixels
// wide and slightly blurred, over the fifth of the pixels with the strongest gradient
// in the photograph's feature map. A table comparing the two runs of each case
// follows: "time" divides the time with passes by the time without, "same" divides
// it by the time the run with passes took before its passes (the same painting in
// the same process, so less at the mercy of other work on the machine).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "domain/aeInterface.h"
#include "domain/coveragePainter.h"
#include "domain/detailPainter.h"
#include "domain/project.h"
#include "image/FeatureExtraction.h"
#include "image/OskaImageIO.h"
#include "objects/style.h"
#include "rendering/PaintEngine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kErrorWidth = 780;
constexpr uint32_t kSeed = 1;
// What `corvina paint` covers by default.
constexpr double kCoverage = 0.995;

const char* const kPhotos[] = {"mountain_meadow_1733x1153.jpg", "dogs_window_1153x1733.jpg", "fig_bowl_2105x1424.jpg"};
const char* const kStyles[][2] = {{"Oil painting", "Classic oil"},
                                  {"Watercolor", "Dry brush watercolor"},
                                  {"Pastel", "Soft pastel"}};
const int kDetails[] = {0, 2};

struct Outcome {
    double seconds = 0;
    double mainSeconds = 0;  // of seconds, the painting before the passes
    long strokes = 0;
    double error = 0;
};
std::map<std::string, Outcome> outcomes;

// A private copy of the template and a core started on it.
class Core {
public:
    Core() {
        char pattern[] = "/tmp/corvina-bench-detail-XXXXXX";
        folder_ = mkdtemp(pattern);
        fs::copy_file(CORVINA_BUILD_TEMPLATE, folder_ + "/ae.db");
        core = std::make_unique<osk::Atelier>(folder_ + "/ae.db", 460, 360);
    }
    ~Core() {
        core.reset();
        fs::remove_all(folder_);
    }
    std::unique_ptr<osk::Atelier> core;

private:
    std::string folder_;
};

Core& sharedCore() {
    static Core core;
    return core;
}

bool selectStyle(osk::Atelier& core, const std::string& folder, const std::string& style) {
    auto& folders = core.styleFolders();
    for (std::size_t f = 0; f < folders.folders.size(); ++f) {
        if (folders.folders[f]->name != folder) continue;
        const auto& styles = folders.folders[f]->elements;
        for (std::size_t s = 0; s < styles.size(); ++s)
            if (styles[s]->name == style) {
                folders.currentIndex = static_cast<int>(f);
                folders.currentFolder()->current(static_cast<int>(s));
                return true;
            }
    }
    return false;
}

osk::ImageRGBA shrunk(const osk::ImageRGBA& image) {
    const int height = static_cast<int>(std::lround(static_cast<double>(kErrorWidth) * image.height / image.width));
    osk::ImageRGBA out;
    image.resample(kErrorWidth, height, osk::Good, out);
    return out;
}

// The three colour planes of image, each blurred once with the 5x5 Gaussian.
std::vector<std::vector<unsigned char>> blurredPlanes(const osk::ImageRGBA& image) {
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    std::vector<std::vector<unsigned char>> planes(3, std::vector<unsigned char>(image.pixelCount()));
    for (std::size_t i = 0; i < image.pixelCount(); ++i)
        for (int c = 0; c < 3; ++c) planes[c][i] = static_cast<unsigned char>(image.pixels[i] >> (8 * c));
    for (auto& plane : planes) {
        std::vector<unsigned char> out(plane.size());
        osk::gaussianFilter(plane.data(), out.data(), width, height);
        plane.swap(out);
    }
    return planes;
}

double edgeWeightedError(const osk::ImageRGBA& photo, const osk::ImageRGBA& painting) {
    const osk::ImageRGBA smallPhoto = shrunk(photo), smallPainting = shrunk(painting);
    osk::ImageRGBA features;
    osk::extractFeatures(smallPhoto, features, [](int) { return true; });
    std::vector<std::size_t> order(smallPhoto.pixelCount());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return (features.pixels[a] & 0x7F) > (features.pixels[b] & 0x7F);
    });
    order.resize(order.size() / 5);
    const auto a = blurredPlanes(smallPhoto), b = blurredPlanes(smallPainting);
    double total = 0;
    for (std::size_t i : order)
        for (int c = 0; c < 3; ++c) total += std::abs(int(a[c][i]) - int(b[c][i]));
    return total / (3.0 * order.size());
}

double processorSeconds(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

void BM_Detail(benchmark::State& state, std::string photo, std::string folder, std::string style, int detail) {
    if (!fs::exists(CORVINA_BUILD_TEMPLATE)) return state.SkipWithError("the template database has not been built");
    osk::ImageRGBA source;
    if (!osk::oskaImageIO.loadImage(std::string(CORVINA_SHARED_DIR) + "/photos/" + photo, source))
        return state.SkipWithError("the shared photos are missing");
    osk::Atelier& core = *sharedCore().core;
    if (!selectStyle(core, folder, style)) return state.SkipWithError("the template has no such style");
    osk::AeIntf& facade = *osk::atelierIntfGlobal;
    // Each iteration paints the same painting; the fastest is the least disturbed.
    Outcome outcome;
    outcome.seconds = outcome.mainSeconds = 1e30;
    for (auto _ : state) {
        osk::RandomBase::seedClockFrom(kSeed);
        osk::ImageRGBA image(source);
        core.close();
        core.newProject("", image, 1.0f, false, false, 0xFFFFFFFF);
        facade.setTool(osk::PaintTools::AutoType);
        long strokes = 0;
        core.project().engine()->strokeListener = [&strokes](const osk::PaintedStroke&) { ++strokes; };
        const std::clock_t start = std::clock();
        osk::CoveragePainter painter(core, facade, kCoverage);
        while (painter.runSlice(0.25)) {
        }
        const double mainSeconds = processorSeconds(start);
        osk::DetailPainter passes(core, facade, detail);
        while (passes.runSlice(0.25)) {
        }
        const double seconds = processorSeconds(start);
        state.SetIterationTime(seconds);
        outcome.seconds = std::min(outcome.seconds, seconds);
        outcome.mainSeconds = std::min(outcome.mainSeconds, mainSeconds);
        outcome.strokes = strokes;
        outcome.error = edgeWeightedError(core.project().source(), core.project().result());
    }
    core.close();
    state.counters["strokes"] = static_cast<double>(outcome.strokes);
    state.counters["error"] = outcome.error;
    outcomes[photo + "|" + style + "|" + std::to_string(detail)] = outcome;
}

void printComparison() {
    std::printf("\n%-30s %-22s %9s %9s %7s %9s %9s %7s %7s %6s %6s\n", "photo", "style", "time 0", "strokes 0",
                "error 0", "time 2", "strokes 2", "error 2", "error", "time", "same");
    for (const char* photo : kPhotos)
        for (const auto& style : kStyles) {
            const std::string key = std::string(photo) + "|" + style[1] + "|";
            if (!outcomes.count(key + "0") || !outcomes.count(key + "2")) continue;
            const Outcome& a = outcomes[key + "0"];
            const Outcome& b = outcomes[key + "2"];
            std::printf("%-30s %-22s %8.2fs %9ld %7.2f %8.2fs %9ld %7.2f %+6.0f%% %5.2fx %5.2fx\n", photo, style[1],
                        a.seconds, a.strokes, a.error, b.seconds, b.strokes, b.error,
                        100.0 * (b.error - a.error) / a.error, b.seconds / a.seconds, b.seconds / b.mainSeconds);
        }
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* photo : kPhotos)
        for (const auto& style : kStyles)
            for (int detail : kDetails)
                benchmark::RegisterBenchmark(
                    (std::string("BM_Detail/") + photo + "/" + style[1] + "/detail:" + std::to_string(detail)).c_str(),
                    BM_Detail, photo, style[0], style[1], detail)
                    ->Iterations(3)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printComparison();
    return 0;
}
