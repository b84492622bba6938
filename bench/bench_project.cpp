// Project set-up (workspace file and feature map included) at 8 and 24 megapixels,
// and the memory a 24-megapixel project holds after 50 painted gestures with undo.
// Each memory case runs in a fresh process (peak memory only grows): use --benchmark_filter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <cstdlib>

#include "db/sqlite/sqlite3x.h"
#include "domain/project.h"
#include "image/OskaImageIO.h"
#include "objects/StockBitmaps.h"
#include "objects/proceduralBitmaps.h"
#include "objects/style.h"
#include "rendering/StrokeData.h"

namespace {

// Only the file name is stored here; photoAt prefixes the shared photos folder.
const char* const kPhoto = "mountain_sunset_4272x2848.jpg";

// The shared photo brought to the wanted size, or null when it is missing.
std::unique_ptr<osk::ImageRGBA> photoAt(int width, int height) {
    osk::ImageRGBA photo;
    if (!oskaImageIO.loadImage(std::string(CORVINA_SHARED_DIR) + "/photos/" + kPhoto, photo)) return nullptr;
    auto sized = std::make_unique<osk::ImageRGBA>();
    // Resamples to exactly width × height. Both sizes benchmarked keep the photo's 3:2 shape:
    // 3464×2310 shrinks it, and 6000×4000 enlarges it.
    photo.resample(width, height, osk::Good, *sized);
    return sized;
}

// getrusage reports the peak resident size of this process so far. On Linux it is in kilobytes,
// which the name assumes.
long maxResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Gives each benchmark run a temporary folder holding an ae.db connection, the procedural brush
// and texture libraries, and default settings, all shared by every Project made in the run.
struct Session {
    std::string folder;
    std::unique_ptr<sqlite3x::sqlite3_connection> db;
    std::shared_ptr<osk::StockBitmaps> brushes = osk::makeProceduralBrushes();
    std::shared_ptr<osk::StockBitmaps> textures = osk::makeProceduralTextures();
    osk::ApplySettings settings;

    Session() {
        char pattern[] = "/tmp/corvina-bench-XXXXXX";
        folder = mkdtemp(pattern);
        db = std::make_unique<sqlite3x::sqlite3_connection>(folder + "/ae.db");
    }
    ~Session() {
        // Closes the connection before the database file is deleted. rmdir then removes the folder
        // only if no other file is left in it.
        db.reset();
        std::remove((folder + "/ae.db").c_str());
        std::remove((folder + "/workspace_1project.cvn").c_str());
        rmdir(folder.c_str());
    }
};

void setUp(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto photo = photoAt(width, height);
    if (!photo) {
        state.SkipWithError("shared photo missing");
        return;
    }
    Session session;
    double construct = 0, features = 0;
    for (auto _ : state) {
        // Copies the photo before t0 is read, so the copy is not counted in either timing.
        osk::ImageRGBA image(*photo);
        const auto t0 = std::chrono::steady_clock::now();
        osk::Project project(session.folder, *session.db, session.brushes, session.textures, image, session.settings,
                             true, false, 0xffffffffu);
        const auto t1 = std::chrono::steady_clock::now();
        // A failed setup marks the benchmark skipped, but the loop still runs its remaining
        // iterations.
        if (!project.setup(nullptr)) state.SkipWithError("setup failed");
        const auto t2 = std::chrono::steady_clock::now();
        construct += std::chrono::duration<double, std::milli>(t1 - t0).count();
        features += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    // For example, 3464×2310 gives 8.00 MP and 6000×4000 gives 24.0 MP.
    state.counters["megapixels"] = width * double(height) / 1e6;
    state.counters["create_ms"] = construct / state.iterations();
    state.counters["setup_ms"] = features / state.iterations();
}
BENCHMARK(setUp)->Args({3464, 2310})->Args({6000, 4000})->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void memoryWithUndo(benchmark::State& state) {
    const auto photo = photoAt(6000, 4000);
    if (!photo) {
        state.SkipWithError("shared photo missing");
        return;
    }
    Session session;
    // The baseline is read after the photo is resampled. Because the figure is a peak,
    // peak_extra_MiB shows only how far the project pushed the peak above that earlier high.
    const long before = maxResidentKiB();
    for (auto _ : state) {
        osk::ImageRGBA image(*photo);
        osk::Project project(session.folder, *session.db, session.brushes, session.textures, image, session.settings,
                             true, false, 0xffffffffu);
        project.setup(nullptr);
        osk::Style style;
        style.settings.basic.brushes = {osk::softRoundBrushUID()};
        style.settings.basic.textureUID = osk::paperGrainTextureUID();
        style.settings.basic.flags = 1 << osk::StyleFlag::TexturedBrushes;
        style.settings.basic.renderWidth = 12.0;
        style.settings.basic.lineLength = 59;
        // A fixed seed places the bursts at the same points on every run, so results can be
        // compared.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> xs(0, project.width() - 1), ys(0, project.height() - 1);
        auto& undo = *project.undoQueue();
        for (int gesture = 0; gesture < 50; ++gesture) {
            // Each gesture follows the same order: save undo state, paint range(0) bursts, then
            // commit. This gives 50 gestures per run.
            undo.saveBeforePaint();
            for (int burst = 0; burst < state.range(0); ++burst) project.autoPaint(osk::Point<int>(xs(rng), ys(rng)), 1.0f, style);
            undo.cropAndCommit();
        }
        // These counters are written inside the loop, so with Iterations(1) they describe its
        // single pass.
        state.counters["undo_frames"] = static_cast<double>(undo.undoCount());
        state.counters["undo_MiB"] = undo.memoryUsed() / 1048576.0;
    }
    // ru_maxrss is in KiB, so dividing by 1024 gives MiB.
    state.counters["peak_extra_MiB"] = (maxResidentKiB() - before) / 1024.0;
}
// Argument: automatic bursts per gesture at random points. One burst is a click; twenty
// scattered over the picture make every undo frame nearly the whole picture.
BENCHMARK(memoryWithUndo)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
